// Level 5: fourteen steps; step 6 is a long timed wave that also sends a
// missile at the hero every 300 frames from frame 1399 for as long as its
// enemies remain; an elite on a dark, fast background in step 8, and a boss
// finale in step 14.
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel5Script = {
    {1, at(1), createGroup(2, true, true)},
    {1, from(201), checkNow()},

    {2, at(1), createGroup(6, true, false)},
    {2, from(201), checkNow()},

    {3, at(1), createGroup(17, false, false)},
    {3, at(1), QOM_ZhangAi(3, {140, 850})},
    {3, at(1), QOM_ZhangAi(3, {340, 850})},
    {3, from(201), checkNow()},

    {4, at(1), createGroup(34, false, false)},
    {4, at(150), createGroup(35, false, false)},
    {4, from(201), checkNow()},

    {5, at(1), createGroup(666, false, false)},
    {5, at(1), QOM_ZhangAi(4, {0, 0})},
    {5, at(150), createGroup(1, true, false)},
    {5, from(201), checkNow()},

    {6, at(1), createGroup(32, false, false)},
    {6, at(260), createGroup(33, false, false)},
    {6, at(520), createGroup(32, false, false)},
    {6, at(780), createGroup(27, false, false)},
    {6, from(1041), checkNow()},
    {6, every(300, 1399), QOM_ZhangAi(4, {0, 0})},

    {7, at(1), createGroup(29, false, false)},
    {7, from(201), checkNow()},

    {8, at(1), setBgBlack(true)},
    {8, at(1), setBgSpeed(3)},
    {8, at(100), QOM_createBoss(1, 2, 0)},
    {8, at(200), QOM_ZhangAi(3, {240, 180})},
    {8, at(200), QOM_ZhangAi(3, {240, 180})},
    {8, from(301), checkNow()},

    {9, at(1), setBgBlack(false)},
    {9, at(1), setBgSpeed(1)},
    {9, at(120), createGroup(38, false, true)},
    {9, from(201), checkNow()},

    {10, at(1), createGroup(39, false, true)},
    {10, from(201), checkNow()},

    {11, at(1), createGroup(40, false, true)},
    {11, at(1), QOM_ZhangAi(4, {0, 0})},
    {11, from(201), checkNow()},

    {12, at(1), createGroup(16, true, false)},
    {12, at(150), createGroup(23, true, false)},
    {12, from(201), checkNow()},

    {13, at(1), createGroup(666, false, false)},
    {13, at(150), createGroup(24, true, false)},
    {13, from(201), checkNow()},

    // The boss finale.
    {14, at(1), setBgBlack(true)},
    {14, at(1), setBgSpeed(4)},
    {14, at(60), showWarning()},
    {14, at(120), QOM_createBoss(2, 5, 0)},
    {14, from(201), checkWin()},
};

}  // namespace Vantor
