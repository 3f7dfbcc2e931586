// The plan of levels 4, 8, 19, 22 and 29: twenty steps around four rescue
// cages (steps 5, 9, 14 and 18, the last two at a random x), warned missiles
// at the hero, an elite on a dark, fast background in step 12, restored in
// step 13, and a step 18 that lasts until frame 401. The levels differ in
// what the plan leaves to them: their formations, the cage's subtype, the
// elite's kind and the whole of steps 1, 2 and 10 (but their end rules).
// Level 14 plays it too, under the balloon missiles armed on its first frame
// and with a captive cage in step 7.
#pragma once

#include "battle/levels/LevelScript.h"

namespace Vantor {

struct RescuePlan {
    int cageSubtype = 1;
    LevelScript step1;                                 // rows of step 1 before its end rule
    LevelScript step2;                                 // rows of step 2 before its end rule
    ScriptCall step3;                                  // frame 1
    ScriptCall step4;                                  // frame 1
    ScriptCall step5;                                  // frame 120, after the cage
    ScriptCall step7 = createGroup(39, false, false);  // frame 1
    ScriptCall step8;                                  // frame 1
    ScriptCall step9;                                  // frame 120, after the missile at the hero
    LevelScript step10;                                // rows of step 10 before its end rule
    ScriptCall step11;                                 // frame 1
    int eliteKind = 2;                                 // step 12, frame 150
    ScriptCall step13;                                 // frame 50, after the background's restoring
    ScriptCall step16;                                 // frame 1
    ScriptCall step17;                                 // frame 1
    ScriptCall step18;                                 // frame 120, after the cage
    ScriptCall step19;                                 // frame 1
    ScriptCall step20;                                 // frame 1
    // Step 20 ends with checkNow, for the steps the level adds after it.
    bool leadsOn = false;
};

LevelScript rescuePlan(const RescuePlan& level);

// Level 8's plan, whose formations level 19 plays too.
RescuePlan level8Plan();
// Level 22's formations, which level 29 plays too, with cages of the subtype.
RescuePlan level22Plan(int cageSubtype);

}  // namespace Vantor
