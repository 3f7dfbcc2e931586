// Level 20: the elite-and-boss plan (EliteBossPlan.h) with an elite of kind 4
// and a boss of kind 2, opening with the balloon opening (BalloonPlan.h):
// the balloon-missile timer armed on the first frame.
#include "battle/levels/EliteBossPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

namespace {

LevelScript level20() {
    EliteBossPlan plan;
    plan.eliteKind = 4;
    plan.bossKind = 2;
    plan.balloonOpening = true;
    return eliteBossPlan(plan);
}

}  // namespace

const LevelScript kLevel20Script = level20();

}  // namespace Vantor
