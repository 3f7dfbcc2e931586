/*
 * Parses the placeholder table into three containers and answers size and tint queries from them.
 * parse splits the text into lines, validates each one and files its entry by whether the name
 * holds a '*' or a '/'. lookup, lookupTint and sizeFor go through find, which fixes the precedence
 * between the containers. Entry pointers from find stay inside the class and hold only until the
 * next parse or clear.
 */
#include "assets/PlaceholderSizes.h"

#include <cstdlib>
#include <sstream>

#include "assets/FileUtils.h"
#include "base/Log.h"

namespace engine {
namespace {

// Accepts a number only when it fills the whole text and lies above 0 and up to 100000, so "32px"
// and "0" fail. *out is written only on success.
bool parseNumber(const std::string& text, float* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    // The negated comparison also turns away NaN, for which v > 0 is false.
    if (!end || *end != '\0' || !(v > 0.0f) || v > 100000.0f) return false;
    *out = v;
    return true;
}

// "60,140,255" -> a colour.
bool parseTint(const std::string& text, Color3B* out) {
    int channel[3];
    size_t at = 0;
    for (int i = 0; i < 3; ++i) {
        // The last channel runs to the end of the text. For "60,140,255" the pieces are 0-2, 3-6
        // and 7-10; with a fourth number, strtol stops at the extra comma and the text is refused.
        size_t end = i < 2 ? text.find(',', at) : text.size();
        if (end == std::string::npos || end == at || end - at > 3) return false;
        char* stop = nullptr;
        std::string digits = text.substr(at, end - at);
        long v = std::strtol(digits.c_str(), &stop, 10);
        if (!stop || *stop != '\0' || v < 0 || v > 255) return false;
        channel[i] = static_cast<int>(v);
        at = end + 1;
    }
    *out =
        Color3B(static_cast<uint8_t>(channel[0]), static_cast<uint8_t>(channel[1]), static_cast<uint8_t>(channel[2]));
    return true;
}

}  // namespace

void PlaceholderSizes::clear() {
    _exactWhole.clear();
    _exact.clear();
    _patterns.clear();
}

size_t PlaceholderSizes::parse(const std::string& text, const std::string& sourceName) {
    clear();
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    size_t count = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::vector<std::string> words;
        std::string word;
        while (fields >> word) words.push_back(word);
        if (words.empty()) continue;
        float w = 0, h = 0;
        bool ok = false;
        Entry entry;
        // The tint is taken off the end first, so "a.png 64 32 tint 60,140,255" shrinks from five
        // words to three and the size forms below need not know about it.
        if (words.size() >= 3 && words[words.size() - 2] == "tint") {
            entry.tinted = parseTint(words.back(), &entry.tint);
            // Emptying the words makes both size forms fail, so a bad tint rejects the whole line.
            if (!entry.tinted) words.clear();
            if (!words.empty()) words.resize(words.size() - 2);
        }
        if (words.size() == 3) {
            ok = parseNumber(words[1], &w) && parseNumber(words[2], &h);
        } else if (words.size() == 2) {
            size_t x = words[1].find('x');
            ok = x != std::string::npos && parseNumber(words[1].substr(0, x), &w) &&
                 parseNumber(words[1].substr(x + 1), &h);
        }
        if (!ok) {
            ENGINE_LOG_WARN("%s:%d: expected \"<name> <width> <height> [tint <r>,<g>,<b>]\", skipped",
                            sourceName.c_str(), lineNumber);
            continue;
        }
        const std::string& name = words[0];
        bool wholeName = name.find('/') != std::string::npos;
        entry.size = Size(w, h);
        // The '*' test comes first, so a pattern with a '/' goes into _patterns and carries
        // wholeName to tell find what to compare it with.
        if (name.find('*') != std::string::npos) {
            _patterns.push_back({name, entry, wholeName});
        } else if (wholeName) {
            _exactWhole[name] = entry;
        } else {
            // A repeated exact name replaces the earlier entry, while repeated patterns are kept
            // in file order and the first one wins.
            _exact[name] = entry;
        }
        ++count;
    }
    return count;
}

bool PlaceholderSizes::matches(const std::string& pattern, const std::string& text) {
    // Greedy matching with backtracking to the last '*'.
    size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos) {
            // On a mismatch the last '*' swallows one more character and matching resumes after
            // it. With "a*b" and "axbyb", the first b matches too early, y fails, and the retry
            // ends on the final b.
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

const PlaceholderSizes::Entry* PlaceholderSizes::find(const std::string& name) const {
    std::string base = FileUtils::baseName(name);
    auto whole = _exactWhole.find(name);
    if (whole != _exactWhole.end()) return &whole->second;
    auto exact = _exact.find(base);
    if (exact != _exact.end()) return &exact->second;
    for (const Pattern& p : _patterns)
        if (matches(p.pattern, p.wholeName ? name : base)) return &p.entry;
    return nullptr;
}

bool PlaceholderSizes::lookup(const std::string& name, Size* size) const {
    const Entry* entry = find(name);
    if (!entry) return false;
    *size = entry->size;
    return true;
}

// Only the winning entry counts: an exact entry without a tint hides a tinted pattern that also
// matches.
bool PlaceholderSizes::lookupTint(const std::string& name, Color3B* tint) const {
    const Entry* entry = find(name);
    if (!entry || !entry->tinted) return false;
    *tint = entry->tint;
    return true;
}

Size PlaceholderSizes::sizeFor(const std::string& name) const {
    Size size(DEFAULT_SIZE, DEFAULT_SIZE);
    // lookup leaves size untouched on a miss, so the default survives.
    lookup(name, &size);
    return size;
}

}  // namespace engine
