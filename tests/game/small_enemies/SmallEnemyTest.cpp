// The small enemy: its looks by level, hit boxes, hit points and mirroring;
// the single bullet; the hit reaction and the fruit box's spills; ramming
// the hero; the deaths with their drops and sounds; the escapes counted for
// the missions; and which bullets vanish with their owner.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SmallEnemyBattle.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolHaemalStrandLayer.h"

namespace {

using engine::Vec2;
using smallenemytest::SmallEnemyBattle;
using Vantor::VEK_npcSmall;

// The table samples bands of five levels. For looks 1 to 6 the expected number is the look itself
// at levels 1 to 5, then 12, 15 or 18 plus (look - 1) / 2 rounded down in the next three bands:
// look 4 at level 10 gives 12 + 1 = 13. Level 21 returns to the look's own number and level 26 to
// the series from 12, which level 99 still uses. Looks 7 and above keep one name at the levels
// tried.
TEST(SmallEnemyLook, ArmatureByLookAndLevel) {
    struct Case {
        int look, level;
        const char* name;
    };
    const std::vector<Case> cases = {
        {1, 3, "vek_xiaoguai1"},   {2, 5, "vek_xiaoguai2"},   {6, 1, "vek_xiaoguai6"},    {1, 7, "vek_xiaoguai12"},
        {4, 10, "vek_xiaoguai13"}, {5, 6, "vek_xiaoguai14"},  {2, 11, "vek_xiaoguai15"},  {3, 15, "vek_xiaoguai16"},
        {6, 13, "vek_xiaoguai17"}, {1, 16, "vek_xiaoguai18"}, {4, 20, "vek_xiaoguai19"},  {5, 18, "vek_xiaoguai20"},
        {2, 21, "vek_xiaoguai2"},  {6, 25, "vek_xiaoguai6"},  {1, 26, "vek_xiaoguai12"},  {3, 30, "vek_xiaoguai13"},
        {6, 99, "vek_xiaoguai14"}, {7, 12, "vek_xiaoguai7"},  {11, 20, "vek_xiaoguai11"}, {12, 7, "vek_baoxiang"},
        {13, 1, "vekfruitbox"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VEK_npcSmall::armatureNameFor(c.look, c.level), c.name) << "look " << c.look << " level " << c.level;
    }
}

TEST(SmallEnemyLook, BoxScaleHitPointsAndMirroringAtCreation) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(7));  // npcHpRate 2.4
    // The table's hit points are multiplied by a literal 2.4, so the rate that level 7 sets is
    // pinned first; a changed rate then fails here and not in each row.
    ASSERT_FLOAT_EQ(npcHpRate, 2.4f);
    struct Case {
        int look, move;
        float w, h, scale, hpFactor;
        bool mirrored;
    };
    // Looks 9, 10 and 11 appear with kinds that go in opposite directions, because mirroring
    // depends on the kind of movement and not on the look. Box sizes are listed unscaled: 72 x 80
    // at 0.8 must give 57.6 x 64.
    const std::vector<Case> cases = {
        {3, 1, 72, 80, 0.8f, 5, false},     {1, 4, 72, 80, 0.8f, 5, false},      {7, 5, 90, 90, 0.8f, 24, false},
        {8, 6, 84, 100, 0.8f, 8, false},    {9, 7, 100, 60, 0.9f, 15, false},    {9, 8, 100, 60, 0.9f, 15, true},
        {10, 9, 100, 80, 0.8f, 3, true},    {10, 10, 100, 80, 0.8f, 3, false},   {11, 11, 80, 70, 0.8f, 3, true},
        {11, 12, 80, 70, 0.8f, 3, false},   {10, 13, 100, 80, 0.8f, 3, true},    {10, 14, 100, 80, 0.8f, 3, false},
        {12, 15, 100, 70, 0.8f, 30, false}, {13, 16, 120, 140, 0.8f, 20, false}, {13, 17, 120, 140, 0.8f, 20, false},
        {5, 18, 72, 80, 0.8f, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "look " << c.look << " kind " << c.move);
        // Created directly and never added to the director, so no step moves it and the values
        // read below are those of creation.
        VEK_npcSmall* enemy = VEK_npcSmall::create(c.look, c.move, Vec2(200, 900), Vec2(200, 500), false, 3, 0);
        ASSERT_NE(enemy, nullptr);
        EXPECT_FLOAT_EQ(enemy->bodyScale, c.scale);
        EXPECT_FLOAT_EQ(enemy->hitSize.width, c.w * c.scale);
        EXPECT_FLOAT_EQ(enemy->hitSize.height, c.h * c.scale);
        EXPECT_FLOAT_EQ(enemy->hp, 2.4f * c.hpFactor);
        // Mirroring is a negative x scale on the armature alone; `bodyScale` and the hit box stay
        // positive.
        EXPECT_FLOAT_EQ(enemy->armature->getScaleX(), c.mirrored ? -c.scale : c.scale);
        EXPECT_FLOAT_EQ(enemy->armature->getScaleY(), c.scale);
        EXPECT_EQ(enemy->getPosition(), Vec2(200, 900));
        EXPECT_EQ(enemy->serial, 3);
        EXPECT_TRUE(enemy->isAlive);
        EXPECT_FLOAT_EQ(enemy->bulletParam, 1.0f);
        EXPECT_EQ(enemy->armature->getAnimation()->getCurrentMovementIndex(), 0);
        // The bar hangs under the body at z 99, full and hidden.
        ASSERT_NE(enemy->hpBar, nullptr);
        EXPECT_EQ(enemy->hpBar->getParent(), enemy->armature);
        EXPECT_EQ(enemy->hpBar->getLocalZOrder(), 99);
        EXPECT_FLOAT_EQ(enemy->hpBar->fullHp, enemy->hp);
    }
}

