// The plan of the balloon levels (11 and 26): two steps. In step 1 two
// balloon carriers enter on frame 1, one moving right along y 430 and one
// moving left along y 630, and each calls up its own successor, so the two
// streams never stop; the carriers' speeds are drawn again every 200 frames
// (right-moving ones on frames 100, 300, ..., left-moving ones on 199, 399,
// ...); the balloon missiles are armed on frame 100, after that frame's roll.
// On the first frame the level's countdown has run out, the script itself
// moves to step 2 (with no pause and the frame count kept) and stops the
// hero's fire; the carriers then walk off the way they came and step 2 ends
// the level once the enemy list is empty. The levels differ in where their
// first carriers start and in the speed ranges, which each level gives as
// two rolls of rollCarrierSpeed below.
#pragma once

#include "base/Random.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/levels/LevelScript.h"

namespace Vantor {

struct BalloonPlan {
    ScriptPos rightStart;                     // the first right-moving carrier (look 16)
    ScriptPos leftStart;                      // the first left-moving carrier (look 1)
    ScriptFunction rollLeftSpeed = nullptr;   // sets carrierSpeedLeft
    ScriptFunction rollRightSpeed = nullptr;  // sets carrierSpeedRight
};

LevelScript balloonPlan(const BalloonPlan& level);

// A roll function of the plan: draws the carriers' speed `speed` anew, evenly
// from lowTenths / 10 to highTenths / 10 points a frame (tenths, since a
// template argument cannot be a float):
//     rollCarrierSpeed<&KolEnemyManager::carrierSpeedRight, 15, 30>
template <float KolEnemyManager::*speed, int lowTenths, int highTenths>
void rollCarrierSpeed(KolEnemyManager& director) {
    director.*speed = engine::random(lowTenths / 10.0f, highTenths / 10.0f);
}

// The balloon levels' countdown has run out.
bool countdownOver(const KolEnemyManager& director);

// Arms the director's balloonModeCreateMissile to run once 2.0 s later (it
// re-arms itself until the level ends); as a row of a script.
void armBalloonMissiles(KolEnemyManager& director);
ScriptCall armBalloonMissileTimer();

// Step 1's rows before its end rule in the balloon-missile levels 20, 23, 24
// and 30: formation 2 on frame 1, the timer armed after it, and formation 11
// on frame 120, both firing.
LevelScript balloonOpening();

}  // namespace Vantor
