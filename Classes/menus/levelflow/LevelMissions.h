// The three missions of each level as the pre-battle popup shows them: the
// goal (meeting it wins the level with one star) and the two missions that
// raise a won level to two and three stars. A mission line is a picture of
// its kind, "MainUI/NewRenWu/youxi_renwu<kind>.png", which carries the words,
// and for some kinds a number drawn over the picture. The battle judges the
// missions itself; this table is only what the player is shown.
#pragma once

#include <string>

struct MissionLine {
    // Names the picture; the kinds in use are 1, 2, 3, 6, 10 and 16 to 30.
    int missionKind;
    // The number the line shows; 0 for the kinds that show none.
    int number;
};

constexpr int kMissionsPerLevel = 3;
constexpr int kLevelsWithMissions = 30;

// Levels 1 to 30, three lines each: goal, mission 2, mission 3.
extern const MissionLine levelMissions[kLevelsWithMissions][kMissionsPerLevel];

namespace LevelMissions {

// The three lines of a level 1 to 30, in order; null for any other level
// (levels 31 to 50 and the tutorial level have no missions).
const MissionLine* forLevel(int level);

// "MainUI/NewRenWu/youxi_renwu<kind>.png".
std::string pictureFor(int missionKind);

// Where the number label sits on a picture of width `pictureWidth`: its x,
// the label anchored at its middle left at half the picture's height. The
// kinds without a number give the same offset as 0.
float numberX(int missionKind, float pictureWidth);

}  // namespace LevelMissions
