/*
 * Turns the text of an input script into commands stamped with frame numbers, and types a text
 * command into the focused edit box. Parsing walks the lines once, with `seconds` as a running
 * clock that waits advance and the other commands read. Text lines go to a reader of their own
 * before comments are cut, because quoted text may hold a '#'. The first bad line ends parsing and
 * leaves the script empty.
 */
#include "platform/InputScript.h"

#include <cmath>
#include <sstream>

#include "base/Log.h"
#include "ui/TextInput.h"

namespace engine {

namespace {

// The STRING of a text command: `rest` is the line after the verb. Quoted
// text keeps '#' and spaces and takes the escapes \" \\ \n \t; bare text
// ends at a comment and loses its outer spaces. False with `why` on a bad one.
bool parseText(const std::string& rest, std::string& text, std::string& why) {
    const size_t start = rest.find_first_not_of(" \t\r");
    if (start != std::string::npos && rest[start] == '"') {
        text.clear();
        size_t i = start + 1;
        for (; i < rest.size() && rest[i] != '"'; ++i) {
            if (rest[i] != '\\') {
                text += rest[i];
                continue;
            }
            // A backslash at the very end leaves i at rest.size(), so the check after the loop
            // reports the missing quote.
            if (++i == rest.size()) break;
            switch (rest[i]) {
                case '"':
                    text += '"';
                    break;
                case '\\':
                    text += '\\';
                    break;
                case 'n':
                    text += '\n';
                    break;
                case 't':
                    text += '\t';
                    break;
                default:
                    why = std::string("unknown escape '\\") + rest[i] + "' in text";
                    return false;
            }
        }
        if (i >= rest.size()) {
            why = "text has no closing quote";
            return false;
        }
        // Only blanks or a comment may follow the closing quote. An empty quoted string is
        // accepted, unlike empty bare text.
        std::string after = rest.substr(i + 1);
        const size_t hash = after.find('#');
        if (hash != std::string::npos) after.erase(hash);
        if (after.find_first_not_of(" \t\r") != std::string::npos) {
            why = "unexpected '" + after.substr(after.find_first_not_of(" \t\r")) + "' after the text";
            return false;
        }
        return true;
    }
    std::string bare = rest.substr(0, rest.find('#'));
    const size_t first = bare.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        why = "text needs a string";
        return false;
    }
    // For " hi there  # x", first is 1 and the last non-blank is at 8, so the length is 8 + 1 - 1
    // = 8: "hi there".
    text = bare.substr(first, bare.find_last_not_of(" \t\r") + 1 - first);
    return true;
}

}  // namespace

bool InputScript::parse(const std::string& text, std::string& error) {
    commands.clear();
    seconds = 0.0;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures by reference, so the message carries the number of the line being read. It returns
    // false for callers to pass straight on.
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(number) + ": " + why;
        commands.clear();
        seconds = 0.0;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        {
            std::istringstream first(line);
            std::string verb;
            // The verb must stand alone as a word: text"hi" without a blank falls through and is
            // refused as an unknown command.
            if ((first >> verb) && verb == "text") {
                InputCommand command{InputCommand::Kind::Text, Vec2(), 1 + std::lround(seconds * 60.0), number, ""};
                std::string why;
                const size_t at = line.find("text");
                if (!parseText(line.substr(at + 4), command.text, why)) return fail(why);
                commands.push_back(command);
                continue;
            }
        }
        size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string verb;
        if (!(words >> verb)) continue;
        std::string extra;
        // Sixty frames a second, rounded to the nearest and counted from 1: after 0.5 s of waits
        // the frame is 1 + 30 = 31.
        long frame = 1 + std::lround(seconds * 60.0);
        if (verb == "wait") {
            double s = 0.0;
            if (!(words >> s) || !std::isfinite(s) || s < 0.0) return fail("wait needs a number of seconds >= 0");
            if (words >> extra) return fail("unexpected '" + extra + "'");
            seconds += s;
            // The running sum is tested, not just this wait, so many smaller waits can't pass the
            // limit before a later line computes its frame from them.
            if (seconds > kMaxScriptSeconds) return fail("wait goes beyond what the frame counter can reach");
            continue;
        }
        static const struct {
            const char* name;
            InputCommand::Kind kind;
            bool point;
        } verbs[] = {
            {"tap", InputCommand::Kind::Tap, true},
            {"down", InputCommand::Kind::Down, true},
            {"move", InputCommand::Kind::Move, true},
            {"up", InputCommand::Kind::Up, true},
            {"back", InputCommand::Kind::Back, false},
            {"background", InputCommand::Kind::Background, false},
            {"foreground", InputCommand::Kind::Foreground, false},
        };
        bool known = false;
        for (const auto& v : verbs) {
            if (verb != v.name) continue;
            known = true;
            InputCommand command{v.kind, Vec2(), frame, number, ""};
            if (v.point) {
                float x = 0, y = 0;
                if (!(words >> x >> y) || !std::isfinite(x) || !std::isfinite(y))
                    return fail(verb + " needs two numbers X Y");
                command.point = Vec2(x, y);
            }
            // Runs after any point has been read, so "back 3" and "tap 1 2 3" are both refused.
            if (words >> extra) return fail("unexpected '" + extra + "'");
            commands.push_back(command);
        }
        if (!known) return fail("unknown command '" + verb + "'");
    }
    // Blank or comment-only text also succeeds, with no commands. A wait after the last command
    // still counts in `seconds`.
    return true;
}

void typeScriptText(const InputCommand& command) {
    // Focus is looked up when the command plays, not when it is parsed; without it the text is
    // dropped, not kept for later.
    if (!ui::TextInput::focused()) {
        ENGINE_LOG_WARN("input script line %d: no edit box has the focus; text not typed", command.line);
        return;
    }
    ui::TextInput::insertText(command.text);
}

}  // namespace engine
