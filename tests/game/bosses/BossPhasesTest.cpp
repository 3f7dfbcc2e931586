// The boss's phases and side behaviours: kind 5's landing fire, jump series
// and ground phases, the roar, kind 6's cloud entry and its lines, and the
// last words that end with the boss leaving (also where a kind has no words
// for the level).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "BossBattle.h"

namespace {

using bosstest::BossBattle;
using engine::Vec2;
using Vantor::KolEnemyBulletBase;
using Vantor::Qom_boss;

TEST(BossKindFive, LandingFireByLevelAndMode) {
    struct Case {
        int level;
        int mode;
        size_t bullets;
    };
    const std::vector<Case> cases = {{1, 0, 1}, {1, 1, 0}, {5, 0, 3}, {5, 1, 4}, {5, 2, 0}, {5, -1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " mode " << c.mode);
        engine::test::Fixture fixture;
        BossBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(c.level));
        Qom_boss* boss = battle.spawn(5);
        boss->armature->setPosition(Vec2(200, 580));
        boss->cachedPosition = Vec2(200, 580);
        const int sounds = battle.soundsContaining("sfx_HitGround");
        boss->boss5Fire(c.mode);
        std::vector<KolEnemyBulletBase*> fired = battle.bulletsOf(boss->serial);
        ASSERT_EQ(fired.size(), c.bullets);
        EXPECT_EQ(battle.soundsContaining("sfx_HitGround"), sounds + (c.mode == 0 || c.mode == 1 ? 1 : 0));
        if (c.level == 1 && c.mode == 0) {
            EXPECT_EQ(fired[0]->getPosition(), Vec2(200, 570));
        }
        if (c.level == 5 && c.mode == 0) {
            const float xs[3] = {240, 200, 160};
            const float angles[3] = {-30, 0, 30};
            for (int i = 0; i < 3; ++i) {
                EXPECT_FLOAT_EQ(fired[i]->getPositionX(), xs[i]);
                EXPECT_FLOAT_EQ(fired[i]->getPositionY(), 570.0f);
                EXPECT_FLOAT_EQ(fired[i]->getRotation(), angles[i]);
            }
        }
    }
}

TEST(BossKindFive, AWideLandingAlwaysLeavesOneLaneFree) {
    engine::test::Fixture fixture;
    engine::seedRandom(11);
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(5));
    Qom_boss* boss = battle.spawn(5);
    boss->armature->setPosition(Vec2(300, 580));
    std::set<int> free;
    for (int landing = 0; landing < 12; ++landing) {
        const size_t before = battle.enemyBullets()->bullets.size();
        boss->boss5Fire(1);
        auto& list = battle.enemyBullets()->bullets;
        ASSERT_EQ(list.size(), before + 4);
        std::set<int> lanes;
        for (size_t i = before; i < list.size(); ++i) {
            // Centred on x 240 at the armature's y - 35 wherever the boss is.
            EXPECT_FLOAT_EQ(list.at(i)->getPositionY(), 545.0f);
            lanes.insert(static_cast<int>(std::lround((list.at(i)->getPositionX() - 40.0f) / 100.0f)));
        }
        ASSERT_EQ(lanes.size(), 4u);
        for (int lane = 0; lane < 5; ++lane)
            if (!lanes.count(lane)) free.insert(lane);
    }
    EXPECT_GT(free.size(), 1u);
}

TEST(BossKindFive, StandsJumpsThreeTimesWalksAndFiresAtEveryLanding) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(5));
    Qom_boss* boss = battle.spawnFighting(5);
    EXPECT_EQ(boss->boss5State, 2);
    std::vector<int> states = {2};
    int landings = 0;
    const int sounds = battle.soundsContaining("sfx_HitGround");
    std::set<float> facings;
    for (int frame = 0; frame < 60 * 40; ++frame) {
        fixture.step();
        if (boss->boss5State != states.back()) states.push_back(boss->boss5State);
        facings.insert(boss->facing);
        ASSERT_LE(boss->jumpCount, 3);
    }
    landings = battle.soundsContaining("sfx_HitGround") - sounds;
    // stand, stance-2 jumps, stand, walk, stance-1 jumps, walk, stand ...
    const std::vector<int> cycle = {2, 3, 2, 0, 1, 0};
    ASSERT_GE(states.size(), 7u);
    for (size_t i = 0; i < states.size(); ++i) EXPECT_EQ(states[i], cycle[i % 6]) << i;
    // Three landings per series.
    const int series =
        static_cast<int>(std::count(states.begin(), states.end(), 3) + std::count(states.begin(), states.end(), 1));
    EXPECT_GE(landings, 3 * (series - 1));
    EXPECT_LE(landings, 3 * series);
    for (float f : facings) EXPECT_TRUE(f == 1.0f || f == -1.0f) << f;
}

