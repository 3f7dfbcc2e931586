// Level 6: ten steps; step 3 is a long timed wave, and step 10 the boss
// finale, whose background lightens as the boss arrives.
#include "battle/levels/LevelScripts.h"

namespace Vantor {

// Drives the level from rows of step, frame rule and action, with each step's closing check held
// back until its formations have been sent. Step 3 sends its last formation on frame 500 but first
// checks on 1041, while steps 7 and 9, with a single formation each, check from 101. In step 10
// two rows share frame 150, and table order makes the background change come before the boss. That
// last step asks checkWin where the others ask checkNow.
const LevelScript kLevel6Script = {
    {1, at(1), createGroup(16, true, false)},
    {1, at(100), createGroup(4, true, false)},
    {1, from(201), checkNow()},

    {2, at(1), createGroup(666, false, false)},
    {2, at(100), createGroup(34, false, false)},
    {2, from(201), checkNow()},

    {3, at(1), createGroup(33, false, false)},
    {3, at(350), createGroup(32, false, false)},
    {3, at(500), createGroup(26, false, false)},
    {3, from(1041), checkNow()},

    {4, at(1), createGroup(36, false, false)},
    {4, from(201), checkNow()},

    {5, at(1), createGroup(37, false, false)},
    {5, from(201), checkNow()},

    {6, at(1), createGroup(40, false, false)},
    {6, at(1), QOM_ZhangAi(4, {0, 0})},
    {6, from(201), checkNow()},

    {7, at(1), createGroup(666, false, false)},
    {7, from(101), checkNow()},

    {8, at(1), createGroup(17, true, false)},
    {8, at(200), createGroup(5, false, false)},
    {8, from(301), checkNow()},

    {9, at(1), createGroup(38, false, false)},
    {9, from(101), checkNow()},

    // The boss finale.
    {10, at(1), setBgBlack(true)},
    {10, at(1), setBgSpeed(3)},
    {10, at(60), showWarning()},
    {10, at(150), setBgBlack(false)},
    {10, at(150), QOM_createBoss(2, 6, 0)},
    {10, from(501), checkWin()},
};

}  // namespace Vantor
