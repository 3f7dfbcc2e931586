// Timed input for scripted runs (--input FILE): one command a line,
//   wait S | tap X Y | down X Y | move X Y | up X Y | back | background | foreground
// with design-space points; '#' starts a comment. Commands happen at the
// script time reached by the waits before them.
#pragma once

#include <string>
#include <vector>

#include "base/Types.h"

namespace engine {

struct InputCommand {
    enum class Kind { Tap, Down, Move, Up, Back, Background, Foreground };
    Kind kind;
    Vec2 point;
    long frame;  // the frame before which it is dispatched (1 = before the first frame)
    int line;
};

struct InputScript {
    std::vector<InputCommand> commands;
    // Parses the text; on a bad line returns false with "line N: ..." in error.
    bool parse(const std::string& text, std::string& error);
};

}  // namespace engine
