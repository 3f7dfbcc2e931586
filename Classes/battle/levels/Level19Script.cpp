// Level 19: the rescue plan (RescuePlan.h) on level 8's formations, with
// rescue cages of subtype 1 and an elite of kind 4.
#include "battle/levels/LevelScripts.h"
#include "battle/levels/RescuePlan.h"

namespace Vantor {

namespace {

RescuePlan level19() {
    RescuePlan level = level8Plan();
    level.cageSubtype = 1;
    level.eliteKind = 4;
    return level;
}

}  // namespace

const LevelScript kLevel19Script = rescuePlan(level19());

}  // namespace Vantor
