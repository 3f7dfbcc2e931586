// Level 14: the rescue plan (RescuePlan.h) under the balloon missiles, armed
// on its first frame, with rescue cages of subtype 3, a captive cage of kind
// 0 in step 7, two missiles at the hero in step 10 and an elite of kind 1.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"
#include "battle/levels/RescuePlan.h"

namespace Vantor {

namespace {

RescuePlan level14() {
    RescuePlan level;
    level.cageSubtype = 3;
    level.step1 = {
        {1, at(1), createGroup(4, false, true)},
        {1, at(1), armBalloonMissileTimer()},
        {1, at(120), createGroup(5, true, true)},
    };
    level.step2 = {
        {2, at(1), createGroup(12, true, false)},
        {2, at(100), createGroup(12, false, false)},
    };
    level.step3 = createGroup(36, false, false);
    level.step4 = createGroup(37, false, false);
    level.step5 = createGroup(8, true, true);
    level.step7 = QOM_createNiaoLong(0);
    level.step8 = createGroup(17, true, false);
    level.step9 = createGroup(11, true, false);
    level.step10 = {
        {10, at(1), createGroup(666, false, false)},
        {10, at(100), QOM_ZhangAi(4, {0, 0})},
        {10, at(200), QOM_ZhangAi(4, {0, 0})},
    };
    level.step11 = createGroup(25, false, true);
    level.eliteKind = 1;
    level.step13 = createGroup(40, false, false);
    level.step16 = createGroup(23, true, false);
    level.step17 = createGroup(12, true, false);
    level.step18 = createGroup(29, false, true);
    level.step19 = createGroup(11, false, true);
    level.step20 = createGroup(12, false, true);
    return level;
}

}  // namespace

const LevelScript kLevel14Script = rescuePlan(level14());

}  // namespace Vantor
