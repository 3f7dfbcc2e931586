// Level 11: the balloon plan (BalloonPlan.h) with its first carriers on the
// rows' starting lines, x -110 and x 590, right-moving carriers at 1.5 to 3
// points a frame and left-moving ones at 0.5 to 1.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

const LevelScript kLevel11Script = balloonPlan({
    {-110, 430},  // the first right-moving carrier
    {590, 630},   // the first left-moving carrier
    rollCarrierSpeed<&KolEnemyManager::carrierSpeedLeft, 5, 10>,
    rollCarrierSpeed<&KolEnemyManager::carrierSpeedRight, 15, 30>,
});

}  // namespace Vantor
