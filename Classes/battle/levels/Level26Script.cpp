// Level 26: the balloon plan (BalloonPlan.h) with its first carriers 50
// points further in than level 11's, at x -60 and x 540, right-moving
// carriers at 2 to 3 points a frame and left-moving ones at 0.5 to 1.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel26Script = balloonPlan({
    {-60, 430},  // the first right-moving carrier
    {540, 630},  // the first left-moving carrier
    rollCarrierSpeed<&KolEnemyManager::carrierSpeedLeft, 5, 10>,
    rollCarrierSpeed<&KolEnemyManager::carrierSpeedRight, 20, 30>,
});

}  // namespace Vantor
