// Level 16: the elite-pair plan (ElitePairPlan.h) with an elite of kind 4 in
// step 10 and one of kind 1 in the finale.
#include "battle/levels/ElitePairPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel16Script = elitePairPlan({4, 1});

}  // namespace Vantor
