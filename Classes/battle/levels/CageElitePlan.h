// The plan of levels 9 and 17, which level 24 extends: sixteen steps with a
// captive cage in step 5 and another in step 14 (with a missile at the hero
// on frame 100), an elite on a dark, fast background in step 8, lightened
// again in step 9, and a second elite of the same kind after the background
// darkens again in step 16, whose checkWin from frame 501 ends the level
// (or whose checkNow leads on to the steps a level adds).
#pragma once

#include "battle/levels/LevelScript.h"

namespace Vantor {

struct CageElitePlan {
    int firstCage = 0;         // step 5
    int secondCage = 0;        // step 14
    int eliteKind = 1;         // steps 8 and 16, frame 100
    int twelfthGroup = 34;     // step 12's formation
    int thirteenthGroup = 35;  // step 13's formation
    // The balloon-missile timer armed on frame 1, after step 1's first
    // formation.
    bool balloonMissiles = false;
    // Step 16 ends with checkNow, for the steps the level adds after it.
    bool leadsOn = false;
};

LevelScript cageElitePlan(const CageElitePlan& level);

}  // namespace Vantor
