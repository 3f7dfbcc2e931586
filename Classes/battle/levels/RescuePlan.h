// The plan of levels 4 and 8: twenty steps around four rescue cages (steps
// 5, 9, 14 and 18, the last two at a random x), warned missiles at the hero,
// an elite on a dark, fast background in step 12, restored in step 13, and a
// step 18 that lasts until frame 401. The two levels differ in what the plan
// leaves to them: their formations, the cage's subtype, the elite's kind and
// the whole of step 10 (but its end rule). Level 14 plays it too, under the
// balloon missiles armed on its first frame and with a captive cage in step 7.
#pragma once

#include "battle/levels/LevelScript.h"

namespace Vantor {

struct RescuePlan {
    int cageSubtype = 1;
    ScriptCall step1[2];  // frames 1 and 120
    ScriptCall step2[2];  // frames 1 and 100
    bool armsBalloonMissiles = false;  // step 1, frame 1, after step1[0]
    ScriptCall step5;     // frame 120, after the cage
    ScriptCall step7 = createGroup(39, false, false);  // frame 1
    ScriptCall step8;     // frame 1
    ScriptCall step9;     // frame 120, after the missile at the hero
    LevelScript step10;   // rows of step 10 before its end rule
    int eliteKind = 2;    // step 12, frame 150
    ScriptCall step16;    // frame 1
    ScriptCall step17;    // frame 1
    ScriptCall step18;    // frame 120, after the cage
    ScriptCall step20;    // frame 1
};

LevelScript rescuePlan(const RescuePlan& level);

}  // namespace Vantor
