// Level 21: level 7's eleven steps of chest rows (with the combo counter),
// and the balloon-missile timer armed on the first frame, after step 1's
// first formation.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

namespace {

LevelScript level21() {
    LevelScript script = level7Plan();
    script.insert(script.begin() + 1, {1, at(1), armBalloonMissileTimer()});
    return script;
}

}  // namespace

const LevelScript kLevel21Script = level21();

}  // namespace Vantor
