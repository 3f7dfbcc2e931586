// Level 23: twenty-four steps under the balloon-missile timer armed on the
// first frame; steps 8 to 15 (an elite of kind 2 on a dark, fast background,
// then waves and a missile at the hero) are played again as steps 16 to 23,
// and step 24 is the boss finale.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"
#include "battle/levels/StepReplay.h"

namespace Vantor {

namespace {

LevelScript level23() {
    LevelScript script = {
        {1, at(1), createGroup(2, true, false)},
        {1, at(1), armBalloonMissileTimer()},
        {1, at(120), createGroup(11, true, false)},
        {1, from(201), checkNow()},

        {2, at(1), createGroup(7, true, true)},
        {2, at(100), createGroup(27, true, true)},
        {2, from(201), checkNow()},

        {3, at(1), createGroup(14, true, false)},
        {3, at(180), createGroup(14, true, false)},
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
        {8, at(100), QOM_createBoss(1, 2, 0)},
        {8, from(501), checkNow()},

        {9, at(1), createGroup(18, true, false)},
        {9, at(1), setBgBlack(false)},
        {9, at(1), setBgSpeed(1)},
        {9, at(120), createGroup(18, false, true)},
        {9, from(201), checkNow()},

        {10, at(1), createGroup(16, false, false)},
        {10, at(120), createGroup(13, false, true)},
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
    const LevelScript again = replaySteps(script, 8, 15, 16);
    script.insert(script.end(), again.begin(), again.end());
    const LevelScript finale = {
        {24, at(1), setBgBlack(true)},
        {24, at(1), setBgSpeed(4)},
        {24, at(60), showWarning()},
        {24, at(120), QOM_createBoss(2, 7, 0)},
        {24, from(201), checkWin()},
    };
    script.insert(script.end(), finale.begin(), finale.end());
    return script;
}

}  // namespace

const LevelScript kLevel23Script = level23();

}  // namespace Vantor
