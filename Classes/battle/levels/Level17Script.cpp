// Level 17: the cage-and-elite plan (CageElitePlan.h) with cages of kinds 1
// and 2 and elites of kind 4.
#include "battle/levels/CageElitePlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel17Script = cageElitePlan({1, 2, 4, 34, 35});

}  // namespace Vantor
