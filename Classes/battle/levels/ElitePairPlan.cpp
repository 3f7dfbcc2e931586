/*
 * Builds a level script as one table whose rows pair a step number and a frame condition with an
 * action. The rows of a step stand in frame order, and its last row holds the check under a from()
 * condition: checkNow() in steps 1 to 13, checkWin() in step 14. The group numbers are those
 * KolEnemyManager::createGroup switches on, so changing a formation there changes these waves too.
 */
#include "battle/levels/ElitePairPlan.h"

#include "battle/levels/BalloonPlan.h"

namespace Vantor {

LevelScript elitePairPlan(const ElitePairPlan& level) {
    // Steps 11 to 13 repeat the formations and check frames of steps 7 to 9: 666, then 17 with 5,
    // then 38. Timed groups such as 34 in step 2 release six spawns half a second apart, so the
    // last comes about 2.5 seconds after the row's frame.
    return {
        {1, at(1), createGroup(16, true, false)},
        {1, at(1), armBalloonMissileTimer()},
        {1, at(100), createGroup(4, true, false)},
        {1, from(201), checkNow()},

        {2, at(1), createGroup(666, false, false)},
        {2, at(100), createGroup(34, false, false)},
        {2, from(201), checkNow()},

        {3, at(1), createGroup(33, false, false)},
        {3, at(350), createGroup(32, false, false)},
        {3, at(500), createGroup(26, false, false)},
        {3, from(1041), checkNow()},

        {4, at(1), createGroup(29, false, false)},
        {4, from(201), checkNow()},

        {5, at(1), createGroup(29, false, false)},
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

        {10, at(1), setBgBlack(true)},
        {10, at(1), setBgSpeed(3)},
        {10, at(60), showWarning()},
        {10, at(150), QOM_createBoss(1, level.firstEliteKind, 0)},
        {10, from(501), checkNow()},

        {11, at(1), setBgBlack(false)},
        {11, at(1), setBgSpeed(1)},
        {11, at(1), createGroup(666, false, false)},
        {11, from(101), checkNow()},

        {12, at(1), createGroup(17, true, false)},
        {12, at(200), createGroup(5, false, false)},
        {12, from(301), checkNow()},

        {13, at(1), createGroup(38, false, false)},
        {13, from(101), checkNow()},

        // The elite finale.
        {14, at(1), setBgBlack(true)},
        {14, at(1), setBgSpeed(3)},
        {14, at(60), showWarning()},
        {14, at(150), setBgBlack(false)},
        {14, at(150), QOM_createBoss(1, level.finaleEliteKind, 0)},
        {14, from(501), checkWin()},
    };
}

}  // namespace Vantor
