// Level 4: the rescue plan (RescuePlan.h) with rescue cages of subtype 1, the
// mid-level offer on the first frame of step 10 and an elite of kind 2.
#include "battle/levels/LevelScripts.h"
#include "battle/levels/RescuePlan.h"

namespace Vantor {

namespace {

RescuePlan level4() {
    RescuePlan level;
    level.cageSubtype = 1;
    level.step1 = {
        {1, at(1), createGroup(4, false, true)},
        {1, at(120), createGroup(5, false, true)},
    };
    level.step2 = {
        {2, at(1), createGroup(12, false, false)},
        {2, at(100), createGroup(12, true, false)},
    };
    level.step3 = createGroup(36, false, false);
    level.step4 = createGroup(37, false, false);
    level.step5 = createGroup(7, true, true);
    level.step8 = createGroup(16, true, false);
    level.step9 = createGroup(2, false, true);
    level.step10 = {
        {10, at(1), showLiBao_LevelMid()},
        {10, at(2), createGroup(666, false, false)},
        {10, at(120), QOM_ZhangAi(4, {0, 0})},
    };
    level.step11 = createGroup(25, false, true);
    level.eliteKind = 2;
    level.step13 = createGroup(40, false, false);
    level.step16 = createGroup(17, true, false);
    level.step17 = createGroup(11, false, true);
    level.step18 = createGroup(35, false, true);
    level.step19 = createGroup(11, false, true);
    level.step20 = createGroup(11, false, true);
    return level;
}

}  // namespace

const LevelScript kLevel4Script = rescuePlan(level4());

}  // namespace Vantor
