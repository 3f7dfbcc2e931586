// The collectable and carrier enemy: looks and hit points by kind, deaths
// with their drops and sounds, escapes, the fruit box's spill, the wooden
// chest's mouths, the bomb's waves and the balloon carriers' rows.
#include <gtest/gtest.h>

#include <vector>

#include "SpecialBattle.h"
#include "battle/enemies/QMO_NpcSmall_ShouJi.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/weapons/Balloons.h"
#include "battle/weapons/QOM_prop_fen.h"
#include "battle/weapons/QOM_prop_fen_award.h"
#include "battle/weapons/QOM_props.h"
#include "scene/Sprite.h"

namespace {

using engine::Vec2;
using specialtest::SpecialBattle;
using Vantor::Balloons;
using Vantor::QMO_NpcSmall_ShouJi;
using Vantor::QOM_prop_fen;
using Vantor::QOM_prop_fen_award;
using Vantor::QOM_props;

// Mode 0 is no movement: the enemy stands where it is put, bobbing; a still
// one has its movement step off before its first run, so it does not bob.
QMO_NpcSmall_ShouJi* standing(SpecialBattle& battle, int kind, const Vec2& at, bool still = false) {
    // Start and target are the same point, so nothing draws the enemy away from where it is put.
    QMO_NpcSmall_ShouJi* enemy = battle.spawn(QMO_NpcSmall_ShouJi::create(kind, 0, at, at, 0));
    // create() gives null for a kind it does not know, hence the guard. The flag has to be cleared
    // here, before the caller's first step, or the bob would already have begun.
    if (enemy && still) enemy->keepMoving = false;
    return enemy;
}

// A spawn that makes nothing is reported once for each cause, by what
// failed: an unknown look of a built category, or a category not built.
TEST(EnemyCreationFailure, IsReportedOncePerCauseByWhatFailed) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    // Opening the battle may log lines of its own; without this the exact total of three at the
    // end could not be checked.
    fixture.clearLogs();
    const size_t before = battle.director()->enemies.size();
    // Nine failing calls must leave three lines. Looks 77 and 78 differ in nothing else, which
    // shows that the look is part of what makes a cause new, while repeats in later rounds stay
    // silent.
    for (int round = 0; round < 3; ++round) {
        battle.director()->QOM_createNpc(4, 77, 2, Vec2(100, 860), Vec2(0, 0), false, 0);
        battle.director()->QOM_createNpc(4, 78, 2, Vec2(100, 860), Vec2(0, 0), false, 0);
        battle.director()->QOM_createNpc(42, 1, 2, Vec2(100, 860), Vec2(0, 0), false, 0);
    }
    // A failed creation must not leave an empty entry in the list either.
    EXPECT_EQ(battle.director()->enemies.size(), before);
    auto count = [&](const std::string& fragment) {
        int n = 0;
        for (const std::string& line : fixture.logs()) n += line.find(fragment) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("category 4, look 77, movement 2 could not be made"), 1);
    EXPECT_EQ(count("category 4, look 78, movement 2 could not be made"), 1);
    EXPECT_EQ(count("no enemy of category 42 in this build"), 1);
    // The space after the 4 matters: without it the line about category 42 would match as well.
    EXPECT_EQ(count("no enemy of category 4 "), 0) << "category 4 is built";
    EXPECT_EQ(fixture.logs().size(), 3u) << "nothing else said";
}

