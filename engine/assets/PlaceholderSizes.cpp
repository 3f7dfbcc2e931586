#include "assets/PlaceholderSizes.h"

#include <cstdlib>
#include <sstream>

#include "assets/FileUtils.h"
#include "base/Log.h"

namespace engine {
namespace {

bool parseNumber(const std::string& text, float* out) {
    if (text.empty()) return false;
    char* end = nullptr;
    float v = std::strtof(text.c_str(), &end);
    if (!end || *end != '\0' || !(v > 0.0f) || v > 100000.0f) return false;
    *out = v;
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
        if (words.size() == 3) {
            ok = parseNumber(words[1], &w) && parseNumber(words[2], &h);
        } else if (words.size() == 2) {
            size_t x = words[1].find('x');
            ok = x != std::string::npos && parseNumber(words[1].substr(0, x), &w) &&
                 parseNumber(words[1].substr(x + 1), &h);
        }
        if (!ok) {
            ENGINE_LOG_WARN("%s:%d: expected \"<name> <width> <height>\", skipped", sourceName.c_str(), lineNumber);
            continue;
        }
        const std::string& name = words[0];
        bool wholeName = name.find('/') != std::string::npos;
        if (name.find('*') != std::string::npos) {
            _patterns.push_back({name, Size(w, h), wholeName});
        } else if (wholeName) {
            _exactWhole[name] = Size(w, h);
        } else {
            _exact[name] = Size(w, h);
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
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

bool PlaceholderSizes::lookup(const std::string& name, Size* size) const {
    std::string base = FileUtils::baseName(name);
    auto whole = _exactWhole.find(name);
    if (whole != _exactWhole.end()) {
        *size = whole->second;
        return true;
    }
    auto exact = _exact.find(base);
    if (exact != _exact.end()) {
        *size = exact->second;
        return true;
    }
    for (const Pattern& p : _patterns) {
        if (matches(p.pattern, p.wholeName ? name : base)) {
            *size = p.size;
            return true;
        }
    }
    return false;
}

Size PlaceholderSizes::sizeFor(const std::string& name) const {
    Size size(DEFAULT_SIZE, DEFAULT_SIZE);
    lookup(name, &size);
    return size;
}

}  // namespace engine
