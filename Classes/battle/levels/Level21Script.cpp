// Level 21: level 7's eleven steps of chest rows (with the combo counter),
// and the balloon-missile timer armed on the first frame, after step 1's
// first formation.
#include "battle/levels/LevelScripts.h"

namespace Vantor {

namespace {

LevelScript level21() {
    return level7Plan(/*balloonMissiles=*/true);
}

}  // namespace

const LevelScript kLevel21Script = level21();

}  // namespace Vantor
