// The boss's attack patterns: the volley timelines of each kind, counted on a
// boss that is called frame by frame outside the scene graph (so no move or
// landing interferes), and the hops, landings and summons of a boss fighting
// in a live battle.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "BossBattle.h"
#include "KolTools.h"

namespace {

using bosstest::BossBattle;
using engine::Vec2;
using Vantor::KolEnemyBulletBase;
using Vantor::Qom_boss;

// A boss outside the scene graph: it fires into the running battle's bullet
// layer only when called.
Qom_boss* detached(int kind, const Vec2& at = Vec2(200, 550)) {
    // The serial 77 marks this boss's bullets. No parent holds the boss, so it is retained here
    // and the caller must release it. Both positions are set by hand because no update runs to
    // copy one to the other.
    Qom_boss* boss = Qom_boss::create(kind, 77, 1);
    boss->retain();
    boss->cachedPosition = at;
    boss->armature->setPosition(at);
    return boss;
}

struct Volley {
    int pattern;  // firePattern when it was fired
    int frame;    // fireFrame when it was fired
    int count;
};

// Calls fireNow `calls` times and lists every call that fired.
std::vector<Volley> timeline(BossBattle& battle, Qom_boss* boss, int calls) {
    std::vector<Volley> out;
    for (int i = 0; i < calls; ++i) {
        // The battle is not stepped between calls, so no bullet leaves the list and the growth in
        // size is exactly what this call fired.
        const size_t before = battle.enemyBullets()->bullets.size();
        // Read before the call, because the call that ends a pattern already switches to the next.
        // The frame is read afterwards, since a call counts up before it fires: from frame 1 it
        // fires as frame 2.
        const int pattern = boss->firePattern;
        boss->fireNow(0);
        const size_t after = battle.enemyBullets()->bullets.size();
        if (after != before) out.push_back({pattern, boss->fireFrame, static_cast<int>(after - before)});
    }
    return out;
}

// New bullets are added at the end, so the last n are the latest volley. At least n bullets must
// be listed, because the start index is an unsigned difference.
std::vector<KolEnemyBulletBase*> last(BossBattle& battle, size_t n) {
    auto& list = battle.enemyBullets()->bullets;
    std::vector<KolEnemyBulletBase*> out;
    for (size_t i = list.size() - n; i < list.size(); ++i) out.push_back(list.at(i));
    return out;
}

TEST(BossFire, KindsOneAndSevenRunRowsThenDoubleRingsOverSixHundredFiftyFrames) {
    for (int kind : {1, 7}) {
        SCOPED_TRACE(testing::Message() << "kind " << kind);
        engine::test::Fixture fixture;
        BossBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(30));
        Qom_boss* boss = detached(kind);
        // Two full rounds of 650 calls. Each round has two volleys in pattern 0 and four in
        // pattern 1, so twelve in all, and the second must repeat the first.
        const std::vector<Volley> got = timeline(battle, boss, 650 * 2);
        const std::vector<std::vector<int>> expected = {{0, 2, 4},  {0, 152, 4}, {1, 2, 6},
                                                        {1, 30, 6}, {1, 152, 6}, {1, 180, 6}};
        ASSERT_EQ(got.size(), 12u);
        for (size_t i = 0; i < got.size(); ++i) {
            const auto& e = expected[i % 6];
            EXPECT_EQ(got[i].pattern, e[0]) << i;
            EXPECT_EQ(got[i].frame, e[1]) << i;
            EXPECT_EQ(got[i].count, e[2]) << i;
        }
        // After a whole number of rounds the boss stands where it started. One frame too many or
        // too few in a pattern would leave fireFrame away from 0.
        EXPECT_EQ(boss->firePattern, 0);
        EXPECT_EQ(boss->fireFrame, 0);
        boss->release();
    }
}

