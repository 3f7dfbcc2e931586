/*
 * Builds the balloon levels' script as a table of rows, each giving a step, a frame rule and a
 * call. Step 1 runs until countdownOver holds, and moveToStepTwo then writes the director's step
 * itself. The missile timer is wrapped as a script row so that other plans can share it through
 * balloonOpening.
 */
#include "battle/levels/BalloonPlan.h"

#include "battle/levels/KolEnemyManager.h"

namespace Vantor {

namespace {

void moveToStepTwo(KolEnemyManager& director) {
    director.scriptStep = 2;
}

}  // namespace

// Tests for zero or less, so a countdown that overshoots still counts as over.
bool countdownOver(const KolEnemyManager& director) {
    return director.countdown.secondsLeft <= 0;
}

void armBalloonMissiles(KolEnemyManager& director) {
    director.scheduleOnce(schedule_selector(KolEnemyManager::balloonModeCreateMissile), 2.0f);
}

ScriptCall armBalloonMissileTimer() {
    return call("armBalloonMissiles", armBalloonMissiles);
}

// Has no end rule, so a plan using it must append one for step 1.
LevelScript balloonOpening() {
    return {
        {1, at(1), createGroup(2, true, false)},
        {1, at(1), armBalloonMissileTimer()},
        {1, at(120), createGroup(11, true, false)},
    };
}

LevelScript balloonPlan(const BalloonPlan& level) {
    return {
        {1, at(1), QOM_createNpc(4, 16, 2, level.rightStart, {0, 0}, false, 0)},
        {1, at(1), QOM_createNpc(4, 1, 3, level.leftStart, {0, 0}, false, 0)},
        {1, every(200, 199), call("rollCarrierSpeedLeft", level.rollLeftSpeed)},
        {1, every(200, 100), call("rollCarrierSpeedRight", level.rollRightSpeed)},
        {1, at(100), armBalloonMissileTimer()},
        // The step is read once a frame: the fire switch below still runs.
        {1, when(countdownOver), call("moveToStepTwo", moveToStepTwo)},
        {1, when(countdownOver), setPlayerFire(false)},

        {2, from(1), checkWin()},
    };
}

}  // namespace Vantor
