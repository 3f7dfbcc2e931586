// The plan of levels 15 and 20: sixteen steps with an elite on a dark, fast
// background in step 8, lightened again in step 9, a missile at the hero on
// frame 100 of step 14, and a boss finale in step 16 (the background darkened
// at speed 4, the warning on frame 60, the boss on frame 120 and checkWin
// from frame 201). Its steps 4 to 15 (eliteRun) and its finale (bossFinale)
// are levels 23's and 30's too.
#pragma once

#include "battle/levels/LevelScript.h"

namespace Vantor {

struct EliteBossPlan {
    int eliteKind = 1;  // step 8, frame 100
    int bossKind = 1;   // step 16, frame 120
    // Step 1 is the balloon opening (BalloonPlan.h) in place of the plan's
    // formations 7 and 11.
    bool balloonOpening = false;
};

LevelScript eliteBossPlan(const EliteBossPlan& level);

// Steps 4 to 15 of the plan: formations 38, 32, 17 and 666, the elite on a
// dark, fast background in step 8, lightened in step 9, waves to step 13, the
// missile at the hero on frame 100 of step 14 and the waves of step 15.
struct EliteRun {
    int eliteKind = 1;  // step 8, frame 100
    // Step 9's second formation and both of step 10's fire.
    bool wavesFire = false;
};

LevelScript eliteRun(const EliteRun& run);

// The boss finale as step `step`: the background darkened at speed 4 on
// frame 1, the warning on frame 60, the boss of the kind on frame 120 and
// checkWin from frame 201.
LevelScript bossFinale(int step, int bossKind);

}  // namespace Vantor
