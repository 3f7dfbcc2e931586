// The level harness: every level, 1 to 30 (the hammer levels 3, 10, 18, 25
// and 28 in a run of their own), and the tutorial, played headless from the
// first wave to the victory screen by the pilot of LevelPilot.h (a hero that
// cannot be hurt and whose shots hit), each meeting its goal. Prints
// each level's length in game seconds and its game seconds per second of the
// game's step alone (the pilot's and this harness's own walks left out), and
// each run's wall time. (The speed goal is checked by tarvoquest_bench's
// BM_LevelRealTimeRatio, in CPU time.)
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "BattleFixture.h"
#include "LevelPilot.h"
#include "PX_uiLayer/SavedKeys.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"

namespace {

struct Played {
    bool won = false;
    long frames = 0;   // from the battle's opening to the victory screen
    int rescued = 0;   // rescue rings filled
    int freed = 0;     // captives freed
    int escaped = 0;   // enemies that got away
    int balloons = 0;  // balloons collected
    int busiestLoad = 0;
    long busiestFrame = 0;
    double stepSeconds = 0.0;  // wall time spent in the game's step
};

Played play(int level, int heroLevel, int hero) {
    engine::test::Fixture fixture;
    // The tutorial is played on a fresh install, with its one shield,
    // ultimate and magnet to be taught with.
    if (level == kTutorialLevel) SavedKeys::writeFirstRunDefaults();
    battletest::BattleSetup setup;
    setup.level = level;
    setup.heroLevel = heroLevel;
    setup.hero = hero;
    // The free gift packs on, as at launch: levels 1 to 4 and the tutorial
    // open one that the pilot must take to go on.
    setup.freeGiftPacks = true;
    battletest::startBattle(fixture, setup);
    battletest::LevelPilot pilot;
    Played played;
    // Twenty game minutes at most.
    for (long frame = 0; frame < 20 * 60 * 60; ++frame) {
        pilot.beforeFrame();
        const auto stepStart = std::chrono::steady_clock::now();
        fixture.step();
        played.stepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - stepStart).count();
        ++played.frames;
        if (fixture.findByType<NewShiBaiLayer>()) break;
        if (battletest::screenName(fixture) == "NewShengLiLayer") {
            played.won = true;
            break;
        }
        if (Vantor::KolGameScene::getInstance()) {
            played.rescued = RWMB_numOfCuiHun;
            played.freed = RWMB_numOfHelp;
            played.escaped = RWMB_numOfEnemyTaoPao;
            played.balloons = RWMB_numOfShouJi;
        }
    }
    played.busiestLoad = pilot.busiestLoad;
    played.busiestFrame = pilot.busiestFrame;
    return played;
}

struct Case {
    int level;
    int rescued;
    int freed;
    int maxEscaped = -1;  // -1: no limit
    int minBalloons = 0;
    int heroLevel = 1;
    int hero = 1;
};

// Plays the levels in order, checks their goals and prints their lengths.
void playAndReport(const char* name, const std::vector<Case>& cases) {
    const auto start = std::chrono::steady_clock::now();
    long totalFrames = 0;
    std::printf("level harness (%s): level, game seconds to the victory screen, busiest frame (live nodes)\n", name);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        const Played played = play(c.level, c.heroLevel, c.hero);
        totalFrames += played.frames;
        std::printf(
            "  level %d: %.1f s, %.0fx real time (step alone), busiest frame %ld (%d), escaped %d, balloons %d\n",
            c.level, played.frames / 60.0, played.stepSeconds > 0.0 ? played.frames / 60.0 / played.stepSeconds : 0.0,
            played.busiestFrame, played.busiestLoad, played.escaped, played.balloons);
        EXPECT_TRUE(played.won);
        EXPECT_EQ(played.rescued, c.rescued);
        EXPECT_EQ(played.freed, c.freed);
        if (c.maxEscaped >= 0) {
            EXPECT_LE(played.escaped, c.maxEscaped);
        }
        EXPECT_GE(played.balloons, c.minBalloons);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("level harness (%s): %.1f game seconds in %.2f s of wall time, %.0f game seconds per wall second\n",
                name, totalFrames / 60.0, wall, totalFrames / 60.0 / wall);
}

TEST(LevelHarness, LevelsOneToNinePlayToTheirVictoryScreen) {
    playAndReport("levels 1-9",
                  {{1, 0, 0}, {2, 0, 2}, {4, 4, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 4, 0}, {9, 0, 2}});
}

TEST(LevelHarness, TheTutorialPlaysToItsVictoryScreen) {
    playAndReport("tutorial", {{99, 1, 1}});
}

// Level 11 collects its balloons (with a hero of level 10: a first-level
// hero's fire is too weak for the carriers' rows), 13 lets at most 4 enemies
// escape, 14 fills its four rescue rings (and frees its bird), 17's two
// captives leave.

TEST(LevelHarness, LevelsElevenToSeventeenPlayToTheirVictoryScreenMeetingTheirGoals) {
    playAndReport("levels 11-17",
                  {{11, 0, 0, -1, 30, 10}, {12, 0, 0}, {13, 0, 0, 4}, {14, 4, 1}, {15, 0, 0}, {16, 0, 0}, {17, 0, 2}});
}

// Levels 19 and 22 fill their four rescue rings and 29 its five, 21 lets at
// most 2 enemies escape, the three captives of 24 leave, 26 collects its
// balloons (with hero 6 of level 10: its carriers have almost twice the hit
// points of level 11's).
TEST(LevelHarness, LevelsNineteenToThirtyPlayToTheirVictoryScreenMeetingTheirGoals) {
    playAndReport("levels 19-30", {{19, 4, 0},
                                   {20, 0, 0},
                                   {21, 0, 0, 2},
                                   {22, 4, 0},
                                   {23, 0, 0},
                                   {24, 0, 3},
                                   {26, 0, 0, -1, 40, 10, 6},
                                   {27, 0, 0},
                                   {29, 5, 0},
                                   {30, 0, 0}});
}

// The hammer levels: the hammer button tapped whenever it shows; levels 3,
// 18 and 28 reach their score by the countdown, the bosses of 10 and 25 are
// beaten.
TEST(LevelHarness, TheHammerLevelsPlayToTheirVictoryScreen) {
    playAndReport("hammer levels", {{3, 0, 0}, {10, 0, 0}, {18, 0, 0}, {25, 0, 0}, {28, 0, 0}});
}

}  // namespace
