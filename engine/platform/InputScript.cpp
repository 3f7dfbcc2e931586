#include "platform/InputScript.h"

#include <cmath>
#include <sstream>

namespace engine {

bool InputScript::parse(const std::string& text, std::string& error) {
    commands.clear();
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    double seconds = 0.0;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        commands.clear();
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        std::string extra;
        long frame = 1 + std::lround(seconds * 60.0);
        if (verb == "wait") {
            double s = 0.0;
            if (!(words >> s) || !std::isfinite(s) || s < 0.0) return fail("wait needs a number of seconds >= 0");
            if (words >> extra) return fail("unexpected '" + extra + "'");
            seconds += s;
            continue;
        }
        static const struct {
            const char* name;
            InputCommand::Kind kind;
            bool point;
        } verbs[] = {
            {"tap", InputCommand::Kind::Tap, true},   {"down", InputCommand::Kind::Down, true},
            {"move", InputCommand::Kind::Move, true}, {"up", InputCommand::Kind::Up, true},
            {"back", InputCommand::Kind::Back, false}, {"background", InputCommand::Kind::Background, false},
            {"foreground", InputCommand::Kind::Foreground, false},
        };
        bool known = false;
        for (const auto& v : verbs) {
            if (verb != v.name) continue;
            known = true;
            InputCommand command{v.kind, Vec2(), frame, number};
            if (v.point) {
                float x = 0, y = 0;
                if (!(words >> x >> y) || !std::isfinite(x) || !std::isfinite(y))
                    return fail(verb + " needs two numbers X Y");
                command.point = Vec2(x, y);
            }
            if (words >> extra) return fail("unexpected '" + extra + "'");
            commands.push_back(command);
        }
        if (!known) return fail("unknown command '" + verb + "'");
    }
    return true;
}

}  // namespace engine