// Hit points are npcHpRate times a factor for the kind, for example 3.2 times 30, or 96, for kind
// 1. Kind 13 also changes its armature with the level: levels 7 and 21 share one, level 13 has
// another. Both globals are read during creation, so they are set before it.
TEST(CollectableEnemyLook, ArmatureHitPointsAndBoxByKind) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    struct Case {
        int kind;
        int level;
        const char* armature;
        float factor;
    };
    const std::vector<Case> cases = {
        {0, 1, "muxiang", 10},         {1, 1, "vek_xiaoguai7", 30},  {2, 1, "daoju2", 5},
        {3, 1, "vekfruitbox", 25},     {13, 7, "vek_xiaoguai13", 6}, {13, 21, "vek_xiaoguai13", 6},
        {13, 13, "vek_xiaoguai17", 6}, {16, 1, "vek_xiaoguai16", 6},
    };
    npcHpRate = 3.2f;  // level 11
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level);
        currentLevelID = c.level;
        // Mode 2 makes a carrier, which is why each of these has a balloon. The enemy is created
        // but not handed to the battle, so no step runs and the values are those of creation
        // itself.
        QMO_NpcSmall_ShouJi* enemy = QMO_NpcSmall_ShouJi::create(c.kind, 2, Vec2(-110, 430), Vec2(0, 0), 0);
        ASSERT_NE(enemy, nullptr);
        EXPECT_EQ(enemy->armature->getArmatureName(), c.armature);
        EXPECT_FLOAT_EQ(enemy->hp, 3.2f * c.factor);
        EXPECT_FLOAT_EQ(enemy->maxHp, enemy->hp);
        EXPECT_FLOAT_EQ(enemy->hitSize.width, 70.0f);
        EXPECT_FLOAT_EQ(enemy->hitSize.height, 70.0f);
        EXPECT_FLOAT_EQ(enemy->armature->getScale(), 0.8f);
        EXPECT_EQ(enemy->isWoodenChest, c.kind == 0 ? 1 : 0);
        EXPECT_EQ(enemy->armature->getPosition(), Vec2(-110, 430));
        // The enemy's own node stays at the origin and the armature carries the place, so
        // positions have to be read from the armature.
        EXPECT_EQ(enemy->getPosition(), Vec2(0, 0));
        EXPECT_EQ(enemy->serial, 0);
        EXPECT_FALSE(enemy->hpBar->frameSprite->isVisible());
        // A carrier holds a balloon of its kind behind its body.
        ASSERT_NE(enemy->balloonSprite, nullptr);
        // The balloon's kind is not passed to create(), so only its range can be checked here.
        EXPECT_GE(enemy->balloonKind, 1);
        EXPECT_LE(enemy->balloonKind, 3);
        EXPECT_EQ(enemy->balloonSprite->getParent(), enemy->armature);
        EXPECT_EQ(enemy->balloonSprite->getLocalZOrder(), -1);
        if (c.kind == 0) {
            ASSERT_EQ(enemy->mouths.size(), 4u);
            for (engine::Sprite* mouth : enemy->mouths) {
                EXPECT_FALSE(mouth->isVisible());
                // The mouths are children of the director and not of the chest. They would outlive
                // it if only its own node went, so the unspawned chest is removed explicitly below
                // before the next case.
                EXPECT_EQ(mouth->getParent(), battle.director());
            }
            EXPECT_FLOAT_EQ(enemy->mouthRight->getScaleX(), -1.0f);
            EXPECT_FLOAT_EQ(enemy->mouthUp->getScaleY(), -1.0f);
            enemy->thisRemove();
        }
    }
    EXPECT_EQ(QMO_NpcSmall_ShouJi::create(5, 1, Vec2(0, 0), Vec2(0, 0), 0), nullptr);
    // Mode 1 drops in and carries nothing; the balloon belongs to the carrier modes 2 and 3.
    EXPECT_EQ(QMO_NpcSmall_ShouJi::create(1, 1, Vec2(0, 0), Vec2(0, 0), 0)->balloonSprite, nullptr);
}

