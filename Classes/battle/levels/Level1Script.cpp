// Level 1: twelve steps of waves and a boss finale; the mid-level offer opens
// on the first frame of step 7, before that step's first formation.
#include "battle/levels/LevelScripts.h"

namespace Vantor {

// Plays the level as a table of rows, each giving a step, a frame rule and an action. Rows due on
// the same frame run in table order. Each step closes with a from row that repeats its check on
// every later frame of that step, starting after the last formation: step 10 sends formations on
// frames 1 and 120 and checks from 201. Steps 1 to 12 use checkNow and step 13 uses checkWin. The
// boss comes on frame 200, so 301 frames pass before the first checkWin.
const LevelScript kLevel1Script = {
    {1, at(1), createGroup(4, false, false)},
    {1, at(100), createGroup(1, false, true)},
    {1, from(201), checkNow()},

    {2, at(1), createGroup(1, false, true)},
    {2, at(100), createGroup(13, false, true)},
    {2, from(201), checkNow()},

    {3, at(1), createGroup(6, false, true)},
    {3, from(201), checkNow()},

    {4, at(1), createGroup(666, false, false)},
    {4, from(201), checkNow()},

    {5, at(1), createGroup(38, false, false)},
    {5, from(201), checkNow()},

    {6, at(1), createGroup(39, false, false)},
    {6, from(201), checkNow()},

    {7, at(1), showLiBao_LevelMid()},
    {7, at(2), createGroup(10, false, false)},
    {7, at(100), createGroup(7, false, false)},
    {7, from(201), checkNow()},

    {8, at(1), createGroup(40, false, false)},
    {8, from(101), checkNow()},

    {9, at(1), createGroup(6, false, false)},
    {9, from(101), checkNow()},

    {10, at(1), createGroup(1, false, false)},
    {10, at(120), createGroup(10, false, true)},
    {10, from(201), checkNow()},

    {11, at(1), createGroup(34, false, false)},
    {11, from(201), checkNow()},

    {12, at(1), createGroup(35, false, false)},
    {12, from(201), checkNow()},

    // The boss finale.
    {13, at(1), setBgBlack(true)},
    {13, at(1), setBgSpeed(3)},
    {13, at(60), showWarning()},
    {13, at(200), QOM_createBoss(2, 5, 0)},
    {13, from(501), checkWin()},
};

}  // namespace Vantor
