/*
 * Assembles a sixteen-step script from a choice of opening and one shared table. The fields of
 * CageElitePlan fill in cages, the elite's kind and two formations, while the other rows are
 * fixed. Steps hand over through checkNow, and leadsOn decides whether the last one does too or
 * ends the level with checkWin.
 */
#include "battle/levels/CageElitePlan.h"

#include "battle/levels/BalloonPlan.h"

namespace Vantor {

LevelScript cageElitePlan(const CageElitePlan& level) {
    LevelScript script;
    // Both openings bring formations 2 and 11 on the same frames; the balloon one adds the missile
    // timer between them.
    if (level.balloonMissiles) {
        script = balloonOpening();
    } else {
        script = {
            {1, at(1), createGroup(2, true, false)},
            {1, at(120), createGroup(11, true, false)},
        };
    }
    // Begins with step 1's end rule, which both openings lack. In each step the check starts after
    // the last spawn, as in step 2 with a formation on frame 100 and the check from 201; a later
    // spawn needs a later check.
    const LevelScript rest = {
        {1, from(201), checkNow()},

        {2, at(1), createGroup(7, true, true)},
        {2, at(100), createGroup(11, false, true)},
        {2, from(201), checkNow()},

        {3, at(1), createGroup(29, false, false)},
        {3, from(201), checkNow()},

        {4, at(1), createGroup(38, false, false)},
        {4, from(201), checkNow()},

        {5, at(1), QOM_createNiaoLong(level.firstCage)},
        {5, from(201), checkNow()},

        {6, at(1), createGroup(17, true, false)},
        {6, from(201), checkNow()},

        {7, at(1), createGroup(666, true, false)},
        {7, from(201), checkNow()},

        {8, at(1), setBgBlack(true)},
        {8, at(1), setBgSpeed(3)},
        {8, at(100), QOM_createBoss(1, level.eliteKind, 0)},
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

        {12, at(1), createGroup(level.twelfthGroup, false, true)},
        {12, from(101), checkNow()},

        {13, at(1), createGroup(level.thirteenthGroup, false, true)},
        {13, from(101), checkNow()},

        {14, at(1), QOM_createNiaoLong(level.secondCage)},
        {14, at(100), QOM_ZhangAi(4, {0, 0})},
        {14, from(201), checkNow()},

        {15, at(1), createGroup(28, false, false)},
        {15, at(100), createGroup(29, false, false)},
        {15, from(201), checkNow()},

        // The elite finale.
        {16, at(1), setBgBlack(true)},
        {16, at(1), setBgSpeed(3)},
        {16, at(100), QOM_createBoss(1, level.eliteKind, 0)},
        {16, from(501), level.leadsOn ? checkNow() : checkWin()},
    };
    // Appending keeps the rows in step order, with step 1's spawns ahead of its check.
    script.insert(script.end(), rest.begin(), rest.end());
    return script;
}

}  // namespace Vantor
