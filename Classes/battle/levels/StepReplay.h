// Levels that play a run of their own steps again later: the rows of steps
// first to last, renumbered to start at step `again`.
#pragma once

#include "battle/levels/LevelScript.h"

namespace Vantor {

LevelScript replaySteps(const LevelScript& script, int first, int last, int again);

}  // namespace Vantor