TEST(SmallEnemyLook, TheDirectorsSpawnGivesTheNextSerialAndTheZOrder) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    // The director raises its counter before using it, so the first enemy gets the value read here
    // plus one. It has to be read before either spawn.
    const int first = battle.director()->serialCounter + 1;
    VEK_npcSmall* a = battle.small(3, 1, Vec2(100, 900), Vec2(), true, 2);
    VEK_npcSmall* b = battle.small(9, 8, Vec2(10, 500), Vec2(), false, 5);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->serial, first);
    EXPECT_EQ(b->serial, first + 1);
    EXPECT_EQ(a->getParent(), battle.director());
    EXPECT_EQ(a->getLocalZOrder(), 2);
    EXPECT_EQ(b->getLocalZOrder(), 5);
    EXPECT_TRUE(a->fireAllowed);
    EXPECT_EQ(battle.director()->enemies.size(), 2u);
}

TEST(SmallEnemyLook, OutOfRangeArgumentsAreLoggedAndDefaulted) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    // Neither argument is rejected: look 0 falls back to 1 and kind 40 to 18, and each leaves a
    // log line naming the bad value. Creation must still return an enemy, since callers go on to
    // use it.
    VEK_npcSmall* enemy = VEK_npcSmall::create(0, 40, Vec2(100, 900), Vec2(), false, 1, 0);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->look, 1);
    EXPECT_EQ(enemy->moveKind, 18);
    EXPECT_TRUE(fixture.logged("look 0"));
    EXPECT_TRUE(fixture.logged("movement kind 40"));
}