// Each row names what one death must leave behind: ring items, the blasts of subtype 10 and 11,
// debris effects and a sound. Being swallowed takes away the blast but keeps the ring. The last
// two rows die just outside the screen, one to the left and one above y 800, and must give
// nothing.
TEST(CollectableEnemyDeath, DropsAndSoundsByKindOnScreenNothingOffScreen) {
    struct Case {
        int kind;
        Vec2 at;
        bool swallowed;
        int rings, blast10, blast11, debris;
        const char* sound;
    };
    const std::vector<Case> cases = {
        {13, {240, 500}, false, 1, 1, 0, 0, "sfx_smallNpcDie"},
        {16, {240, 500}, false, 1, 1, 0, 0, "sfx_smallNpcDie"},
        {3, {240, 500}, false, 1, 1, 0, 0, "sfx_baoXiangBomb.mp3"},
        {13, {240, 500}, true, 1, 0, 0, 0, "sfx_smallNpcDie"},
        {1, {240, 500}, false, 1, 0, 1, 1, "sfx_zhuanBomb.ogg"},
        {13, {-30, 500}, false, 0, 0, 0, 0, nullptr},
        {1, {240, 801}, false, 0, 0, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " at (" << c.at.x << ", " << c.at.y << ")");
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        QMO_NpcSmall_ShouJi* enemy = standing(battle, c.kind, c.at);
        // Combo and effects are compared as differences, so whatever the battle already holds does
        // not matter.
        const int combo = battle.director()->combo.comboCount;
        const int effects = static_cast<int>(battle.scene()->effectManager->effects.size());
        fixture.step();
        // Death and removal happen in the same step, so the enemy is retained before its hit
        // points are cleared; the checks after that step still read its fields.
        enemy->retain();
        enemy->hp = 0.0f;
        enemy->timeOfBeHit = c.swallowed;
        fixture.step();
        EXPECT_FALSE(enemy->isAlive);
        EXPECT_FALSE(battle.listed(enemy));
        EXPECT_EQ(enemy->getParent(), nullptr);
        EXPECT_EQ(battle.props<QOM_prop_fen_award>(0), c.rings);
        EXPECT_EQ(battle.props<QOM_props>(10), c.blast10);
        EXPECT_EQ(battle.props<QOM_props>(11), c.blast11);
        EXPECT_EQ(static_cast<int>(battle.scene()->effectManager->effects.size()) - effects, c.debris);
        // The combo grows exactly when a ring item appears, so the same column serves for both: a
        // death off screen adds nothing to it.
        EXPECT_EQ(battle.director()->combo.comboCount - combo, c.rings);
        if (c.sound) {
            EXPECT_EQ(battle.sounds(c.sound), 1);
        } else {
            EXPECT_EQ(battle.sounds("sfx_smallNpcDie") + battle.sounds("sfx_zhuanBomb"), 0);
        }
        EXPECT_EQ(battle.props<Balloons>(), 0);  // mode 0 carries none
        enemy->release();
    }
}

// Only kinds 13 and 16 count as escaped. The fruit box, the wooden chest and kind 1 leave in the
// same way without touching the counter, which is global and therefore cleared for each case.
TEST(CollectableEnemyEscape, SinkingBelowTheScreenCountsOnlyTheCreatures) {
    struct Case {
        int kind;
        int counted;
    };
    for (const Case& c : std::vector<Case>{{13, 1}, {16, 1}, {3, 0}, {0, 0}, {1, 0}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        RWMB_numOfEnemyTaoPao = 0;
        // Drops in over 1 s to y -40, then sinks 1.5 a frame below y 230.
        auto* enemy = battle.spawn(QMO_NpcSmall_ShouJi::create(c.kind, 1, Vec2(100, 300), Vec2(100, -40), 0));
        enemy->retain();
        // At 55 frames the one-second drop is not over, so the enemy must still be there. It then
        // has 40 more frames to cross y -40, 95 in all.
        fixture.step(55);
        EXPECT_TRUE(battle.listed(enemy));
        ASSERT_TRUE(fixture.stepUntil([&] { return !battle.listed(enemy); }, 40));
        // The removed enemy keeps its last cached position, which shows that it went only once it
        // was at -40 or below.
        EXPECT_LE(enemy->cachedPosition.y, -40.0f);
        EXPECT_EQ(RWMB_numOfEnemyTaoPao, c.counted);
        EXPECT_EQ(enemy->getParent(), nullptr);
        // An escape is not a death, so no ring item is left.
        EXPECT_EQ(battle.props<QOM_prop_fen_award>(), 0);
        // A chest's hidden mouths go with it.
        for (engine::Sprite* mouth : enemy->mouths) EXPECT_EQ(mouth->getParent(), nullptr);
        enemy->release();
    }
}

TEST(CollectableEnemyMove, DropsInToItsTargetInOneSecondThenSinksSlowlyThenFaster) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    auto* enemy = battle.spawn(QMO_NpcSmall_ShouJi::create(13, 1, Vec2(100, 900), Vec2(300, 600), 0));
    // One second is 60 frames; two more let the drop finish. The height tolerance of 9 used below
    // is the bob's 8 points and one to spare.
    fixture.step(62);
    // The bob moves it at most 8 points.
    EXPECT_NEAR(enemy->armature->getPositionX(), 300.0f, 1e-3);
    EXPECT_NEAR(enemy->armature->getPositionY(), 600.0f, 9.0f);
    const float x = enemy->armature->getPositionX();
    // Clearing the flag after the first run differs from clearing it before: the bob has already
    // started and carries on. Two seconds later x must be unchanged and y still within the bob, so
    // the sinking has stopped.
    enemy->keepMoving = false;  // the step stops; the bob goes on
    fixture.step(120);
    EXPECT_NEAR(enemy->armature->getPositionY(), 600.0f, 9.0f);
    EXPECT_FLOAT_EQ(enemy->armature->getPositionX(), x);
}

