// The director's spawns and hazards: serial numbers counted over every spawn,
// elites and bosses at z 1 with the boss music each time, unknown categories
// spawning nothing, and the hazards' layers, sounds and aim.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "battle/enemies/QOM_jingYing.h"
#include "battle/enemies/Qom_boss.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "battle/weapons/QOM_props.h"

namespace {

// Every test begins in the fight of a level 1 battle and calls the director's spawn methods by
// hand, then reads its enemies, the prop managers and the recorded sounds.
class SpawnTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    Vantor::KolGameScene* battle = nullptr;
    Vantor::KolEnemyManager* director = nullptr;

    void SetUp() override {
        battletest::BattleSetup setup;
        setup.level = 1;
        battletest::startBattle(fixture, setup);
        // A fatal failure here makes gtest skip the test body, so the tests can use battle and
        // director without checking them.
        ASSERT_TRUE(battletest::stepToFight(fixture));
        battle = Vantor::KolGameScene::getInstance();
        director = battle->enemyManager;
    }
    // Counts over the whole event log of the fixture, by a piece of the file name. A test
    // therefore takes the difference from an earlier count, or relies on none having been played
    // yet.
    int soundsWith(const std::string& fragment) const {
        int n = 0;
        for (const std::string& s : battletest::eventDetails(fixture, "sound"))
            if (s.find(fragment) != std::string::npos) ++n;
        return n;
    }
};

TEST_F(SpawnTest, EliteAndBossTakeTheSerialAndSitAtZOne) {
    director->QOM_createBoss(1, 1, 0);
    ASSERT_EQ(director->enemies.size(), 1u);
    auto* elite = dynamic_cast<Vantor::QOM_jingYing*>(director->enemies.at(0));
    ASSERT_NE(elite, nullptr);
    // The counter is read after the spawn, so the serial has to be the raised value, not the one
    // from before the call.
    EXPECT_EQ(elite->serial, director->serialCounter);
    EXPECT_EQ(elite->getParent(), director);
    EXPECT_EQ(elite->getLocalZOrder(), 1);

    director->QOM_createBoss(2, 1, 0);
    ASSERT_EQ(director->enemies.size(), 2u);
    auto* boss = dynamic_cast<Vantor::Qom_boss*>(director->enemies.at(1));
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->serial, director->serialCounter);
    EXPECT_EQ(boss->getLocalZOrder(), 1);
}

TEST_F(SpawnTest, EveryBossStartsTheBossMusicAgain) {
    const int before = soundsWith("BGM_boss.mp3");
    director->QOM_createBoss(2, 1, 0);
    director->QOM_createBoss(2, 2, 0);
    EXPECT_EQ(soundsWith("BGM_boss.mp3") - before, 2);
    director->QOM_createBoss(1, 1, 0);
    EXPECT_EQ(soundsWith("BGM_boss.mp3") - before, 2);  // an elite brings no music
}

TEST_F(SpawnTest, SerialsCountSpawnsThatCarryNone) {
    // With the counter at n, the first spawn takes it to n + 1 without storing it anywhere, and
    // the elite gets n + 2. Numbering by the size of the enemies list would fail here.
    const int start = director->serialCounter;
    director->QOM_createNiaoLong(0);  // counted, no serial
    director->QOM_createBoss(1, 2, 0);
    ASSERT_FALSE(director->enemies.empty());
    EXPECT_EQ(director->enemies.back()->serial, start + 2);
}

TEST_F(SpawnTest, UnknownCategoriesAndKindsSpawnNothing) {
    struct Case {
        int category;
        int kind;
    } cases[] = {{0, 1}, {3, 1}, {-1, 1}, {2, 0}, {2, 8}};
    // The first three cases have a category other than 1 and 2; the last two keep the boss
    // category 2 and go wrong in the kind, 0 and 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.category << "/" << c.kind);
        const size_t children = director->getChildrenCount();
        director->QOM_createBoss(c.category, c.kind, 0);
        EXPECT_TRUE(director->enemies.empty());
        // The child count catches a node that was added to the director but left out of its
        // enemies list.
        EXPECT_EQ(director->getChildrenCount(), children);
    }
}

TEST_F(SpawnTest, HazardsGoToTheirLayers) {
    struct Case {
        int kind;
        bool obstacleLayer;
        bool propLayer;
    } cases[] = {{1, true, false}, {2, false, true},  {3, true, false},
                 {4, true, false}, {0, false, false}, {5, false, false}};
    // Kinds 1, 3 and 4 add to the obstacle manager, kind 2 to the prop manager, and 0 and 5 to
    // neither. Both managers are compared for every kind, so a hazard in the wrong one fails
    // twice.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const size_t obstacles = battle->obstaclePropManager->props.size();
        const size_t props = battle->propManager->props.size();
        director->QOM_ZhangAi(c.kind, engine::Vec2(100, 0));
        EXPECT_EQ(battle->obstaclePropManager->props.size() > obstacles, c.obstacleLayer);
        EXPECT_EQ(battle->propManager->props.size() > props, c.propLayer);
    }
}

TEST_F(SpawnTest, WarnedMissileAimsAtItsPointOrTheHeroAndSoundsTwice) {
    // The hero's x, 333, differs from the 120 passed in, so launchX tells which was used: kind 3
    // keeps the given point, kind 4 takes the hero's.
    battle->playerLayer->heroPosition = engine::Vec2(333, 150);
    director->QOM_ZhangAi(3, engine::Vec2(120, 0));
    director->QOM_ZhangAi(4, engine::Vec2(120, 0));
    auto& props = battle->obstaclePropManager->props;
    ASSERT_GE(props.size(), 2u);
    // Counted from the end, as the new missiles are the last two in the order of the calls,
    // whatever the list held before.
    auto* first = dynamic_cast<Vantor::QOM_props*>(props.at(props.size() - 2));
    auto* second = dynamic_cast<Vantor::QOM_props*>(props.at(props.size() - 1));
    ASSERT_TRUE(first && second);
    EXPECT_FLOAT_EQ(first->launchX, 120.0f);
    EXPECT_FLOAT_EQ(second->launchX, 333.0f);
    EXPECT_EQ(soundsWith("sfx_daoDanTips.ogg"), 2);
    // The warning sounds during the call itself; the flight sound of both missiles must fall after
    // frame 110 and by frame 125.
    fixture.step(110);
    EXPECT_EQ(soundsWith("sfx_daoDanFly.mp3"), 0);
    fixture.step(15);
    EXPECT_EQ(soundsWith("sfx_daoDanFly.mp3"), 2);
}

}  // namespace
