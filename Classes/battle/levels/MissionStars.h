// The stars of a won level's two extra missions, by level: "+1" rules add to
// the star of the level's goal, the others replace it when met.
#pragma once

namespace Vantor {

// What the extra missions judge, as the battle ends.
struct MissionTally {
    bool hurt = false;  // the hero was hit
    int escaped = 0;    // enemies that left the screen
    int score = 0;
    int balloons = 0;     // balloons collected
    int secondsLeft = 0;  // the countdown

    // From the battle's mission counters and score.
    static MissionTally ofBattle(int secondsLeft);
};

int starsWithExtraMissions(int level, int stars, const MissionTally& tally);

}  // namespace Vantor
