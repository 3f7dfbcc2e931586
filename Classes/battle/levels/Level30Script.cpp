// Level 30: twenty-eight steps. Step 1 is the balloon opening (BalloonPlan.h),
// the balloon-missile timer armed on the first frame; steps 4 to 15 are the
// elite run of the elite-and-boss plan (EliteBossPlan.h) with an elite of
// kind 3 and firing waves: the elite on a dark, fast background in step 8, a
// missile at the hero in step 14. Steps 16 to 27 play steps 2 to 13 again,
// but for the formation on frame 100 of step 16, which holds its fire (so
// the elite comes again in step 22); step 28 is the boss finale with the boss
// of kind 1.
#include "battle/levels/BalloonPlan.h"
#include "battle/levels/EliteBossPlan.h"
#include "battle/levels/LevelScripts.h"
#include "battle/levels/StepReplay.h"

namespace Vantor {

namespace {

// Step 2's rows as step `step`; `secondFires` for its frame-100 formation.
LevelScript secondStep(int step, bool secondFires) {
    return {
        {step, at(1), createGroup(7, true, true)},
        {step, at(100), createGroup(11, secondFires, true)},
        {step, from(201), checkNow()},
    };
}

LevelScript level30() {
    LevelScript script = balloonOpening();
    script.push_back({1, from(201), checkNow()});
    const LevelScript second = secondStep(2, true);
    script.insert(script.end(), second.begin(), second.end());
    const LevelScript third = {
        {3, at(1), createGroup(29, false, false)},
        {3, from(201), checkNow()},
    };
    script.insert(script.end(), third.begin(), third.end());
    const LevelScript run = eliteRun({3, true});
    script.insert(script.end(), run.begin(), run.end());
    const LevelScript again = secondStep(16, false);
    script.insert(script.end(), again.begin(), again.end());
    const LevelScript rest = replaySteps(script, 3, 13, 17);
    script.insert(script.end(), rest.begin(), rest.end());
    const LevelScript finale = bossFinale(28, 1);
    script.insert(script.end(), finale.begin(), finale.end());
    return script;
}

}  // namespace

const LevelScript kLevel30Script = level30();

}  // namespace Vantor
