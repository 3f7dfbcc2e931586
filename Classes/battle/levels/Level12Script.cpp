// Level 12: the elite-pair plan (ElitePairPlan.h) with an elite of kind 1 in
// step 10 and one of kind 1 in the finale.
#include "battle/levels/ElitePairPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel12Script = elitePairPlan({1, 1});

}  // namespace Vantor
