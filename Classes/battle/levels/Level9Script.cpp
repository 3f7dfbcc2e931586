// Level 9: the cage-and-elite plan (CageElitePlan.h) with cages of kinds 3
// and 4 and elites of kind 3.
#include "battle/levels/CageElitePlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel9Script = cageElitePlan({3, 4, 3, 36, 37});

}  // namespace Vantor
