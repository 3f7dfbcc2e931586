// Level 27: fourteen steps under the balloon-missile timer armed on the first
// frame; a long timed wave in step 3, an elite of kind 3 on a dark, fast
// background in step 10, and a second one after the warning ending the level
// in step 14.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel27Script = {
    {1, at(1), createGroup(16, true, false)},
    {1, at(1), armBalloonMissileTimer()},
    {1, at(100), createGroup(4, true, false)},
    {1, from(201), checkNow()},

    {2, at(1), createGroup(666, false, false)},
    {2, at(100), createGroup(34, false, false)},
    {2, from(201), checkNow()},

    {3, at(1), createGroup(33, false, false)},
    {3, at(300), createGroup(32, false, false)},
    {3, at(450), createGroup(26, false, false)},
    {3, from(1041), checkNow()},

    {4, at(1), createGroup(29, false, false)},
    {4, at(150), createGroup(29, false, false)},
    {4, from(201), checkNow()},

    {5, at(1), createGroup(29, false, false)},
    {5, from(201), checkNow()},

    {6, at(1), createGroup(40, false, false)},
    {6, at(1), QOM_ZhangAi(4, {0, 0})},
    {6, from(201), checkNow()},

    {7, at(1), createGroup(666, false, false)},
    {7, from(101), checkNow()},

    {8, at(1), createGroup(17, true, false)},
    {8, at(200), createGroup(5, true, false)},
    {8, from(301), checkNow()},

    {9, at(1), createGroup(38, false, false)},
    {9, from(101), checkNow()},

    {10, at(1), setBgBlack(true)},
    {10, at(1), setBgSpeed(3)},
    {10, at(150), QOM_createBoss(1, 3, 0)},
    {10, from(501), checkNow()},

    {11, at(1), setBgBlack(false)},
    {11, at(1), setBgSpeed(1)},
    {11, at(1), createGroup(666, false, false)},
    {11, from(101), checkNow()},

    {12, at(1), createGroup(17, true, false)},
    {12, at(200), createGroup(5, true, false)},
    {12, from(301), checkNow()},

    {13, at(1), createGroup(38, false, false)},
    {13, from(101), checkNow()},

    // The elite finale.
    {14, at(1), setBgBlack(true)},
    {14, at(1), setBgSpeed(3)},
    {14, at(60), showWarning()},
    {14, at(150), setBgBlack(false)},
    {14, at(150), QOM_createBoss(1, 3, 0)},
    {14, from(501), checkWin()},
};

}  // namespace Vantor