// A hit arms a 15-frame timer and the item falls when the timer runs out. A hit while it runs
// neither restarts it nor is saved up for later.
TEST(FruitBox, OneHitSpillsOneScoreItemAndTheTimerIsArmedOnlyWhenItHasRunOut) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QMO_NpcSmall_ShouJi* box = standing(battle, 3, Vec2(240, 500));
    fixture.step();
    box->isHitPending = true;
    fixture.step(10);
    EXPECT_EQ(battle.props<QOM_prop_fen>(1), 0);
    box->isHitPending = true;  // a second hit inside the 15 frames
    // This is frame 16 after the first hit. Had the second hit restarted the timer, there would be
    // no item yet; had it been queued, a second item would show within the next 30 frames.
    fixture.step(6);
    EXPECT_EQ(battle.props<QOM_prop_fen>(1), 1);
    fixture.step(30);
    EXPECT_EQ(battle.props<QOM_prop_fen>(1), 1);
    // Now the timer has run out: the next hit spills again.
    box->isHitPending = true;
    // One frame takes the hit and 15 run the timer down.
    fixture.step(16);
    EXPECT_EQ(battle.props<QOM_prop_fen>(1), 2);
    // Other kinds spill nothing.
    QMO_NpcSmall_ShouJi* creature = standing(battle, 13, Vec2(100, 500));
    // The same flag is raised on a creature, so the difference in outcome comes from the kind
    // alone.
    creature->isHitPending = true;
    fixture.step(30);
    EXPECT_EQ(battle.props<QOM_prop_fen>(1), 2);
}

TEST(WoodenChest, MouthsFlyToTheEdgesAndTheChestGoesWhenThePatternsMouthsHaveGone) {
    struct Case {
        int pattern;
        int runs;
        std::vector<bool> shown;  // left, right, down, up
    };
    // From (240, 500): sideways (240 + 30) / 4 -> 68 runs; up (830 - 500) / 4
    // -> 83; down (500 + 30) / 4 -> 133.
    const std::vector<Case> cases = {
        {0, 68, {true, true, false, false}},
        {1, 133, {false, false, true, true}},
        {2, 133, {true, true, true, true}},
    };
    // A chest lasts until the slowest mouth of its pattern is past its edge. Patterns 1 and 2
    // therefore both take 133 runs, as both send out the lower mouth; in pattern 2 the sideways
    // pair is done long before. A division that leaves a remainder needs one more run: 270 / 4 is
    // 67.5, so 68.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pattern " << c.pattern);
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        // A still chest bursts at exactly (240, 500); a bob would shift the burst point and with
        // it the number of runs.
        QMO_NpcSmall_ShouJi* chest = standing(battle, 0, Vec2(240, 500), true);
        // Replaces whatever pattern the chest was created with, so it has to be set before the
        // burst.
        chest->mouthPattern = c.pattern;
        fixture.step();
        chest->retain();
        chest->hp = 0.0f;
        fixture.step();
        EXPECT_FALSE(chest->isAlive);
        EXPECT_FALSE(chest->armature->isVisible());
        EXPECT_EQ(battle.sounds("sfx_baoXiangBomb.mp3"), 1);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(chest->mouths.at(i)->isVisible(), c.shown[i]) << "mouth " << i;
        if (c.shown[0]) {
            // The step that bursts the chest already moves the mouths once, 4 points from 240.
            // That is also why the count of runs below starts at 1.
            EXPECT_NEAR(chest->mouthLeft->getPositionX(), 236.0f, 1e-3);
        }
        if (!c.shown[2]) {
            // A mouth outside the pattern stays where the chest burst.
            EXPECT_EQ(chest->mouthDown->getPosition(), Vec2(240, 500));
        }
        int runs = 1;
        // The limit of 300, well above the longest case, ends the loop if the chest never goes.
        while (battle.listed(chest) && runs < 300) {
            fixture.step();
            ++runs;
        }
        EXPECT_EQ(runs, c.runs);
        for (engine::Sprite* mouth : chest->mouths) EXPECT_EQ(mouth->getParent(), nullptr);
        // The chest itself gives nothing.
        EXPECT_EQ(battle.props<QOM_prop_fen_award>(), 0);
        EXPECT_EQ(battle.props<QOM_props>(), 0);
        chest->release();
    }
}

