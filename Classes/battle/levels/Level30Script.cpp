// Level 30: twenty-eight steps under the balloon-missile timer armed on the
// first frame; elites of kind 3 on a dark, fast background in steps 8 and
// 22, a missile at the hero in step 14; steps 16 to 27 play steps 2 to 13
// again, but for the formation on frame 100 of step 16, which holds its fire;
// step 28 is the boss finale.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"
#include "battle/levels/StepReplay.h"

namespace Vantor {

namespace {

LevelScript level30() {
    LevelScript script = {
        {1, at(1), createGroup(2, true, false)},
        {1, at(1), armBalloonMissileTimer()},
        {1, at(120), createGroup(11, true, false)},
        {1, from(201), checkNow()},

        {2, at(1), createGroup(7, true, true)},
        {2, at(100), createGroup(11, true, true)},
        {2, from(201), checkNow()},

        {3, at(1), createGroup(29, false, false)},
        {3, from(201), checkNow()},

        {4, at(1), createGroup(38, false, false)},
        {4, from(201), checkNow()},

        {5, at(1), createGroup(32, false, false)},
        {5, from(201), checkNow()},

        {6, at(1), createGroup(17, true, false)},
        {6, from(201), checkNow()},

        {7, at(1), createGroup(666, true, false)},
        {7, from(201), checkNow()},

        {8, at(1), setBgBlack(true)},
        {8, at(1), setBgSpeed(3)},
        {8, at(100), QOM_createBoss(1, 3, 0)},
        {8, from(501), checkNow()},

        {9, at(1), createGroup(18, true, false)},
        {9, at(1), setBgBlack(false)},
        {9, at(1), setBgSpeed(1)},
        {9, at(120), createGroup(18, true, true)},
        {9, from(201), checkNow()},

        {10, at(1), createGroup(16, true, false)},
        {10, at(120), createGroup(13, true, true)},
        {10, from(201), checkNow()},

        {11, at(1), createGroup(25, false, true)},
        {11, from(201), checkNow()},

        {12, at(1), createGroup(35, false, true)},
        {12, from(101), checkNow()},

        {13, at(1), createGroup(34, false, true)},
        {13, from(101), checkNow()},

        {14, at(1), createGroup(27, false, false)},
        {14, at(100), QOM_ZhangAi(4, {0, 0})},
        {14, from(201), checkNow()},

        {15, at(1), createGroup(28, false, false)},
        {15, at(150), createGroup(29, false, false)},
        {15, from(201), checkNow()},
    };
    LevelScript again = replaySteps(script, 2, 13, 16);
    // Step 16's second formation, step 2's on frame 100, holds its fire.
    for (ScriptRow& row : again)
        if (row.step == 16 && row.frame.kind == FrameKind::At && row.frame.frame == 100) row.action.flags[0] = false;
    script.insert(script.end(), again.begin(), again.end());
    const LevelScript finale = {
        {28, at(1), setBgBlack(true)},
        {28, at(1), setBgSpeed(4)},
        {28, at(60), showWarning()},
        {28, at(120), QOM_createBoss(2, 1, 0)},
        {28, from(201), checkWin()},
    };
    script.insert(script.end(), finale.begin(), finale.end());
    return script;
}

}  // namespace

const LevelScript kLevel30Script = level30();

}  // namespace Vantor
