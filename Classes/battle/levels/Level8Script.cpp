// Level 8: the rescue plan (RescuePlan.h) with rescue cages of subtype 2, two
// missiles at the hero in step 10 and no mid-level offer, and an elite of
// kind 3.
#include "battle/levels/LevelScripts.h"
#include "battle/levels/RescuePlan.h"

namespace Vantor {

RescuePlan level8Plan() {
    RescuePlan level;
    level.cageSubtype = 2;
    level.step1 = {
        {1, at(1), createGroup(4, false, true)},
        {1, at(120), createGroup(5, true, true)},
    };
    level.step2 = {
        {2, at(1), createGroup(12, true, false)},
        {2, at(100), createGroup(12, false, false)},
    };
    level.step3 = createGroup(36, false, false);
    level.step4 = createGroup(37, false, false);
    level.step5 = createGroup(8, true, true);
    level.step8 = createGroup(17, true, false);
    level.step9 = createGroup(11, true, false);
    level.step10 = {
        {10, at(1), createGroup(666, false, false)},
        {10, at(100), QOM_ZhangAi(4, {0, 0})},
        {10, at(200), QOM_ZhangAi(4, {0, 0})},
    };
    level.step11 = createGroup(25, false, true);
    level.eliteKind = 3;
    level.step13 = createGroup(40, false, false);
    level.step16 = createGroup(23, true, false);
    level.step17 = createGroup(12, true, false);
    level.step18 = createGroup(29, false, true);
    level.step19 = createGroup(11, false, true);
    level.step20 = createGroup(12, false, true);
    return level;
}

const LevelScript kLevel8Script = rescuePlan(level8Plan());

}  // namespace Vantor