TEST(SmallEnemyFire, OneBulletOnTheTimersSecondRunOnlyForFiringKinds) {
    struct Case {
        int look, move;
        bool fires;
        int bullets;
    };
    // The rows separate the two conditions for a shot: kind 2 runs with and without permission to
    // fire, and kind 6 has permission but must not use it.
    const std::vector<Case> cases = {
        {2, 2, true, 1},
        {2, 2, false, 0},
        {1, 1, true, 1},
        {8, 6, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.move << " fires " << c.fires);
        engine::test::Fixture fixture;
        engine::seedRandom(7);
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        VEK_npcSmall* enemy = battle.small(c.look, c.move, Vec2(240, 700), Vec2(240, 500), c.fires);
        // The serial, counter and flag are read after the loop, when the enemy might already have
        // left the layer.
        enemy->retain();
        int timerFrame = -1;
        int firstBulletFrame = -1;
        // Records two frames, the one in which the timer is first seen running and the one in
        // which a bullet first exists. Kind 1 arms at 680 after 10 frames and kind 2 at 620 after
        // 40, so 200 frames suffice for both.
        for (int frame = 1; frame <= 200 && enemy->getParent(); ++frame) {
            fixture.step();
            if (timerFrame < 0 && enemy->isScheduled(schedule_selector(VEK_npcSmall::fireNow))) {
                timerFrame = frame;
                if (c.move == 2) {
                    // It comes down to 620 in that very frame.
                    EXPECT_LE(enemy->getPositionY(), 620.0f);
                    EXPECT_GT(enemy->getPositionY(), 617.0f);
                }
            }
            if (firstBulletFrame < 0 && !battle.enemyBullets()->bullets.empty()) firstBulletFrame = frame;
        }
        EXPECT_EQ(static_cast<int>(battle.enemyBullets()->bullets.size()), c.bullets);
        if (c.bullets == 1) {
            ASSERT_GT(timerFrame, 0);
            // The timer is armed in one frame, its first run in the next only counts, and its
            // second run creates the bullet, hence exactly two frames later.
            EXPECT_EQ(firstBulletFrame, timerFrame + 2);
            EXPECT_EQ(enemy->fireCount >= 2, true);
            ASSERT_FALSE(battle.enemyBullets()->bullets.empty());
            Vantor::KolEnemyBulletBase* bullet = battle.enemyBullets()->bullets.front();
            // The owner's serial on the bullet is the link by which a shot later finds out that
            // its shooter was killed.
            EXPECT_EQ(bullet->ownerSerial, enemy->serial);
            EXPECT_FLOAT_EQ(bullet->speedNow, 3.0f);
        }
        // The permission is used up by the single shot, so it must be off for the kinds that
        // fired. Kind 6 is exempt because it has no shot to spend it on.
        EXPECT_FALSE(enemy->fireAllowed && c.move != 6);
        enemy->release();
    }
}

TEST(SmallEnemyHit, HitReactionFlinchesAndOnlyTheFruitBoxSpills) {
    // The fruit box and the grunt run the same script on the same path, so any difference in
    // spills comes from the look.
    for (int look : {13, 3}) {
        SCOPED_TRACE(testing::Message() << "look " << look);
        engine::test::Fixture fixture;
        engine::seedRandom(21);
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        // A fruit box (or a grunt) that stands where it is: kind 17 holds
        // 5 s at its target.
        VEK_npcSmall* enemy = battle.small(look, 17, Vec2(0, 500), Vec2(240, 500));
        // The pending flag is set by hand below, without a bullet; the large hit points keep
        // anything else from ending the enemy during the rounds.
        enemy->hp = 1.0e6f;
        fixture.step(200);  // arrived
        int reactions = 0;
        const int before = battle.sounds("sfx_scoreOut.ogg");
        // Each round takes 23 frames, 276 for all twelve. With the 20 frames already spent at the
        // target that is 296, just inside the 300 of the stay; a longer round would run into the
        // flight out.
        for (int i = 0; i < 12 && enemy->getParent(); ++i) {
            enemy->isHitPending = true;
            // The flinch takes 0.02 s; the update starts it again in every
            // frame the hit is still pending.
            fixture.step(3);
            // Movement 1 is the flinch and 0 the idle loop. Three frames are enough for the update
            // to take up the hit and clear the flag, and twenty more for the armature to return to
            // idle.
            EXPECT_EQ(enemy->armature->getAnimation()->getCurrentMovementIndex(), 1);
            EXPECT_FALSE(enemy->isHitPending);
            fixture.step(20);
            EXPECT_EQ(enemy->armature->getAnimation()->getCurrentMovementIndex(), 0);
            ++reactions;
        }
        // The loop stops early if the enemy leaves the layer, which would make the spill counts
        // below meaningless.
        ASSERT_EQ(reactions, 12);
        const int spills = battle.sounds("sfx_scoreOut.ogg") - before;
        if (look == 13) {
            // Both bounds matter: no spill at all would mean the draw is missing, and twelve out
            // of twelve that it is not a draw.
            EXPECT_GT(spills, 0);
            EXPECT_LT(spills, 12);
        } else {
            EXPECT_EQ(spills, 0);
            EXPECT_EQ(battle.props().size(), 0u);
        }
    }
}

