// Level 23: twenty-four steps. Step 1 is the balloon opening (BalloonPlan.h),
// the balloon-missile timer armed on the first frame; steps 4 to 15 are the
// elite run of the elite-and-boss plan (EliteBossPlan.h) with an elite of
// kind 2, steps 8 to 15 of it (the elite on a dark, fast background, then
// waves and a missile at the hero) are played again as steps 16 to 23, and
// step 24 is the boss finale with the boss of kind 7.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/EliteBossPlan.h"
#include "battle/levels/LevelScripts.h"
#include "battle/levels/StepReplay.h"

namespace Vantor {

namespace {

LevelScript level23() {
    LevelScript script = balloonOpening();
    const LevelScript own = {
        {1, from(201), checkNow()},

        {2, at(1), createGroup(7, true, true)},
        {2, at(100), createGroup(27, true, true)},
        {2, from(201), checkNow()},

        {3, at(1), createGroup(14, true, false)},
        {3, at(180), createGroup(14, true, false)},
        {3, from(201), checkNow()},
    };
    script.insert(script.end(), own.begin(), own.end());
    const LevelScript run = eliteRun({2, false});
    script.insert(script.end(), run.begin(), run.end());
    const LevelScript again = replaySteps(script, 8, 15, 16);
    script.insert(script.end(), again.begin(), again.end());
    const LevelScript finale = bossFinale(24, 7);
    script.insert(script.end(), finale.begin(), finale.end());
    return script;
}

}  // namespace

const LevelScript kLevel23Script = level23();

}  // namespace Vantor
