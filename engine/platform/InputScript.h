// Timed input for scripted runs (--input FILE): one command a line,
//   wait S | tap X Y | down X Y | move X Y | up X Y | back | background | foreground
//   | text STRING
// with design-space points; '#' starts a comment. Commands happen at the
// script time reached by the waits before them. `text` types STRING into the
// focused edit box: either the rest of the line (trimmed, up to a comment) or
// a double-quoted string in which \" \\ \n and \t stand for a quote, a
// backslash, a line break and a tab (a '#' inside the quotes is text).
#pragma once

#include <string>
#include <vector>

#include "base/Types.h"

namespace engine {

// The longest run a script or --seconds may ask for: beyond it, the frame
// number (a long, at 60 a second) could not be reached.
constexpr double kMaxScriptSeconds = 1.0e15;

struct InputCommand {
    enum class Kind { Tap, Down, Move, Up, Back, Background, Foreground, Text };
    Kind kind;
    Vec2 point;
    long frame;  // the frame before which it is dispatched (1 = before the first frame)
    int line;
    std::string text;  // Text: the UTF-8 text typed
};

struct InputScript {
    std::vector<InputCommand> commands;
    // The script's length: the sum of its waits.
    double seconds = 0.0;
    // Parses the text; on a bad line returns false with "line N: ..." in error.
    bool parse(const std::string& text, std::string& error);
};

// Plays a text command: types its text into the focused edit box or text
// field, or logs that none has the focus.
void typeScriptText(const InputCommand& command);

}  // namespace engine
