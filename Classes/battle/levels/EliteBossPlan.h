// The plan of levels 15 and 20: sixteen steps with an elite on a dark, fast
// background in step 8, lightened again in step 9, a missile at the hero on
// frame 100 of step 14, and a boss finale in step 16 (the background darkened
// at speed 4, the warning on frame 60, the boss on frame 120 and checkWin
// from frame 201).
#pragma once

#include "battle/levels/LevelScript.h"

namespace Vantor {

struct EliteBossPlan {
    int eliteKind = 1;  // step 8, frame 100
    int bossKind = 1;   // step 16, frame 120
};

LevelScript eliteBossPlan(const EliteBossPlan& level);

}  // namespace Vantor