TEST(WoodenChest, AChestThatSinksAwayMidBurstTakesItsMouthsWithIt) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    RWMB_numOfEnemyTaoPao = 0;
    auto* chest = battle.spawn(QMO_NpcSmall_ShouJi::create(0, 1, Vec2(100, 40), Vec2(100, 40), 0));
    // From y 40 the upper mouth needs (830 - 40) / 4, so 198 runs. The body sinks at 1.5 a frame
    // and covers the 80 points down to -40 in about 54.
    chest->mouthPattern = 1;  // the upper mouth needs far longer than the sinking body
    chest->retain();
    fixture.step(62);
    chest->hp = 0.0f;
    fixture.step();
    ASSERT_TRUE(chest->mouthUp->isVisible());
    // The hidden body keeps sinking and escapes below the screen.
    ASSERT_TRUE(fixture.stepUntil([&] { return !battle.listed(chest); }, 120));
    // The mouth has not reached its edge, so the chest went because its body escaped and not
    // because its pattern was finished.
    EXPECT_LT(chest->mouthUp->getPositionY(), 830.0f);
    for (engine::Sprite* mouth : chest->mouths) EXPECT_EQ(mouth->getParent(), nullptr);
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 0);
    chest->release();
}

// The sideways mouths travel along y 500. One creature stands 6 points off that line and is
// caught; another, 60 points off, is out of reach. The second chest gets a different pattern, so
// its visible mouths tell whose burst they belong to.
TEST(WoodenChest, MouthsSwallowEnemiesOnTheirLineAndAnotherChestBurstsInTurn) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QMO_NpcSmall_ShouJi* chest = standing(battle, 0, Vec2(240, 500));
    chest->mouthPattern = 0;
    QMO_NpcSmall_ShouJi* onLine = standing(battle, 13, Vec2(120, 506));
    QMO_NpcSmall_ShouJi* other = standing(battle, 0, Vec2(360, 500));
    other->mouthPattern = 1;
    QMO_NpcSmall_ShouJi* far = standing(battle, 13, Vec2(120, 560));
    // These three are read after they may have left the battle. The first chest is not retained,
    // so nothing of it may be read after the steps below.
    for (auto* e : {onLine, other, far}) e->retain();
    fixture.step();
    chest->hp = 0.0f;
    // Each mouth needs 30 runs for the 120 points to its neighbour's centre; the other 15 leave
    // time for the swallowing to finish.
    fixture.step(45);
    // Swallowed on the line: it dies as a swallowed enemy, ring item without blast.
    EXPECT_FALSE(battle.listed(onLine));
    EXPECT_TRUE(onLine->timeOfBeHit);
    EXPECT_EQ(battle.props<QOM_prop_fen_award>(0), 1);
    EXPECT_EQ(battle.props<QOM_props>(10), 0);
    // The other chest shrank, faded and burst with its own pattern.
    EXPECT_TRUE(other->timeOfBeHit);
    EXPECT_FALSE(other->isAlive);
    EXPECT_TRUE(other->mouthUp->isVisible());
    EXPECT_FALSE(other->mouthLeft->isVisible());
    // Out of reach.
    EXPECT_TRUE(far->isAlive);
    EXPECT_GT(far->hp, 0.0f);
    for (auto* e : {onLine, other, far}) e->release();
}

