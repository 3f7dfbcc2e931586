// Level 15: the elite-and-boss plan (EliteBossPlan.h) with an elite of kind 1
// and a boss of kind 4.
#include "battle/levels/EliteBossPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel15Script = eliteBossPlan({1, 4});

}  // namespace Vantor
