// The missions table: the rows the pre-battle popup shows by level, the
// levels without missions, and where each kind's number sits.
#include <gtest/gtest.h>

#include <set>

#include "menus/levelflow/LevelMissions.h"

namespace {

// Each literal row is compared field by field with what forLevel returns, so an edited table entry
// must be edited here too. Levels not listed, such as 4 or 9, have no literal row in this test.
TEST(LevelMissionsTest, RowsByLevel) {
    struct Row {
        int level;
        MissionLine lines[kMissionsPerLevel];
    };
    // Each pair is a mission kind and its number, with 0 for a line that shows none. A kind may
    // repeat within a level: level 7 has kind 18 twice, with 5 and then 3.
    const Row rows[] = {
        {1, {{1, 0}, {2, 0}, {3, 0}}},
        {2, {{6, 2}, {2, 0}, {3, 0}}},
        {3, {{16, 4000}, {16, 6000}, {16, 7000}}},
        {5, {{17, 0}, {2, 0}, {3, 0}}},
        {7, {{18, 5}, {18, 3}, {19, 0}}},
        {10, {{20, 70}, {20, 55}, {20, 50}}},
        {11, {{21, 30}, {21, 35}, {21, 40}}},
        {13, {{3, 0}, {22, 0}, {23, 0}}},
        {14, {{24, 4}, {2, 0}, {3, 0}}},
        {15, {{25, 0}, {2, 0}, {3, 0}}},
        {19, {{10, 4}, {2, 0}, {3, 0}}},
        {20, {{26, 0}, {2, 0}, {28, 0}}},
        {21, {{18, 3}, {2, 0}, {19, 0}}},
        {24, {{6, 3}, {2, 0}, {27, 0}}},
        {25, {{29, 70}, {29, 50}, {29, 45}}},
        {26, {{21, 40}, {21, 50}, {21, 60}}},
        {28, {{16, 6500}, {16, 7500}, {16, 9000}}},
        {29, {{24, 5}, {2, 0}, {27, 0}}},
        {30, {{30, 0}, {2, 0}, {27, 0}}},
    };
    for (const Row& row : rows) {
        const MissionLine* lines = LevelMissions::forLevel(row.level);
        // The assert ends the test on a null row, before the loop below indexes it.
        ASSERT_NE(lines, nullptr) << "level " << row.level;
        for (int i = 0; i < kMissionsPerLevel; ++i) {
            EXPECT_EQ(lines[i].missionKind, row.lines[i].missionKind) << "level " << row.level << " line " << i;
            EXPECT_EQ(lines[i].number, row.lines[i].number) << "level " << row.level << " line " << i;
        }
    }
    // 0 and 31 sit just outside the listed levels. forLevel answers null there, so a caller has to
    // test the result before reading its lines.
    for (int level : {0, -1, 31, 50, 99}) EXPECT_EQ(LevelMissions::forLevel(level), nullptr) << level;
}

TEST(LevelMissionsTest, EveryNumberHasItsPlaceAndOnlyTheNumberedKindsCarryOne) {
    const std::set<int> kindsInUse = {1, 2, 3, 6, 10, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30};
    const std::set<int> numbered = {6, 10, 16, 18, 20, 21, 24, 29};
    for (int level = 1; level <= kLevelsWithMissions; ++level) {
        const MissionLine* lines = LevelMissions::forLevel(level);
        for (int i = 0; i < kMissionsPerLevel; ++i) {
            SCOPED_TRACE(testing::Message() << "level " << level << " line " << i);
            EXPECT_EQ(kindsInUse.count(lines[i].missionKind), 1u);
            // Comparing two booleans checks both directions: kind 16 with number 0 fails, and so
            // does kind 2 with number 5.
            EXPECT_EQ(lines[i].number > 0, numbered.count(lines[i].missionKind) == 1);
        }
    }
}

TEST(LevelMissionsTest, PictureNamesAndNumberPlacesByKind) {
    EXPECT_EQ(LevelMissions::pictureFor(16), "MainUI/NewRenWu/youxi_renwu16.png");
    EXPECT_EQ(LevelMissions::pictureFor(1), "MainUI/NewRenWu/youxi_renwu1.png");
    struct Place {
        int kind;
        float x;  // on a picture 260 wide
    };
    // These are the same eight kinds as the numbered set above, so a new numbered kind needs an
    // entry in both. For kinds 16 and 18 the place is 263, just past the right edge of a 260 wide
    // picture.
    const Place places[] = {{6, 163}, {10, 217}, {16, 263}, {18, 263}, {20, 105}, {21, 177}, {24, 183}, {29, 142}};
    for (const Place& p : places) EXPECT_FLOAT_EQ(LevelMissions::numberX(p.kind, 260), p.x) << "kind " << p.kind;
}

}  // namespace