TEST(BossFire, KindOneRowIsFourOfFiveLanesCentredOnTheScreen) {
    engine::test::Fixture fixture;
    // The lane left open is random; a fixed seed makes the test give the same rows on each run.
    engine::seedRandom(5);
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(30));
    std::set<int> gaps;
    // The boss stands once left and once right of the middle. The lanes must be the same both
    // times, as the row belongs to the screen and not to the boss.
    for (float bossX : {130.0f, 350.0f}) {
        Qom_boss* boss = detached(1, Vec2(bossX, 560));
        for (int volley = 0; volley < 6; ++volley) {
            // Going back to frame 1 makes the next call reach frame 2, where the row is fired,
            // without running through the rest of the pattern.
            boss->fireFrame = 1;
            boss->firePattern = 0;
            boss->fireNow(0);
            std::vector<KolEnemyBulletBase*> row = last(battle, 4);
            std::set<int> lanes;
            for (KolEnemyBulletBase* b : row) {
                // The row starts 50 below the boss: 560 - 50 = 510.
                EXPECT_FLOAT_EQ(b->getPositionY(), 510.0f);
                EXPECT_FLOAT_EQ(b->getRotation(), 0.0f);
                EXPECT_EQ(b->ownerSerial, 77);
                // The lanes lie at 80, 160, 240, 320 and 400, so x = 240 gives (240 - 80) / 80 =
                // lane 2, the middle of the screen. Rounding absorbs float errors.
                lanes.insert(static_cast<int>(std::lround((b->getPositionX() - 80.0f) / 80.0f)));
            }
            ASSERT_EQ(lanes.size(), 4u);
            for (int lane = 0; lane < 5; ++lane)
                if (!lanes.count(lane)) gaps.insert(lane);
        }
        boss->release();
    }
    // Over the twelve rows at least two different lanes must have stayed open; a fixed gap would
    // leave the set with one entry.
    EXPECT_GT(gaps.size(), 1u);
}

TEST(BossFire, KindTwoAimsFourBonesAtTheHeroAndHoldsStillForItsHops) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(20));
    Qom_boss* boss = detached(2, Vec2(240, 550));
    // The hero is placed before the calls, because the volleys are aimed at where it stands.
    battle.parkHero(Vec2(100, 100));
    // One call short of the end of the pattern, so that the switch can be checked on its own with
    // the 350th call below.
    std::vector<Volley> got = timeline(battle, boss, 349);
    ASSERT_EQ(got.size(), 4u);
    const int frames[4] = {52, 70, 202, 220};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i].frame, frames[i]);
    // The expected angle is taken between the hero and the boss and turned by 90 degrees to give
    // the bullet's rotation. The last bullet must carry the same value as the boss's aim.
    const float aimed = Vantor::KolTools::getAngle(Vec2(100, 100), Vec2(240, 550)) - 90.0f;
    EXPECT_FLOAT_EQ(boss->aimAngle, aimed);
    EXPECT_FLOAT_EQ(battle.enemyBullets()->bullets.back()->getRotation(), aimed);
    boss->fireNow(0);
    EXPECT_EQ(boss->firePattern, 1);
    // The sway has to stop before the hops of pattern 1, or two movements would pull at the boss
    // together.
    EXPECT_EQ(boss->moveState, -1);
    boss->release();
}

TEST(BossFire, KindFourStagesFollowHitPointsOneStepPerCall) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(15));
    Qom_boss* boss = detached(4);
    // Pattern 1 and frame 40 are chosen so that both can be told from a fresh start: the stage
    // change has to clear the frame and keep the pattern.
    boss->firePattern = 1;
    boss->fireFrame = 40;
    boss->hp = boss->fullHp * 0.2f;  // past all three thresholds at once
    const engine::Size sizes[4] = {{100, 140}, {100, 144}, {110, 140}, {144, 140}};
    // Although the hit points already call for stage 3, each call goes up one stage, takes that
    // stage's box and restarts the frame count.
    for (int call = 1; call <= 3; ++call) {
        boss->fireNow(0);
        EXPECT_EQ(boss->boss4State, call);
        EXPECT_EQ(boss->fireFrame, 0);
        EXPECT_EQ(boss->firePattern, 1);  // kept
        EXPECT_EQ(boss->hitSize.width, sizes[call].width);
        EXPECT_EQ(boss->hitSize.height, sizes[call].height);
    }
    // With the last stage reached, the fourth call is an ordinary one again and the frame goes
    // from 0 to 1.
    boss->fireNow(0);
    EXPECT_EQ(boss->boss4State, 3);
    EXPECT_EQ(boss->fireFrame, 1);
    boss->release();
}