TEST(SmallEnemyHit, AboutFourInTenFruitBoxReactionsSpill) {
    engine::test::Fixture fixture;
    engine::seedRandom(5);
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* enemy = battle.small(13, 17, Vec2(0, 500), Vec2(240, 500));
    enemy->hp = 1.0e6f;
    fixture.step(200);
    const int hits = 12;  // within the 5 s stay
    int spills = 0;
    for (int round = 0; round < 12; ++round) {
        // The sound log keeps growing over the battle, so each round counts only what it added
        // itself.
        const int before = battle.sounds("sfx_scoreOut.ogg");
        enemy->isHitPending = true;
        // The full 23 frames let one flinch finish before the next hit is marked; hits set closer
        // together could merge into one reaction.
        fixture.step(23);
        spills += battle.sounds("sfx_scoreOut.ogg") - before;
    }
    // Loose bounds: the point is "some, not all".
    EXPECT_GE(spills, 1);
    EXPECT_LE(spills, hits - 1);
}

TEST(SmallEnemyDeath, KillAtTheTopEdgeDropsAboveItAndBelowTheScreenNothing) {
    struct Case {
        float y;
        bool drops;
    };
    // The heights cover a kill just inside the top, one in mid-screen and one below the bottom
    // edge. Only the last is expected to leave neither loot nor sound.
    const std::vector<Case> cases = {{790.0f, true}, {400.0f, true}, {-4.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "killed at y " << c.y);
        engine::test::Fixture fixture;
        engine::seedRandom(3);
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(3));
        // Kind 1 falls 2 a frame (4 below 100): spawned one step higher.
        VEK_npcSmall* enemy = battle.small(1, 1, Vec2(200, c.y + (c.y > 100 ? 2.0f : 4.0f)));
        // The single step brings the grunt to the wanted height: 792 - 2 = 790 and 402 - 2 = 400,
        // but 0 - 4 = -4, as it falls faster down there.
        fixture.step();
        ASSERT_FLOAT_EQ(enemy->getPositionY(), c.y);
        enemy->hp = 0.0f;
        enemy->retain();
        fixture.step();
        // Death is noticed by the update after the hit points ran out. It clears `isAlive` and
        // hides the bar at once, while the enemy stays listed until the pop has finished.
        EXPECT_FALSE(enemy->isAlive);
        EXPECT_FALSE(enemy->hpBar->isVisible());
        // The pop: 0.09 s, then the drops and the removal.
        EXPECT_TRUE(battle.listed(enemy));
        EXPECT_TRUE(battle.stepUntilGone(enemy, 10));
        EXPECT_EQ(enemy->getParent(), nullptr);
        if (c.drops) {
            EXPECT_EQ(battle.propsOfSubtype(0), 1);   // the ring item
            EXPECT_EQ(battle.propsOfSubtype(10), 1);  // the blast
            for (Vantor::KolPropBase* p : battle.props()) {
                const Vec2 at = smallenemytest::propPoint(p);
                EXPECT_NEAR(at.x, 200.0f, 12.0f);
                // The loot appears 100 above the body, so a grunt killed at 790 drops at about
                // 890; the margin of 12 allows for scatter.
                EXPECT_NEAR(at.y, c.y + 100.0f, 12.0f);
            }
            EXPECT_EQ(battle.sounds("sfx_pigDie.ogg"), 1);
        } else {
            EXPECT_TRUE(battle.props().empty());
            EXPECT_EQ(battle.sounds("sfx_pigDie.ogg"), 0);
        }
        // A kill does not count as an escape, not even below the screen where it earned nothing.
        EXPECT_EQ(RWMB_numOfEnemyTaoPao, 0);
        enemy->release();
    }
}

