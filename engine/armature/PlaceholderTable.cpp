// Parser of the placeholder armature table (format in the header).
#include "armature/PlaceholderTable.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sstream>

namespace engine {
namespace {

constexpr long kMaxFrames = 1000000;
constexpr long kMaxRepeat = 1000;

std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string word;
    while (in >> word) words.push_back(word);
    return words;
}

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
    if (!parseLong(word.substr(0, x), 1, 100000, w) || !parseLong(word.substr(x + 1), 1, 100000, h)) return false;
    size = Size(static_cast<float>(w), static_cast<float>(h));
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
    if (!parseLong(pattern.substr(open + 1, dots - open - 1), 0, 100000, first) ||
        !parseLong(pattern.substr(dots + 2, close - dots - 2), 0, 100000, last) || last < first ||
        last - first > 1000)
        return false;
    std::string head = pattern.substr(0, open);
    std::string tail = pattern.substr(close + 1);
    if (tail.find('{') != std::string::npos) return false;
    for (long i = first; i <= last; ++i) out.push_back(head + std::to_string(i) + tail);
    return true;
}

// "@30:Layer36=stop" or "@30=moveNowNew".
bool parseEvent(const std::string& word, long duration, FrameEventData& event) {
    if (word.size() < 4 || word[0] != '@') return false;
    size_t equals = word.find('=');
    if (equals == std::string::npos || equals + 1 >= word.size()) return false;
    std::string where = word.substr(1, equals - 1);
    std::string bone = "Layer1";
    size_t colon = where.find(':');
    if (colon != std::string::npos) {
        bone = where.substr(colon + 1);
        where = where.substr(0, colon);
        if (bone.empty()) return false;
    }
    long frame = 0;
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

    auto commit = [&]() {
        if (!current) return;
        current->finish();
        for (const std::string& name : currentNames) {
            auto copy = std::make_shared<ArmatureData>(*current);
            copy->name = name;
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
        if (hash != std::string::npos) line.erase(hash);
        std::vector<std::string> words = splitWords(line);
        if (words.empty()) continue;
        auto problem = [&](const std::string& what) {
            problems.push_back("line " + std::to_string(lineNumber) + ": " + what);
        };

        if (words[0] == "armature") {
            commit();
            std::vector<std::string> names;
            Size size(kDefaultArmatureWidth, kDefaultArmatureHeight);
            bool ok = words.size() >= 2;
            for (size_t i = 1; ok && i < words.size(); ++i) {
                if (i == words.size() - 1 && i > 1 && parseSize(words[i], size)) break;
                ok = expandName(words[i], names);
            }
            if (!ok || names.empty()) {
                problem("bad armature line");
                continue;
            }
            current = std::make_shared<ArmatureData>();
            current->source = "placeholder";
            current->size = size;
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
            if (words[i][0] == 'x' && i == 3) {
                ok = parseLong(words[i].substr(1), 1, kMaxRepeat, repeat);
            } else {
                FrameEventData event;
                ok = parseEvent(words[i], frames, event);
                if (ok) movement.events.push_back(event);
            }
        }
        if (!ok || (repeat > 1 && words[0] != "-")) {
            problem("bad movement line");
            continue;
        }
        for (long r = 0; r < repeat; ++r) {
            MovementData copy = movement;
            copy.name = words[0] == "-" ? "mv" + std::to_string(current->movements.size()) : words[0];
            current->movements.push_back(std::move(copy));
        }
    }
    commit();
    return table;
}

}  // namespace engine