// Touching is not enough to swallow: the mouth must also be close to one of the enemy's centre
// lines. Hidden mouths take part as well, which lets a pair that never moves serve as the one
// under test.
TEST(WoodenChest, AMouthOffTheEnemysCentreOnBothAxesOnlySnaps) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QMO_NpcSmall_ShouJi* chest = standing(battle, 0, Vec2(240, 500), true);
    chest->mouthPattern = 0;  // the vertical pair stays hidden at the burst point
    fixture.step();
    chest->hp = 0.0f;
    // Twelve runs of 4 points put the sideways mouths at x 192 and 288. The nearer one is 36
    // points from the enemy added next, more than the 15.5 at which the boxes meet.
    fixture.step(12);  // the sideways pair is well away now
    // 12 off on both axes: inside the boxes (5 + 10.5), off both centre lines.
    QMO_NpcSmall_ShouJi* near = standing(battle, 13, Vec2(252, 512), true);
    // Gives the cached position the enemy's real place from the start, without relying on a step
    // of its own to fill it in.
    near->cachedPosition = Vec2(252, 512);
    fixture.step(2);
    EXPECT_NE(chest->mouthDown->getScaleX(), 1.0f);  // snapping
    // Half a second more in contact, so a swallow that was merely slow to take effect would show.
    fixture.step(30);
    EXPECT_TRUE(near->isAlive);
    EXPECT_GT(near->hp, 0.0f);
    EXPECT_TRUE(battle.listed(near));
}

// The bomb freezes the neighbours in reach at once and then destroys them by distance. From (240,
// 500) the inner one is about 85 points away, the outer one 200, and the third 320, which is
// beyond reach. The times noted below are counted from the step in which the bomb dies.
TEST(Bomb, StopsTheHerosFireAndDestroysItsNeighboursInTwoWaves) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    Vantor::KolPlayerLayer* hero = battle.hero();
    hero->fireEnabled = true;
    QMO_NpcSmall_ShouJi* bomb = standing(battle, 2, Vec2(240, 500));
    QMO_NpcSmall_ShouJi* inner = standing(battle, 13, Vec2(300, 560));
    QMO_NpcSmall_ShouJi* outer = standing(battle, 13, Vec2(440, 500));
    QMO_NpcSmall_ShouJi* away = standing(battle, 13, Vec2(240, 180));
    fixture.step();
    bomb->hp = 0.0f;
    fixture.step();
    EXPECT_FALSE(battle.listed(bomb));
    EXPECT_FALSE(hero->fireEnabled);
    EXPECT_EQ(battle.props<QOM_props>(11), 1);
    EXPECT_EQ(battle.sounds("sfx_baoXiangBomb.mp3"), 1);
    EXPECT_FALSE(inner->keepMoving);
    EXPECT_FALSE(outer->keepMoving);
    EXPECT_TRUE(away->keepMoving);

    // The checks stand on both sides of 0.3 s: at 0.25 s the inner enemy still plays movement 0,
    // at 0.35 s it plays movement 1 and is turned, while the outer one has not changed.
    fixture.stepSeconds(0.25);
    EXPECT_EQ(inner->armature->getAnimation()->getCurrentMovementIndex(), 0);
    fixture.stepSeconds(0.1);  // the inner wave at 0.3 s
    EXPECT_EQ(inner->armature->getAnimation()->getCurrentMovementIndex(), 1);
    EXPECT_NE(inner->armature->getRotation(), 0.0f);
    EXPECT_EQ(outer->armature->getAnimation()->getCurrentMovementIndex(), 0);
    // By now the first wave has removed its enemy, and the second has reached the outer one
    // without removing it yet.
    fixture.stepSeconds(0.6);  // 0.95 s
    EXPECT_FALSE(battle.listed(inner));
    EXPECT_TRUE(battle.listed(outer));
    EXPECT_EQ(outer->armature->getAnimation()->getCurrentMovementIndex(), 1);
    fixture.stepSeconds(0.4);  // 1.35 s
    EXPECT_FALSE(hero->fireEnabled);
    // The fire returns between 1.35 s and 1.45 s, before the outer enemy is gone, so it does not
    // wait for the second wave to finish.
    fixture.stepSeconds(0.1);  // 1.45 s
    EXPECT_TRUE(hero->fireEnabled);
    EXPECT_TRUE(battle.listed(outer));
    fixture.stepSeconds(0.1);  // 1.55 s
    EXPECT_FALSE(battle.listed(outer));
    EXPECT_TRUE(battle.listed(away));
    EXPECT_GT(away->hp, 0.0f);
}