TEST(BossFire, KindFourStageVolleysByStage) {
    struct Case {
        int stage;
        int calls;
        std::vector<std::vector<int>> volleys;  // frame, count
    };
    // Stage 0 fires every 90 frames. The later stages repeat their group 180 frames on: stage 3
    // fires at 32, 37, 42 and 47, then from 212 again, which makes 8 x 3 = 24 bullets.
    const std::vector<Case> cases = {
        {0, 200, {{89, 5}, {179, 5}}},
        {1, 250, {{30, 3}, {210, 3}}},
        {2, 250, {{30, 5}, {50, 5}, {210, 5}, {230, 5}}},
        {3, 250, {{32, 3}, {37, 3}, {42, 3}, {47, 3}, {212, 3}, {217, 3}, {222, 3}, {227, 3}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage);
        engine::test::Fixture fixture;
        BossBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(15));
        Qom_boss* boss = detached(4);
        boss->boss4State = c.stage;
        boss->hp = boss->fullHp;
        // The hit points must fit the stage set above, otherwise the first call would change the
        // stage and restart the frames. Stage 1 gets 75 % less one point, stage 2 gets 50 % less
        // one; stage 3 is set to a single point below.
        if (c.stage > 0) boss->hp = boss->fullHp * (1.0f - 0.25f * c.stage) - 1.0f;
        if (c.stage == 3) boss->hp = 1.0f;
        const std::vector<Volley> got = timeline(battle, boss, c.calls);
        ASSERT_EQ(got.size(), c.volleys.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].frame, c.volleys[i][0]) << i;
            EXPECT_EQ(got[i].count, c.volleys[i][1]) << i;
        }
        if (c.stage == 0) {
            // The aim of stage 0 is drawn at random, so only its form can be checked: a whole
            // number of degrees from 0 to 360.
            EXPECT_EQ(boss->aimAngle, std::floor(boss->aimAngle));
            EXPECT_GE(boss->aimAngle, 0.0f);
            EXPECT_LE(boss->aimAngle, 360.0f);
        }
        if (c.stage >= 1) {
            EXPECT_EQ(boss->firePattern, 1);  // switched at 250
        }
        boss->release();
    }
}

TEST(BossFire, KindThreeNeverRedrawsThePatternJustFinished) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(5));
    Qom_boss* boss = battle.spawnFighting(3);
    // The fight opens with pattern 0, so the list starts with it.
    std::vector<int> order = {0};
    // At most 3600 steps, a minute of battle, and fewer once seven entries are collected.
    for (int frame = 0; frame < 60 * 60 && order.size() < 7; ++frame) {
        fixture.step();
        // An entry is added when the pattern changes. Values below 0 are no patterns and are
        // passed over.
        if (boss->firePattern >= 0 && boss->firePattern != order.back()) order.push_back(boss->firePattern);
        // On the first frame of a newly drawn pattern the boss must be standing still. The opening
        // pattern is left out by the size check.
        if (boss->firePattern >= 0 && boss->fireFrame == 1 && order.size() > 1) {
            EXPECT_EQ(boss->moveState, -1);
        }
    }
    ASSERT_GE(order.size(), 4u);
    EXPECT_NE(order[1], 0);
}

TEST(BossFire, KindThreeTurningRingTurnsTenDegreesPerVolleyWithoutReaiming) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(5));
    Qom_boss* boss = detached(3, Vec2(200, 500));
    battle.parkHero(Vec2(40, 60));
    boss->firePattern = 2;
    boss->fireFrame = 1;  // past the start of the dash
    boss->trailFire = true;
    // Seven degrees is a start that aiming would hardly produce. Two volleys of ten make 27, while
    // a new aim at the hero would replace the value.
    boss->aimAngle = 7.0f;
    const std::vector<Volley> got = timeline(battle, boss, 68);
    ASSERT_EQ(got.size(), 2u);  // frames 10 and 40 (the calls reach frames 2 to 69)
    EXPECT_EQ(got[0].frame, 10);
    EXPECT_EQ(got[1].frame, 40);
    EXPECT_FLOAT_EQ(boss->aimAngle, 27.0f);
    // The ring has six bullets 60 degrees apart, so they point to 27, 87 and on to 327.
    std::vector<KolEnemyBulletBase*> ring = last(battle, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(ring[i]->getRotation(), 27.0f + 60.0f * i);
        // All six leave from one point, 77 to the right of the boss and 65 above it.
        EXPECT_EQ(ring[i]->getPosition(), Vec2(277, 565));
    }
    boss->release();
}

