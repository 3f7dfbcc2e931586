// Level 13: level 7's chest rows and rings, row for row (the combo counter
// runs here too).
#include "battle/levels/LevelScripts.h"

namespace Vantor {

// Bound to level 7's table itself, so no copy depends on the order in which
// the two files' tables are built.
const LevelScript& kLevel13Script = kLevel7Script;

}  // namespace Vantor
