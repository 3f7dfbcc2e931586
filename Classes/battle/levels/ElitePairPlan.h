// The plan of levels 12 and 16: fourteen steps under the balloon missiles
// (armed on the first frame of step 1), a long timed wave in step 3, a missile
// at the hero in step 6, an elite after the warning on a dark, fast
// background in step 10 (lightened again in step 11), and a finale in step 14
// where the background lightens as a second elite arrives. The two levels
// differ only in the kind of step 10's elite.
#pragma once

#include "battle/levels/LevelScript.h"

namespace Vantor {

struct ElitePairPlan {
    int firstEliteKind = 1;   // step 10, frame 150
    int finaleEliteKind = 1;  // step 14, frame 150
};

LevelScript elitePairPlan(const ElitePairPlan& level);

}  // namespace Vantor