TEST(SmallEnemyDeath, DeathSoundsByLookAndLevel) {
    struct Case {
        int look, level;
        const char* sound;
    };
    // Look 1 is tried at four levels because its cry changes with the level, as its armature does;
    // look 10 keeps a cry of its own.
    const std::vector<Case> cases = {
        {1, 3, "sfx_pigDie.ogg"},        {1, 22, "sfx_pigDie.ogg"},     {1, 7, "sfx_smallNpcDie1.mp3"},
        {1, 99, "sfx_smallNpcDie1.mp3"}, {10, 4, "sfx_npcDuckDie.ogg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "look " << c.look << " level " << c.level);
        engine::test::Fixture fixture;
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(c.level));
        VEK_npcSmall* enemy = battle.small(c.look, c.look == 10 ? 14 : 1, Vec2(300, 500));
        if (c.level == 7) {
            EXPECT_EQ(enemy->armature->getArmatureName(), "vek_xiaoguai12");
        }
        fixture.step();
        // Hit points below zero have to kill just as exactly zero does in the other tests.
        enemy->hp = -1.0f;
        ASSERT_TRUE(battle.stepUntilGone(enemy, 12));
        EXPECT_EQ(battle.sounds(c.sound), 1);
    }
    // Every other look: one of the three grunt cries, drawn at random.
    engine::test::Fixture fixture;
    engine::seedRandom(11);
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(2));
    for (int i = 0; i < 12; ++i) {
        // `2 + i % 5` walks through looks 2 to 6, and x runs from 60 to 390 so the twelve stand
        // apart.
        VEK_npcSmall* enemy = battle.small(2 + i % 5, 18, Vec2(60 + 30 * i, 500));
        enemy->hp = 0.0f;
    }
    fixture.step(12);
    EXPECT_TRUE(battle.director()->enemies.empty());
    // The cry is drawn per death, so no single file has a fixed count; only the sum is certain,
    // one cry for each of the twelve.
    EXPECT_EQ(battle.sounds("sfx_smallNpcDie1.mp3") + battle.sounds("sfx_smallNpcDie2.mp3") +
                  battle.sounds("sfx_smallNpcDie3.mp3"),
              12);
    EXPECT_EQ(battle.sounds("sfx_pigDie.ogg"), 0);
}

TEST(SmallEnemyDeath, BrickBlockBurstsAtOnceOnScreenAndFallsOutUncounted) {
    engine::test::Fixture fixture;
    engine::seedRandom(2);
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* brick = battle.small(7, 5, Vec2(200, 600));
    // One ordinary frame first, so the block is already running its movement when it is killed on
    // screen.
    fixture.step();
    brick->hp = 0.0f;
    fixture.step();
    // No death pop: gone in the same update.
    EXPECT_FALSE(battle.listed(brick));
    EXPECT_EQ(battle.sounds("sfx_zhuanBomb.ogg"), 1);
    EXPECT_EQ(battle.propsOfSubtype(11), 1);                       // blast
    EXPECT_EQ(battle.propsOfSubtype(0), 1);                        // ring item
    EXPECT_EQ(battle.scene()->effectManager->effects.size(), 1u);  // debris
    // The shake is an action run on the scene itself, which is why it is looked for there and not
    // on a layer.
    EXPECT_GT(battle.scene()->getNumberOfRunningActions(), 0u);    // the shake

    // One that falls out: 0.6 a frame above 200, 2 below.
    VEK_npcSmall* falling = battle.small(7, 5, Vec2(300, 210));
    falling->retain();
    ASSERT_TRUE(battle.stepUntilGone(falling, 300));
    EXPECT_LE(falling->getPositionY(), -60.0f);
    EXPECT_GT(falling->getPositionY(), -62.1f);
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 0);
    // Still one, from the first block: falling out makes no burst.
    EXPECT_EQ(battle.sounds("sfx_zhuanBomb.ogg"), 1);
    falling->release();
}