// The end of the level must win over the bomb's pending restore. The flag is raised at 1.3 s, when
// the fire is still off and the restore is still to come.
TEST(Bomb, AfterTheLevelHasEndedTheHerosFireStaysOff) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    Vantor::KolPlayerLayer* hero = battle.hero();
    hero->fireEnabled = true;
    QMO_NpcSmall_ShouJi* bomb = standing(battle, 2, Vec2(240, 500));
    fixture.step();
    bomb->hp = 0.0f;
    fixture.step();
    ASSERT_FALSE(hero->fireEnabled);
    fixture.stepSeconds(1.3);
    // The level ends just before the waves would give the fire back.
    battle.director()->levelOver = true;
    fixture.stepSeconds(0.2);  // 1.5 s: past the restore
    EXPECT_FALSE(hero->fireEnabled);
    // Two further seconds show that the restore was dropped and not just put off.
    fixture.stepSeconds(2.0);
    EXPECT_FALSE(hero->fireEnabled);
}

// In script step 1 a carrier still at its starting place calls up the next of its row 110 points
// behind itself: -110 gives -220 for mode 2, and 590 gives 700 for mode 3. The follower takes over
// the kind, mode and height.
TEST(Carrier, EachCarrierCallsUpOneFollowerOfItsRow) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    Vantor::KolEnemyManager* director = battle.director();
    director->scriptStep = 1;
    auto* right = battle.spawn(QMO_NpcSmall_ShouJi::create(16, 2, Vec2(-110, 430), Vec2(0, 0), 0));
    auto* left = battle.spawn(QMO_NpcSmall_ShouJi::create(1, 3, Vec2(590, 630), Vec2(0, 0), 0));
    // Read after both carriers are in the battle, so the rise by two belongs to the followers
    // alone.
    const int serials = director->serialCounter;
    fixture.step();
    EXPECT_FLOAT_EQ(right->armature->getPositionX(), -110.0f + director->carrierSpeedRight);
    EXPECT_FLOAT_EQ(left->armature->getPositionX(), 590.0f - director->carrierSpeedLeft);
    ASSERT_EQ(director->enemies.size(), 4u);
    EXPECT_EQ(director->serialCounter, serials + 2);
    // Followers are appended in the order in which their carriers run, so the right-moving row's
    // comes first.
    auto* nextRight = dynamic_cast<QMO_NpcSmall_ShouJi*>(director->enemies.at(2));
    auto* nextLeft = dynamic_cast<QMO_NpcSmall_ShouJi*>(director->enemies.at(3));
    ASSERT_NE(nextRight, nullptr);
    ASSERT_NE(nextLeft, nullptr);
    EXPECT_EQ(nextRight->kind, 16);
    EXPECT_EQ(nextRight->mode, 2);
    EXPECT_EQ(nextRight->startPos, Vec2(-220, 430));
    EXPECT_EQ(nextLeft->kind, 1);
    EXPECT_EQ(nextLeft->mode, 3);
    EXPECT_EQ(nextLeft->startPos, Vec2(700, 630));
    fixture.step(10);
    // Still four: a carrier calls only once, and within these frames the followers have not called
    // anyone themselves.
    EXPECT_EQ(director->enemies.size(), 4u);
}