TEST(BossFire, AHopLandsWithTheFanChosenWhenItStarted) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(15));
    // A live boss is needed here, because the hop and its landing run with the battle's steps.
    Qom_boss* boss = battle.spawnFighting(4);
    boss->hp = boss->fullHp * 0.4f;  // stage 2 by hit points
    // Stage and hit points are set together: 40 % lies between the limits of 50 % and 25 %.
    // Otherwise the next call would be spent on a stage change and the hop would not start.
    boss->boss4State = 2;
    boss->firePattern = 1;
    boss->fireFrame = 1;  // the small hop starts with the next call
    fixture.step();
    ASSERT_EQ(boss->fireFrame, 2);
    // A change of stage in mid-air does not change the landing.
    boss->hp = boss->fullHp * 0.1f;
    const size_t before = battle.enemyBullets()->bullets.size();
    ASSERT_TRUE(fixture.stepUntil([&]() { return battle.enemyBullets()->bullets.size() > before; }, 40));
    // The stage did change during the hop, yet the landing must still fire stage 2's fan of two.
    EXPECT_EQ(boss->boss4State, 3);
    ASSERT_EQ(battle.enemyBullets()->bullets.size(), before + 2);
    std::vector<KolEnemyBulletBase*> fan = last(battle, 2);
    EXPECT_FLOAT_EQ(fan[0]->getRotation(), -15.0f);
    EXPECT_FLOAT_EQ(fan[1]->getRotation(), 15.0f);
    // The bullets cross over: the one turned to -15 starts 40 to the right of the one turned to
    // +15.
    EXPECT_NEAR(fan[0]->getPositionX() - fan[1]->getPositionX(), 40.0f, 1e-3);
}

TEST(BossFire, KindTwoLandingFiresItsFanFromWhereItLanded) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(20));
    Qom_boss* boss = battle.spawnFighting(2);
    boss->firePattern = 1;
    boss->fireFrame = 1;  // the small hop starts with the next call
    const size_t before = battle.enemyBullets()->bullets.size();
    // Taken before the hop, so that the last check can ask for exactly one more ground sound for
    // one landing.
    const int shakesBefore = battle.soundsContaining("sfx_HitGround");
    ASSERT_TRUE(fixture.stepUntil([&]() { return battle.enemyBullets()->bullets.size() > before; }, 60));
    std::vector<KolEnemyBulletBase*> fan = last(battle, 3);
    // The fan is centred on -15 degrees with 30 between its bullets, and its starting points lie
    // 40 apart from right to left.
    const float angles[3] = {-45.0f, -15.0f, 15.0f};
    const float dx[3] = {40.0f, 0.0f, -40.0f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(fan[i]->getRotation(), angles[i]);
        EXPECT_NEAR(fan[i]->getPositionX() - fan[1]->getPositionX(), dx[i], 1e-3);
        // The landing fires from the position of the update before it.
        EXPECT_NEAR(fan[i]->getPositionY(), boss->cachedPosition.y - 100.0f, 10.0f);
    }
    EXPECT_EQ(battle.soundsContaining("sfx_HitGround"), shakesBefore + 1);
}

TEST(BossFire, KindSixHopsSummonRowsOfSmallEnemies) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(99));
    Qom_boss* boss = battle.spawnFighting(6);
    // Each enemy made takes the next serial, so the counter tells how many were summoned. It is
    // read after the boss has its own serial, and the level's waves are held, so the growth is the
    // boss's doing.
    const int start = battle.director()->serialCounter;
    // Pattern 0: three at the landing of the hop of frame 30.
    ASSERT_TRUE(fixture.stepUntil([&]() { return battle.director()->serialCounter > start; }, 120));
    EXPECT_EQ(battle.director()->serialCounter, start + 3);
    EXPECT_EQ(boss->moveState, -1);  // stands still while its line shows
    // Pattern 1: five at each of its two hops.
    boss->firePattern = 1;
    // Starting the pattern from its first frame lets the 150 steps below cover both hops, 2 x 5 =
    // 10 enemies.
    boss->fireFrame = 0;
    const int mid = battle.director()->serialCounter;
    fixture.step(150);
    EXPECT_EQ(battle.director()->serialCounter, mid + 10);
}

}  // namespace