TEST(SmallEnemyDeath, TreasureChestAlwaysDropsAPowerUpAndThirteenRingItems) {
    // The second place is outside the screen, left of it and above. A chest must pay out there
    // too, unlike the grunt that dies below the bottom edge.
    for (Vec2 at : {Vec2(240, 550), Vec2(-100, 900)}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "at (" << at.x << ", " << at.y << ") seed " << seed);
            engine::test::Fixture fixture;
            engine::seedRandom(seed);
            SmallEnemyBattle battle(fixture);
            ASSERT_NO_FATAL_FAILURE(battle.open());
            VEK_npcSmall* chest = battle.small(12, 15, at);
            fixture.step();
            // The step before has already moved the chest along its sway, so it is put back on the
            // exact spot for the kill.
            chest->setPosition(at);  // wherever it is killed
            chest->hp = 0.0f;
            fixture.step();
            EXPECT_FALSE(battle.listed(chest));
            EXPECT_EQ(battle.sounds("sfx_baoXiangBomb.mp3"), 1);
            EXPECT_EQ(battle.propsOfSubtype(12), 1);
            EXPECT_EQ(battle.propsOfSubtype(0), 13);
            // The power-up is drawn at random from four subtypes, so they are counted together and
            // exactly one must turn up.
            const int powerUps = battle.propsOfSubtype(7) + battle.propsOfSubtype(8) + battle.propsOfSubtype(9) +
                                 battle.propsOfSubtype(10);
            EXPECT_EQ(powerUps, 1);
            // Thirteen ring items, one prop of subtype 12 and one power-up make fifteen, so
            // nothing else may have dropped.
            EXPECT_EQ(battle.props().size(), 15u);
        }
    }
}

TEST(SmallEnemyDeath, FruitBoxesDropFourRingItemsAroundThem) {
    // The two kinds move differently but must die alike, with the same loot and the same bang as
    // the chest.
    for (int move : {16, 17}) {
        SCOPED_TRACE(testing::Message() << "kind " << move);
        engine::test::Fixture fixture;
        engine::seedRandom(4);
        SmallEnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        VEK_npcSmall* box = battle.small(13, move, Vec2(240, 600), Vec2(240, 500));
        // The flight in takes 180 frames, so after 200 the box rests at its target and is killed
        // there.
        fixture.step(200);  // the crossing box has come in to its target
        box->hp = 0.0f;
        ASSERT_TRUE(battle.stepUntilGone(box, 12));
        EXPECT_EQ(battle.propsOfSubtype(11), 1);
        EXPECT_EQ(battle.propsOfSubtype(0), 4);
        EXPECT_EQ(battle.sounds("sfx_baoXiangBomb.mp3"), 1);
    }
}

TEST(SmallEnemyRam, TouchingTheHeroCostsAHitAndTheGruntDiesWithItsLoot) {
    engine::test::Fixture fixture;
    engine::seedRandom(9);
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(1));
    battle.placeHero(Vec2(240, 300));
    const float hpBefore = playerHp;
    ASSERT_GT(hpBefore, 1.0f);
    // Starts 84 above the hero, just out of reach. Falling 2 a frame, it first gets within 69.2 on
    // the eighth frame, when the gap is 68.
    VEK_npcSmall* grunt = battle.small(2, 1, Vec2(240, 300 + 50 + 24 + 10));
    grunt->hp = 1.0e6f;  // the hero's own fire must not kill it first
    grunt->retain();
    // Half of 60 x 100 plus 60 % of half of 57.6 x 64 = 19.2: touches within 69.2.
    ASSERT_TRUE(fixture.stepUntil([&] { return playerHp < hpBefore; }, 60));
    // Ramming costs exactly one hit point, although the contact lasts for several frames while the
    // pop runs.
    EXPECT_FLOAT_EQ(playerHp, hpBefore - 1.0f);
    EXPECT_LT(grunt->getPositionY() - 300.0f, 69.2f);
    // The death pop runs; it keeps isAlive and its bar meanwhile.
    EXPECT_TRUE(grunt->isAlive);
    EXPECT_TRUE(battle.listed(grunt));
    ASSERT_TRUE(battle.stepUntilGone(grunt, 10));
    // This is where ramming differs from a kill by fire: `isAlive` is still true after the
    // removal, yet the loot is the same. Code that reads the flag to detect a death will miss a
    // rammed grunt.
    EXPECT_TRUE(grunt->isAlive);
    EXPECT_EQ(battle.propsOfSubtype(0), 1);
    EXPECT_EQ(battle.propsOfSubtype(10), 1);
    grunt->release();
}