TEST(Carrier, WhenThePhaseEndsCarriersTurnBackAtFiveAFrameAndLeave) {
    struct Case {
        int kind, mode;
        float x, y;
        int frames;  // to reach the far side
    };
    // (300 + 110) / 5 = 82; (590 - 200) / 5 = 78.
    for (const Case& c : std::vector<Case>{{16, 2, 300, 430, 82}, {1, 3, 200, 630, 78}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        // Any carrier now runs against its own direction: mode 2 heads left and mode 3 right.
        battle.director()->scriptStep = 2;
        RWMB_numOfEnemyTaoPao = 0;
        auto* carrier = battle.spawn(QMO_NpcSmall_ShouJi::create(c.kind, c.mode, Vec2(c.x, c.y), Vec2(0, 0), 0));
        // One frame short of the limit: 300 - 81 * 5 is -105, and 200 + 77 * 5 is 585, so both are
        // still in the battle. The next step brings them to -110 and 590, which removes them.
        fixture.step(c.frames - 1);
        EXPECT_TRUE(battle.listed(carrier));
        EXPECT_FLOAT_EQ(carrier->armature->getPositionX(), c.x + (c.mode == 2 ? -5.0f : 5.0f) * (c.frames - 1));
        fixture.step();
        EXPECT_FALSE(battle.listed(carrier));
        EXPECT_EQ(battle.director()->enemies.size(), 0u);  // no follower after the phase
        // Kind 1 leaves uncounted here too, just as when it sinks below the screen.
        EXPECT_EQ(RWMB_numOfEnemyTaoPao, c.kind == 16 ? 1 : 0);
        // Leaving the battle alive does not set the balloon free.
        EXPECT_EQ(battle.props<Balloons>(), 0);
    }
}

// The balloon needs both a death on screen and script step 1. The ring item needs only the screen,
// so a kill after the phase still gives the ring without the balloon.
TEST(Carrier, ReleasesItsBalloonWhenKilledOnScreenDuringThePhase) {
    struct Case {
        int step;
        float x;
        bool balloon;
        bool drops;
    };
    for (const Case& c : std::vector<Case>{{1, 200, true, true}, {2, 200, false, true}, {1, -30, false, false}}) {
        SCOPED_TRACE(testing::Message() << "step " << c.step << " x " << c.x);
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        Vantor::KolEnemyManager* director = battle.director();
        director->scriptStep = c.step;
        auto* carrier = battle.spawn(QMO_NpcSmall_ShouJi::create(16, 2, Vec2(c.x, 430), Vec2(0, 0), 0));
        // Without this the carrier would move on, or turn back in step 2, before it is killed.
        carrier->keepMoving = false;  // it stays where it is
        const int kind = carrier->balloonKind;
        carrier->retain();
        fixture.step();
        carrier->hp = 0.0f;
        fixture.step();
        EXPECT_FALSE(battle.listed(carrier));
        int balloons = 0;
        // The props are walked by hand because the balloon set free must be of the kind the
        // carrier held, which a plain count would not show.
        for (Vantor::KolPropBase* prop : battle.scene()->propManager->props) {
            if (!dynamic_cast<Balloons*>(prop)) continue;
            ++balloons;
            EXPECT_EQ(prop->subtype, kind);
        }
        EXPECT_EQ(balloons, c.balloon ? 1 : 0);
        EXPECT_EQ(battle.props<QOM_prop_fen_award>(0), c.drops ? 1 : 0);
        carrier->release();
    }
}

// Ramming also kills the carrier, and by the usual death: the step that costs the hero one point
// also drops the balloon. That is why there are two blasts, and why script step 1 is set first.
TEST(Carrier, RammingTheHeroCostsAHitAndStillReleasesTheBalloon) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    battle.director()->scriptStep = 1;
    // A hero who is still invincible would not lose the point checked below.
    battle.hero()->invincibleTimer = 0;
    const float hp = playerHp;
    auto* carrier = battle.spawn(QMO_NpcSmall_ShouJi::create(16, 2, battle.heroAt, Vec2(0, 0), 0));
    carrier->retain();
    fixture.step();
    EXPECT_FALSE(battle.listed(carrier));
    EXPECT_FLOAT_EQ(playerHp, hp - 1.0f);
    EXPECT_EQ(battle.props<Balloons>(), 1);
    // The ram's blast and the death's own.
    EXPECT_EQ(battle.props<QOM_props>(10), 2);
    carrier->release();
}

}  // namespace
