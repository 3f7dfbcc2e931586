// Parser of the placeholder armature table (format in the header).
#include "armature/PlaceholderTable.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace engine {
namespace {

// Upper limit for a movement's length; it also keeps the later cast of the length and of event
// frames from long to int lossless.
constexpr long kMaxFrames = 1000000;
// Upper limit for one line's x<count>, so a mistyped count cannot flood an armature with
// movements.
constexpr long kMaxRepeat = 1000;

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

// Accepts the text only when all of it is a decimal number within low..high, both ends included.
// errno is cleared first because strtol sets it on overflow but never resets it, and the check on
// *end rejects trailing characters: "12a" stops at 'a' and fails. out is written on success only,
// so callers keep their defaults otherwise.
bool parseLong(const std::string& text, long low, long high, long& out) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || value < low || value > high) return false;
    out = value;
    return true;
}

// "123x456" -> size.
bool parseSize(const std::string& word, Size& size) {
    size_t x = word.find('x');
    if (x == std::string::npos || x == 0) return false;
    long w = 0, h = 0;
    // Both sides must lie in 1..100000, so a zero or negative size is refused. A word that merely
    // contains an 'x' fails here with size untouched, which lets the armature line go on to try it
    // as a name.
    if (!parseLong(word.substr(0, x), 1, 100000, w) || !parseLong(word.substr(x + 1), 1, 100000, h)) return false;
    size = Size(static_cast<float>(w), static_cast<float>(h));
    return true;
}

// "-60,0" -> a point.
bool parsePoint(const std::string& word, Vec2& point) {
    size_t comma = word.find(',');
    if (comma == std::string::npos) return false;
    long x = 0, y = 0;
    // Only the first comma splits the word, so "1,2,3" fails: its second part "2,3" is not a whole
    // number.
    if (!parseLong(word.substr(0, comma), -100000, 100000, x) || !parseLong(word.substr(comma + 1), -100000, 100000, y))
        return false;
    point = Vec2(static_cast<float>(x), static_cast<float>(y));
    return true;
}

// "60,140,255" -> a colour.
bool parseTint(const std::string& word, Color3B& tint) {
    size_t first = word.find(',');
    // When there is no first comma, npos is passed on, so the single test below covers both
    // missing commas. For "60,140,255" the commas are at 2 and 6, and the middle part is three
    // characters from position 3.
    size_t second = first == std::string::npos ? first : word.find(',', first + 1);
    if (second == std::string::npos) return false;
    long r = 0, g = 0, b = 0;
    if (!parseLong(word.substr(0, first), 0, 255, r) ||
        !parseLong(word.substr(first + 1, second - first - 1), 0, 255, g) ||
        !parseLong(word.substr(second + 1), 0, 255, b))
        return false;
    tint = Color3B(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
    return true;
}

// "vek_xiaoguai{1..20}" -> vek_xiaoguai1 ... vek_xiaoguai20; a plain name -> itself.
bool expandName(const std::string& pattern, std::vector<std::string>& out) {
    size_t open = pattern.find('{');
    if (open == std::string::npos) {
        if (pattern.find('}') != std::string::npos) return false;
        out.push_back(pattern);
        return true;
    }
    size_t dots = pattern.find("..", open);
    size_t close = pattern.find('}', open);
    if (dots == std::string::npos || close == std::string::npos || dots > close) return false;
    long first = 0, last = 0;
    // Both ends are included, so a span of 1000 gives at most 1001 names. Numbers are written back
    // without padding: {01..03} yields 1, 2, 3. Nothing is added to out until every check has
    // passed.
    if (!parseLong(pattern.substr(open + 1, dots - open - 1), 0, 100000, first) ||
        !parseLong(pattern.substr(dots + 2, close - dots - 2), 0, 100000, last) || last < first || last - first > 1000)
        return false;
    std::string head = pattern.substr(0, open);
    std::string tail = pattern.substr(close + 1);
    // A name may hold one range only; a second '{' after the first range makes the whole name
    // invalid.
    if (tail.find('{') != std::string::npos) return false;
    for (long i = first; i <= last; ++i) out.push_back(head + std::to_string(i) + tail);
    return true;
}

// "@30:Layer36=stop" or "@30=moveNowNew".
bool parseEvent(const std::string& word, long duration, FrameEventData& event) {
    // The shortest possible event has four characters, as in "@0=a".
    if (word.size() < 4 || word[0] != '@') return false;
    size_t equals = word.find('=');
    if (equals == std::string::npos || equals + 1 >= word.size()) return false;
    // Everything between '@' and the first '=' says where the event fires. For "@30:Layer36=stop"
    // this is "30:Layer36", which splits at the colon into frame 30 and bone Layer36. A colon in
    // the event's own name does no harm, since it comes after the '='.
    std::string where = word.substr(1, equals - 1);
    std::string bone = "Layer1";
    size_t colon = where.find(':');
    if (colon != std::string::npos) {
        bone = where.substr(colon + 1);
        where = where.substr(0, colon);
        if (bone.empty()) return false;
    }
    long frame = 0;
    // The frame may equal the duration, so an event can sit on the very end of its movement.
    if (!parseLong(where, 0, duration, frame)) return false;
    event.frame = static_cast<int>(frame);
    event.bone = bone;
    event.name = word.substr(equals + 1);
    return true;
}

}  // namespace

