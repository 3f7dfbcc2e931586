// Level 7: eleven steps of chest rows (formations 100 to 111) and the ring
// formation 112, with no boss; the combo counter runs in this level.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

// Builds the chest-row table in three pieces, so that one optional row can sit among the rows of
// step 1. Rows due on the same frame run in table order, which makes the position of that row
// matter. Level 7 takes the result with the default argument, and level 21 passes true to get a
// table of its own. Because level 21 calls the function, it does not read kLevel7Script while the
// global tables are still being built.
LevelScript level7Plan(bool balloonMissiles) {
    // Kept apart from the other rows so that the timer row can follow it directly.
    LevelScript script = {{1, at(1), createGroup(101, false, false)}};
    // Shares frame 1 with the row above, so the formation is created first and the timer armed
    // second.
    if (balloonMissiles) script.push_back({1, at(1), armBalloonMissileTimer()});
    // These rows are the same with or without the timer. With no boss to wait for, step 11 asks
    // checkWin from frame 251, where the earlier steps ask checkNow.
    const LevelScript rest = {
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
    script.insert(script.end(), rest.begin(), rest.end());
    return script;
}

const LevelScript kLevel7Script = level7Plan();

}  // namespace Vantor
