// Level 24: nineteen steps under the balloon-missile timer armed on the first
// frame, after step 1's first formation. Steps 1 to 16 are the cage-and-elite
// plan (CageElitePlan.h) with cages of kinds 0 and 2 and elites of kind 2;
// step 16's elite now leads on to a third cage (kind 1) with a missile at the
// hero in step 17, and a third elite, without a warning, ends the level in
// step 19.
#include "battle/levels/CageElitePlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

namespace {

LevelScript level24() {
    CageElitePlan plan;
    plan.firstCage = 0;
    plan.secondCage = 2;
    plan.eliteKind = 2;
    plan.balloonMissiles = true;
    plan.leadsOn = true;
    LevelScript script = cageElitePlan(plan);
    const LevelScript rest = {
        {17, at(1), QOM_createNiaoLong(1)},
        {17, at(1), setBgBlack(false)},
        {17, at(1), setBgSpeed(1)},
        {17, at(100), QOM_ZhangAi(4, {0, 0})},
        {17, from(201), checkNow()},

        {18, at(1), createGroup(28, false, false)},
        {18, at(100), createGroup(29, false, false)},
        {18, from(201), checkNow()},

        // The elite finale.
        {19, at(1), setBgBlack(true)},
        {19, at(1), setBgSpeed(3)},
        {19, at(100), QOM_createBoss(1, 2, 0)},
        {19, from(501), checkWin()},
    };
    script.insert(script.end(), rest.begin(), rest.end());
    return script;
}

}  // namespace

const LevelScript kLevel24Script = level24();

}  // namespace Vantor
