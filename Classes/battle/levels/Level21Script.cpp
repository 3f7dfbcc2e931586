// Level 21: eleven steps of chest rows and no boss, with the combo counter
// and the balloon-missile timer armed on the first frame; step 6 brings
// formation 40 and two warned missiles.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel21Script = {
    {1, at(1), createGroup(101, false, false)},
    {1, at(1), armBalloonMissileTimer()},
    {1, at(50), createGroup(100, false, false)},
    {1, from(101), checkNow()},

    {2, at(1), createGroup(110, false, false)},
    {2, at(50), createGroup(105, false, false)},
    {2, at(100), createGroup(108, false, false)},
    {2, from(201), checkNow()},

    {3, at(1), createGroup(111, false, false)},
    {3, at(50), createGroup(106, false, false)},
    {3, at(100), createGroup(109, false, false)},
    {3, at(150), createGroup(104, false, false)},
    {3, from(251), checkNow()},

    {4, at(1), createGroup(112, false, false)},
    {4, from(251), checkNow()},

    {5, at(1), createGroup(103, false, false)},
    {5, at(50), createGroup(102, false, false)},
    {5, at(100), createGroup(101, false, false)},
    {5, at(150), createGroup(100, false, false)},
    {5, from(251), checkNow()},

    {6, at(1), createGroup(40, false, false)},
    {6, at(50), QOM_ZhangAi(3, {340, 900})},
    {6, at(50), QOM_ZhangAi(3, {140, 900})},
    {6, from(251), checkNow()},

    {7, at(1), createGroup(112, false, false)},
    {7, from(251), checkNow()},

    {8, at(1), createGroup(106, false, false)},
    {8, at(1), createGroup(105, false, false)},
    {8, at(1), createGroup(104, false, false)},
    {8, from(251), checkNow()},

    {9, at(1), createGroup(110, false, false)},
    {9, at(1), createGroup(109, false, false)},
    {9, at(1), createGroup(108, false, false)},
    {9, from(251), checkNow()},

    {10, at(1), createGroup(104, false, false)},
    {10, at(1), createGroup(105, false, false)},
    {10, at(1), createGroup(110, false, false)},
    {10, at(1), createGroup(111, false, false)},
    {10, from(251), checkNow()},

    {11, at(1), createGroup(112, false, false)},
    {11, from(251), checkWin()},
};

}  // namespace Vantor
