// Level 29: twenty-five steps. Steps 1 to 20 are level 22's (RescuePlan.h)
// with rescue cages of subtype 3; steps 21 to 25 play steps 16 to 20 again,
// so step 23 brings a fifth cage, and the level ends after step 25.
#include "battle/levels/LevelScripts.h"
#include "battle/levels/RescuePlan.h"
#include "battle/levels/StepReplay.h"

namespace Vantor {

namespace {

LevelScript level29() {
    RescuePlan plan = level22Plan(3);
    // The replay's last step ends the level with the plan's checkWin...
    const LevelScript again = replaySteps(rescuePlan(plan), 16, 20, 21);
    // ... while step 20 leads on to step 21.
    plan.leadsOn = true;
    LevelScript script = rescuePlan(plan);
    script.insert(script.end(), again.begin(), again.end());
    return script;
}

}  // namespace

const LevelScript kLevel29Script = level29();

}  // namespace Vantor
