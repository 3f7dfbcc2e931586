// The level harness: levels 1, 2 and 4 to 9 played headless from the first
// wave to the victory screen by the pilot of LevelPilot.h (a hero that
// cannot be hurt and whose shots hit). Prints each level's length in game
// seconds, the run's wall time and its game seconds per wall second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include "BattleFixture.h"
#include "LevelPilot.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"

namespace {

struct Played {
    bool won = false;
    long frames = 0;  // from the battle's opening to the victory screen
    int rescued = 0;  // rescue rings filled
    int freed = 0;    // captives freed
    int busiestLoad = 0;
    long busiestFrame = 0;
};

Played play(int level) {
    engine::test::Fixture fixture;
    battletest::BattleSetup setup;
    setup.level = level;
    battletest::startBattle(fixture, setup);
    battletest::LevelPilot pilot;
    Played played;
    // Twenty game minutes at most.
    for (long frame = 0; frame < 20 * 60 * 60; ++frame) {
        pilot.beforeFrame();
        fixture.step();
        ++played.frames;
        if (fixture.findByType<NewShiBaiLayer>()) break;
        if (battletest::screenName(fixture) == "NewShengLiLayer") {
            played.won = true;
            break;
        }
        if (Vantor::KolGameScene::getInstance()) {
            played.rescued = RWMB_numOfCuiHun;
            played.freed = RWMB_numOfHelp;
        }
    }
    played.busiestLoad = pilot.busiestLoad;
    played.busiestFrame = pilot.busiestFrame;
    return played;
}

TEST(LevelHarness, LevelsOneToNinePlayToTheirVictoryScreen) {
    struct Case {
        int level;
        int rescued;
        int freed;
    } cases[] = {{1, 0, 0}, {2, 0, 2}, {4, 4, 0}, {5, 0, 0}, {6, 0, 0}, {7, 0, 0}, {8, 4, 0}, {9, 0, 2}};
    const auto start = std::chrono::steady_clock::now();
    long totalFrames = 0;
    std::printf("level harness: level, game seconds to the victory screen, busiest frame (live nodes)\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        const Played played = play(c.level);
        totalFrames += played.frames;
        std::printf("  level %d: %.1f s, busiest frame %ld (%d)\n", c.level, played.frames / 60.0, played.busiestFrame,
                    played.busiestLoad);
        EXPECT_TRUE(played.won);
        EXPECT_EQ(played.rescued, c.rescued);
        EXPECT_EQ(played.freed, c.freed);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("level harness: %.1f game seconds in %.2f s of wall time, %.0f game seconds per wall second\n",
                totalFrames / 60.0, wall, totalFrames / 60.0 / wall);
}

}  // namespace
