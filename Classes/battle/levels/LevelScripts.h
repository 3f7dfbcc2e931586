// The level scripts, one table per level in its own file (the format is
// described in LevelScript.h). Each is run by its level's QOM_guan1_N.
#pragma once

#include "battle/levels/LevelScript.h"

namespace Vantor {

extern const LevelScript kLevel1Script;
extern const LevelScript kLevel2Script;
extern const LevelScript kLevel4Script;
extern const LevelScript kLevel5Script;
extern const LevelScript kLevel6Script;
extern const LevelScript kLevel7Script;
// Level 7's rows, which level 21 plays with the balloon-missile timer armed
// on frame 1, after step 1's first formation (balloonMissiles).
LevelScript level7Plan(bool balloonMissiles = false);
extern const LevelScript kLevel8Script;
extern const LevelScript kLevel9Script;
extern const LevelScript kLevel11Script;
extern const LevelScript kLevel12Script;
// Level 7's table itself.
extern const LevelScript& kLevel13Script;
extern const LevelScript kLevel14Script;
extern const LevelScript kLevel15Script;
extern const LevelScript kLevel16Script;
extern const LevelScript kLevel17Script;
extern const LevelScript kTutorialScript;
extern const LevelScript kLevel19Script;
extern const LevelScript kLevel20Script;
extern const LevelScript kLevel21Script;
extern const LevelScript kLevel22Script;
extern const LevelScript kLevel23Script;
extern const LevelScript kLevel24Script;
extern const LevelScript kLevel26Script;
extern const LevelScript kLevel27Script;
extern const LevelScript kLevel29Script;
extern const LevelScript kLevel30Script;

}  // namespace Vantor