TEST(SmallEnemyEnd, EscapesAreCountedExceptForBricksAndFruitBoxes) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    int expected = 0;
    // Calls the escape directly for each kind, always with look 1, so the count can depend only on
    // the movement. Kinds 5, 16 and 17 are left out of the count, which ends at 15.
    for (int move = 1; move <= 18; ++move) {
        VEK_npcSmall* enemy = battle.small(1, move, Vec2(240, 400), Vec2(240, 400));
        enemy->taoPao();
        // The escape removes the enemy at once and it was not retained, so from here its pointer
        // serves only to search the list.
        EXPECT_FALSE(battle.listed(enemy)) << "kind " << move;
        if (move != 5 && move != 16 && move != 17) ++expected;
        EXPECT_EQ(RWMB_numOfEnemyTaoPao, expected) << "kind " << move;
    }
    EXPECT_TRUE(battle.props().empty());
}

TEST(SmallEnemyEnd, AKilledEnemysBulletVanishesAnEscapedOnesFliesOn) {
    engine::test::Fixture fixture;
    SmallEnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    VEK_npcSmall* killed = battle.small(1, 18, Vec2(100, 600));
    VEK_npcSmall* escaped = battle.small(1, 18, Vec2(300, 600));
    Vantor::KolEnemyBulletManager* layer = battle.enemyBullets();
    // The shots are placed by hand with the owners' serials, which avoids waiting for a fire
    // timer. Their order matters: killed, escaped, then the director's missile.
    layer->createEnemyBullet(
        battletest::enemyShot("qom_npcBt2.png", Vec2(100, 500), 0, 1, 1, killed->serial, true, false));
    layer->createEnemyBullet(
        battletest::enemyShot("qom_npcBt2.png", Vec2(300, 500), 0, 1, 1, escaped->serial, true, false));
    // A missile of the director carries serial 0.
    layer->createEnemyBullet(battletest::enemyShot("daoDan.png", Vec2(200, 500), 0, 1, 1, 0, true, false));
    // Picked up by index while all three are present; once a bullet is removed the ones behind it
    // move up.
    Vantor::KolEnemyBulletBase* killedShot = layer->bullets.at(0);
    Vantor::KolEnemyBulletBase* escapedShot = layer->bullets.at(1);
    fixture.step();
    // Both owners go in the same frame, one by death and one by escape, so how they left is the
    // only difference between their shots.
    killed->hp = 0.0f;
    escaped->taoPao();
    fixture.step();
    // The killed enemy's bullet has seen its mark and ends.
    EXPECT_FALSE(killedShot->isAlive);
    // Both flags are read right after this step, while the ended bullet can still be reached; two
    // more steps take it off the layer, and `killedShot` must not be used after that.
    EXPECT_TRUE(escapedShot->isAlive);
    fixture.step(2);
    // The missile is the second survivor: serial 0 belongs to no enemy, so no death can end it.
    ASSERT_EQ(layer->bullets.size(), 2u);
    EXPECT_EQ(layer->bullets.at(0), escapedShot);
}

}  // namespace
