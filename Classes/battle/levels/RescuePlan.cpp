/*
 * Builds a level's script by joining the level's own rows for steps 1, 2 and 10 to fixed blocks
 * that hold the rest. Single calls from the plan are slotted into those blocks at set frames.
 * Within a step the row order decides what runs first on a shared frame, so the blocks have to be
 * joined in this sequence.
 */
#include "battle/levels/RescuePlan.h"

namespace Vantor {

// Kept whole: the rows stand in the order the levels play them.
LevelScript rescuePlan(const RescuePlan& level) {
    const ScriptCall cage = createProp(104, level.cageSubtype, {240, 850});
    // Holds the spread, not a drawn number: x is drawn when the row runs, between 240 - 150 = 90
    // and 240 + 150 = 390, so steps 14 and 18 can differ.
    const ScriptCall cageAnywhere = createProp(104, level.cageSubtype, randomX(240, 150, 850));
    const ScriptCall missileAtHero = QOM_ZhangAi(4, {0, 0});

    // A copy, so the caller's plan stays as it was. If step1 is empty, step 1 consists of its end
    // rule alone.
    LevelScript script = level.step1;
    const LevelScript afterStep1 = {{1, from(201), checkNow()}};
    script.insert(script.end(), afterStep1.begin(), afterStep1.end());
    script.insert(script.end(), level.step2.begin(), level.step2.end());
    const LevelScript middle = {
        {2, from(201), checkNow()},

        {3, at(1), level.step3},
        {3, from(201), checkNow()},

        {4, at(1), level.step4},
        {4, from(201), checkNow()},

        {5, at(1), cage},
        {5, at(120), level.step5},
        {5, from(201), checkNow()},

        {6, at(1), createGroup(38, false, false)},
        {6, from(201), checkNow()},

        {7, at(1), level.step7},
        {7, from(201), checkNow()},

        {8, at(1), level.step8},
        {8, from(201), checkNow()},

        {9, at(1), cage},
        {9, at(120), missileAtHero},
        {9, at(120), level.step9},
        {9, from(201), checkNow()},
    };
    script.insert(script.end(), middle.begin(), middle.end());
    // These rows go in before the next block because that block opens with step 10's end rule; a
    // level row due on frame 201 then runs ahead of checkNow.
    script.insert(script.end(), level.step10.begin(), level.step10.end());
    // The last row's call is picked while the table is built. With leadsOn true the level has to
    // append rows from step 21 on, because no checkWin is left in the plan.
    const LevelScript rest = {
        {10, from(201), checkNow()},

        {11, at(1), level.step11},
        {11, from(201), checkNow()},

        {12, at(1), setBgBlack(true)},
        {12, at(1), setBgSpeed(3)},
        {12, at(150), QOM_createBoss(1, level.eliteKind, 0)},
        {12, from(201), checkNow()},

        {13, at(1), setBgBlack(false)},
        {13, at(1), setBgSpeed(1)},
        {13, at(50), level.step13},
        {13, at(150), missileAtHero},
        {13, from(201), checkNow()},

        {14, at(1), cageAnywhere},
        {14, at(120), createGroup(28, false, true)},
        {14, from(201), checkNow()},

        {15, at(1), createGroup(34, false, false)},
        {15, from(201), checkNow()},

        {16, at(1), level.step16},
        {16, from(201), checkNow()},

        {17, at(1), level.step17},
        {17, from(201), checkNow()},

        {18, at(1), cageAnywhere},
        {18, at(120), level.step18},
        {18, from(401), checkNow()},

        {19, at(1), level.step19},
        {19, from(201), checkNow()},

        {20, at(1), level.step20},
        {20, from(201), level.leadsOn ? checkNow() : checkWin()},
    };
    script.insert(script.end(), rest.begin(), rest.end());
    return script;
}

}  // namespace Vantor
