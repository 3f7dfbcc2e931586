// Level 20: the elite-and-boss plan (EliteBossPlan.h) with an elite of kind 4
// and a boss of kind 2, under the balloon-missile timer armed on the first
// frame; step 1 opens with formations of its own.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/EliteBossPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

namespace {

LevelScript level20() {
    LevelScript script = eliteBossPlan({4, 2});
    // In place of the plan's two formations (its rows before the end rule).
    script.erase(script.begin(), script.begin() + 2);
    const LevelScript opening = {
        {1, at(1), createGroup(2, true, false)},
        {1, at(1), armBalloonMissileTimer()},
        {1, at(120), createGroup(11, true, false)},
    };
    script.insert(script.begin(), opening.begin(), opening.end());
    return script;
}

}  // namespace

const LevelScript kLevel20Script = level20();

}  // namespace Vantor