TEST(BossKindFive, OnlyKindFiveRoarsFirstAfterFiveSeconds) {
    for (int kind : {5, 1}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        engine::test::Fixture fixture;
        BossBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(5));
        battle.spawn(kind);
        fixture.step(298);
        EXPECT_EQ(battle.soundsContaining("sfx_MonkeyWow"), 0);
        fixture.step(4);
        EXPECT_EQ(battle.soundsContaining("sfx_MonkeyWow"), kind == 5 ? 1 : 0);
    }
}

TEST(BossLastWords, KindFiveTalksWhereItHasWordsAndLeavesEverywhere) {
    struct Case {
        int level;
        int firstPage;  // 0: no words
    };
    const std::vector<Case> cases = {{1, 1}, {5, 5}, {2, 0}, {4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        engine::test::Fixture fixture;
        BossBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(c.level));
        Qom_boss* boss = battle.spawnFighting(5);
        boss->retain();
        boss->hp = 0.0f;
        fixture.step();
        EXPECT_FALSE(boss->isAlive);
        // Death move 1 s + 2 s; the words take 5.2 s; the walk off 1 s.
        fixture.stepSeconds(3.2);
        if (c.firstPage > 0) {
            EXPECT_EQ(boss->dialogueLine, c.firstPage);
            ASSERT_TRUE(fixture.stepUntil([&]() { return !battle.listed(boss); }, 60 * 7));
            EXPECT_EQ(boss->dialogueLine, c.firstPage + 2);
        } else {
            // Nothing to say: it walks off at once instead of holding the level up.
            ASSERT_TRUE(fixture.stepUntil([&]() { return !battle.listed(boss); }, 90));
        }
        EXPECT_EQ(boss->getParent(), nullptr);
        boss->release();
    }
}

TEST(BossEntry, KilledDuringItsEntryNeverStartsFightingButStillLeaves) {
    // Kind 6 is killed while its cloud is still coming down: the cloud's
    // end must not start a dead boss's attacks.
    for (int kind : {1, 5, 6}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        engine::test::Fixture fixture;
        BossBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(6));
        Qom_boss* boss = battle.spawn(kind);
        boss->retain();
        fixture.step(30);
        boss->hp = 0.0f;
        fixture.step(60 * 3);
        EXPECT_FALSE(boss->isScheduled(schedule_selector(Qom_boss::fireNow)));
        EXPECT_FALSE(boss->isScheduled(schedule_selector(Qom_boss::setMoveLocus)));
        EXPECT_EQ(boss->fireFrame, 0);
        ASSERT_TRUE(fixture.stepUntil([&]() { return !battle.listed(boss); }, 60 * 15));
        boss->release();
    }
}

TEST(BossKindSix, ALineOpenAtTheDeathEndsWithTheBossLeavingAtOnce) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(99));
    Qom_boss* boss = battle.spawnFighting(6);
    boss->retain();
    ASSERT_TRUE(fixture.stepUntil([&]() { return boss->fireFrame == 10; }, 30));
    fixture.step(60);
    boss->hp = 0.0f;
    // The line closes 2.6 s after it opened; then 0.5 s + 1.5 s off screen,
    // well before the last words (2 s move + 2 s wait + 5.2 s) are over.
    ASSERT_TRUE(fixture.stepUntil([&]() { return !battle.listed(boss); }, 60 * 4));
    boss->release();
}

TEST(BossKindSix, EntersUnderTheCloudThenWandersAndResumesAfterItsLine) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(99));
    Qom_boss* boss = battle.spawnFighting(6);
    EXPECT_EQ(boss->moveState, 0);
    for (engine::Node* child : boss->getChildren()) {
        auto* a = dynamic_cast<engine::Armature*>(child);
        EXPECT_FALSE(a && a->getArmatureName() == "vekcloud") << "the cloud is gone once the fight starts";
    }
    // The line at frame 10 holds the boss; 2.6 s later it wanders again.
    ASSERT_TRUE(fixture.stepUntil([&]() { return boss->fireFrame == 10; }, 30));
    EXPECT_EQ(boss->moveState, -1);
    EXPECT_GE(boss->dialogueLine, 1);
    EXPECT_LE(boss->dialogueLine, 3);
    fixture.stepSeconds(2.5);
    EXPECT_EQ(boss->moveState, -1);
    ASSERT_TRUE(fixture.stepUntil([&]() { return boss->moveState == 0 || boss->armature->getActionByTag(600); }, 30));
}

}  // namespace
