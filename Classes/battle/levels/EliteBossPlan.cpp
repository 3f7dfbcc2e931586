/*
 * Joins four pieces into one script: an opening step, steps 1 to 3's remaining rows, eliteRun and
 * bossFinale. The pieces carry their own step numbers, so they must meet without a gap: the
 * opening ends at 3, eliteRun covers 4 to 15 and the finale is given 16. eliteRun and bossFinale
 * can also be used alone by a plan that supplies the steps around them.
 */
#include "battle/levels/EliteBossPlan.h"

#include "battle/levels/BalloonPlan.h"

namespace Vantor {

LevelScript eliteBossPlan(const EliteBossPlan& level) {
    LevelScript script;
    // Either branch fills only step 1's spawns; its end rule comes with the rows appended next.
    if (level.balloonOpening) {
        script = balloonOpening();
    } else {
        script = {
            {1, at(1), createGroup(7, true, true)},
            {1, at(100), createGroup(11, false, true)},
        };
    }
    const LevelScript opening = {
        {1, from(201), checkNow()},

        {2, at(1), createGroup(7, true, true)},
        {2, at(100), createGroup(11, false, true)},
        {2, from(201), checkNow()},

        {3, at(1), createGroup(29, false, false)},
        {3, from(201), checkNow()},
    };
    script.insert(script.end(), opening.begin(), opening.end());
    // With false, step 9's second formation and step 10's two hold their fire in this plan.
    const LevelScript run = eliteRun({level.eliteKind, false});
    script.insert(script.end(), run.begin(), run.end());
    const LevelScript finale = bossFinale(16, level.bossKind);
    script.insert(script.end(), finale.begin(), finale.end());
    return script;
}

// The step numbers are fixed, so a caller must provide steps 1 to 3 and continue from 16. The flag
// leaves the other formations alone: step 9's first one fires either way.
LevelScript eliteRun(const EliteRun& run) {
    const bool fire = run.wavesFire;
    return {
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
        {8, at(100), QOM_createBoss(1, run.eliteKind, 0)},
        {8, from(501), checkNow()},

        {9, at(1), createGroup(18, true, false)},
        {9, at(1), setBgBlack(false)},
        {9, at(1), setBgSpeed(1)},
        {9, at(120), createGroup(18, fire, true)},
        {9, from(201), checkNow()},

        {10, at(1), createGroup(16, fire, false)},
        {10, at(120), createGroup(13, fire, true)},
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
}

// The step is a parameter so that the finale can follow a script of another length. Its checkWin
// starts 81 frames after the boss is called in, so the level isn't tested for a win before the
// boss has entered.
LevelScript bossFinale(int step, int bossKind) {
    return {
        {step, at(1), setBgBlack(true)}, {step, at(1), setBgSpeed(4)},
        {step, at(60), showWarning()},   {step, at(120), QOM_createBoss(2, bossKind, 0)},
        {step, from(201), checkWin()},
    };
}

}  // namespace Vantor
