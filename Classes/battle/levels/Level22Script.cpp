// Level 22: the rescue plan (RescuePlan.h) with rescue cages of subtype 2, two
// missiles at the hero in step 10 and an elite of kind 3; level 29 plays the
// same formations.
#include "battle/levels/LevelScripts.h"
#include "battle/levels/RescuePlan.h"

namespace Vantor {

RescuePlan level22Plan(int cageSubtype) {
    RescuePlan level;
    level.cageSubtype = cageSubtype;
    level.step1 = {
        {1, at(1), createGroup(32, false, true)},
    };
    level.step2 = {
        {2, at(1), createGroup(28, true, false)},
        {2, at(180), createGroup(28, false, false)},
    };
    level.step3 = createGroup(38, false, false);
    level.step4 = createGroup(39, false, false);
    level.step5 = createGroup(8, true, true);
    level.step8 = createGroup(23, true, false);
    level.step9 = createGroup(11, true, false);
    level.step10 = {
        {10, at(1), createGroup(666, false, false)},
        {10, at(100), QOM_ZhangAi(4, {0, 0})},
        {10, at(200), QOM_ZhangAi(4, {0, 0})},
    };
    level.step11 = createGroup(40, false, true);
    level.eliteKind = 3;
    level.step13 = createGroup(12, true, false);
    level.step16 = createGroup(23, true, false);
    level.step17 = createGroup(12, true, false);
    level.step18 = createGroup(29, true, true);
    level.step19 = createGroup(11, true, true);
    level.step20 = createGroup(12, true, true);
    return level;
}

const LevelScript kLevel22Script = rescuePlan(level22Plan(2));

}  // namespace Vantor
