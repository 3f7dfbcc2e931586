// Level 11: the balloon plan (BalloonPlan.h) with its first carriers on the
// rows' starting lines, x -110 and x 590, right-moving carriers at 1.5 to 3
// points a frame and left-moving ones at 0.5 to 1.
#include "base/Random.h"
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/levels/LevelScripts.h"

namespace Vantor {

namespace {

void rollLeftSpeed(KolEnemyManager& director) {
    director.carrierSpeedLeft = engine::random(0.5f, 1.0f);
}

void rollRightSpeed(KolEnemyManager& director) {
    director.carrierSpeedRight = engine::random(1.5f, 3.0f);
}

BalloonPlan level11() {
    BalloonPlan level;
    level.rightStart = {-110, 430};
    level.leftStart = {590, 630};
    level.rollLeftSpeed = rollLeftSpeed;
    level.rollRightSpeed = rollRightSpeed;
    return level;
}

}  // namespace

const LevelScript kLevel11Script = balloonPlan(level11());

}  // namespace Vantor