PlaceholderTable parsePlaceholderTable(const std::string& text, std::vector<std::string>& problems) {
    PlaceholderTable table;
    // The armature being read; committed under each of its names at the next
    // armature line or at the end.
    std::shared_ptr<ArmatureData> current;
    std::vector<std::string> currentNames;

    // Stores the armature read so far and clears the state. Without a current armature it does
    // nothing, so it can run before the first armature line and after a bad one.
    auto commit = [&]() {
        if (!current) return;
        // Must come before the loop, so that each name's copy is taken from finished data.
        current->finish();
        for (const std::string& name : currentNames) {
            auto copy = std::make_shared<ArmatureData>(*current);
            copy->name = name;
            // A name defined twice keeps its first place in the order, while the line below
            // replaces its data with the later definition.
            if (!table.armatures.count(name)) table.names.push_back(name);
            table.armatures[name] = copy;
        }
        current.reset();
        currentNames.clear();
    };

    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        size_t hash = line.find('#');
        // Cut before splitting, so a comment may follow the words on a line, and a line with
        // nothing else counts as empty.
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        auto problem = [&](const std::string& what) {
            problems.push_back("line " + std::to_string(lineNumber) + ": " + what);
        };

        if (words[0] == "armature") {
            // Runs before the new line is checked. If that line turns out bad, no armature is
            // current, and the movements below it are reported instead of joining the previous
            // armature.
            commit();
            std::vector<std::string> names;
            Size size(kDefaultArmatureWidth, kDefaultArmatureHeight);
            Vec2 centre;
            bool effect = false;
            bool tinted = false;
            Color3B tint;
            bool ok = words.size() >= 2;
            // The names, then the options (the first name is always a name).
            bool options = false;
            // Options may come in any order, but once one is seen no further name is accepted: "a
            // b 100x80 effect" is valid, "a 100x80 b" is not. "at" and "tint" also consume the
            // word after them and fail when it is missing.
            for (size_t i = 1; ok && i < words.size(); ++i) {
                const std::string& w = words[i];
                if (i > 1 && w == "effect") {
                    options = effect = true;
                } else if (i > 1 && w == "tint") {
                    ok = tinted = i + 1 < words.size() && parseTint(words[i + 1], tint);
                    options = true;
                    ++i;
                } else if (i > 1 && w == "at") {
                    ok = i + 1 < words.size() && parsePoint(words[i + 1], centre);
                    options = true;
                    ++i;
                } else if (i > 1 && parseSize(w, size)) {
                    options = true;
                } else {
                    ok = !options && expandName(w, names);
                }
            }
            if (!ok || names.empty()) {
                problem("bad armature line");
                continue;
            }
            current = std::make_shared<ArmatureData>();
            current->source = "placeholder";
            current->size = size;
            current->placeholderCentre = centre;
            current->placeholderEffect = effect;
            current->placeholderTinted = tinted;
            current->placeholderTint = tint;
            // The bone parseEvent falls back to, so it is present even when no event names a bone.
            current->ensureBone("Layer1");
            currentNames = names;
            continue;
        }

        if (!current) {
            problem("movement before any armature line");
            continue;
        }
        long frames = 0;
        if (words.size() < 3 || (words[1] != "loop" && words[1] != "once") ||
            !parseLong(words[2], 0, kMaxFrames, frames)) {
            problem("bad movement line");
            continue;
        }
        long repeat = 1;
        MovementData movement;
        movement.loop = words[1] == "loop";
        movement.duration = static_cast<int>(frames);
        bool ok = true;
        for (size_t i = 3; ok && i < words.size(); ++i) {
            // The count is recognised only straight after the frames. An 'x' word further on goes
            // to parseEvent, which refuses it for lacking the '@'.
            if (words[i][0] == 'x' && i == 3) {
                ok = parseLong(words[i].substr(1), 1, kMaxRepeat, repeat);
            } else {
                FrameEventData event;
                ok = parseEvent(words[i], frames, event);
                if (ok) movement.events.push_back(event);
            }
        }
        // A repeated line must use "-", because an explicit name would give several movements the
        // same name.
        if (!ok || (repeat > 1 && words[0] != "-")) {
            problem("bad movement line");
            continue;
        }
        for (long r = 0; r < repeat; ++r) {
            MovementData copy = movement;
            // The index is the number of movements before this one is added. With two already
            // there, "- loop 10 x3" adds mv2, mv3 and mv4.
            copy.name = words[0] == "-" ? "mv" + std::to_string(current->movements.size()) : words[0];
            current->movements.push_back(std::move(copy));
        }
    }
    // No armature line follows the last armature, so it has to be stored here.
    commit();
    return table;
}

}  // namespace engine
