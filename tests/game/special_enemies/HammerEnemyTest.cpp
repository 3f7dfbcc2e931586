// The hammer-level enemy: the fall, the knock-backs and their cool-down,
// destruction with its sound, blast and energy sprite, the silent fall out of
// the screen and the contact with the hero.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "SpecialBattle.h"
#include "assets/Texture2D.h"
#include "battle/enemies/QOM_hummar.h"
#include "battle/weapons/QOM_props.h"
#include "scene/Sprite.h"

namespace {

using engine::Vec2;
using specialtest::SpecialBattle;
using Vantor::QOM_hummar;
using Vantor::QOM_props;

// Counts direct children of the effect manager, told apart by the name of their texture. A child
// need not be a sprite, and a sprite need not have a texture, so both are tested before the name
// is read.
int energySprites(SpecialBattle& battle) {
    int n = 0;
    for (engine::Node* child : battle.scene()->effectManager->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getTexture() && sprite->getTexture()->getName() == "energyForHammer.png") ++n;
    }
    return n;
}

// The enemies are created but not added to the battle, so these are the values create() leaves
// before any update runs. The rate is set before each create(), and the same 30 hit points at 1,
// 3.2 and 7 show that npcHpRate does not scale this enemy.
TEST(HammerEnemy, LooksAndAFixedThirtyHitPoints) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    struct Case {
        int look;
        const char* armature;
        int movement;
        float scale;
    };
    for (const Case& c : std::vector<Case>{{1, "chuizi", 3, 0.8f}, {2, "vek_xiaoguai13", 0, 0.85f}}) {
        for (float rate : {1.0f, 3.2f, 7.0f}) {
            SCOPED_TRACE(testing::Message() << "look " << c.look << " rate " << rate);
            npcHpRate = rate;
            QOM_hummar* enemy = QOM_hummar::create(c.look, Vec2(200, 860), 0);
            ASSERT_NE(enemy, nullptr);
            EXPECT_FLOAT_EQ(enemy->hp, 30.0f);
            EXPECT_EQ(enemy->armature->getArmatureName(), c.armature);
            EXPECT_EQ(enemy->armature->getAnimation()->getCurrentMovementIndex(), c.movement);
            EXPECT_FLOAT_EQ(enemy->armature->getScale(), c.scale);
            // The hit box is 100 points times the look's scale: 80 for the hammer, 85 for the
            // creature.
            EXPECT_FLOAT_EQ(enemy->hitSize.width, c.scale * 100.0f);
            EXPECT_FLOAT_EQ(enemy->hitSize.height, c.scale * 100.0f);
            EXPECT_EQ(enemy->getPosition(), Vec2(200, 860));
            EXPECT_FLOAT_EQ(enemy->lastKnockHp, 30.0f);
        }
    }
}

TEST(HammerEnemy, FallsFourAFrameDownToY700ThenTwo) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    // Spawned the way the hammer mode spawns it.
    const int serials = battle.director()->serialCounter;
    battle.director()->QOM_createNpc(3, 1, 0, Vec2(100, 860), Vec2(0, 0), false, 0);
    ASSERT_EQ(battle.director()->enemies.size(), 1u);
    auto* hammer = dynamic_cast<QOM_hummar*>(battle.director()->enemies.back());
    ASSERT_NE(hammer, nullptr);
    EXPECT_EQ(hammer->look, 1);
    EXPECT_EQ(battle.director()->serialCounter, serials + 1);
    // From 860 to 700 is 160 points, which 40 updates of 4 cover exactly. The next 10 updates of 2
    // take off 20 more and end at 680.
    fixture.step(40);
    EXPECT_FLOAT_EQ(hammer->getPositionY(), 700.0f);
    fixture.step(10);
    EXPECT_FLOAT_EQ(hammer->getPositionY(), 680.0f);
    EXPECT_FLOAT_EQ(hammer->cachedPosition.y, 680.0f);
}

// The loss is counted from lastKnockHp, not from the previous hit. At 22 the loss since 30 is 8
// and nothing happens; at 21 it is 9, though the last hit took only 1, and the hammer is thrown
// up.
TEST(HammerEnemy, AHammerLosingMoreThanEightIsThrownUpAndSpinsOnceWithATenFrameCoolDown) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QOM_hummar* hammer = battle.spawn(QOM_hummar::create(1, Vec2(100, 400), 0));
    fixture.step();
    // Exactly 8 is not enough.
    hammer->hp = 22.0f;
    hammer->isHitPending = true;
    fixture.step();
    EXPECT_EQ(hammer->knockCooldown, 0);
    hammer->hp = 21.0f;
    hammer->isHitPending = true;
    const float y = hammer->getPositionY();
    fixture.step();
    EXPECT_EQ(hammer->knockCooldown, 9);  // 10, less this update's count
    EXPECT_FLOAT_EQ(hammer->lastKnockHp, 21.0f);
    fixture.step(24);  // 0.4 s of jump against 2 a frame of fall
    // y was read before the knock-back update, so that update's fall of 2 comes off first. The
    // jump adds 150 and 24 more updates of fall take 48, a net rise of 100.
    EXPECT_NEAR(hammer->getPositionY(), y - 2.0f + 150.0f - 24 * 2.0f, 0.5f);
    EXPECT_FLOAT_EQ(hammer->armature->getRotation(), 360.0f);
}

TEST(HammerEnemy, KnockBacksWaitForTheCoolDownAndForTheHammerToBeBelowTheTop) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QOM_hummar* hammer = battle.spawn(QOM_hummar::create(1, Vec2(100, 500), 0));
    fixture.step();
    hammer->hp = 21.0f;
    hammer->isHitPending = true;
    fixture.step();
    ASSERT_EQ(hammer->knockCooldown, 9);
    // 21 to 12 is a loss of 9, enough by itself, so only the cool-down can hold this knock-back
    // off.
    hammer->hp = 12.0f;
    hammer->isHitPending = true;
    fixture.step();
    EXPECT_FLOAT_EQ(hammer->lastKnockHp, 21.0f);  // cooling down
    fixture.step(10);
    // The hit is raised again while hp stays at 12. The loss the cool-down held back is still
    // measured from 21, so it starts the knock-back now.
    hammer->isHitPending = true;
    fixture.step();
    EXPECT_FLOAT_EQ(hammer->lastKnockHp, 12.0f);  // the next one after 10 frames

    // Thrown above the top by its own jump: no knock-back up there.
    QOM_hummar* high = battle.spawn(QOM_hummar::create(1, Vec2(380, 780), 0));
    fixture.step();
    high->hp = 21.0f;
    high->isHitPending = true;
    fixture.step(24);
    ASSERT_GT(high->getPositionY(), 800.0f);
    // 21 to 10 is a loss of 11, and the 24 updates have outlasted the ten-frame cool-down. Height
    // is the one condition left to refuse the knock-back, so lastKnockHp must stay at 21.
    high->hp = 10.0f;
    high->isHitPending = true;
    fixture.step();
    EXPECT_FLOAT_EQ(high->lastKnockHp, 21.0f);
}

// 24 hit points are a loss of 6, just over the creature's limit of 5. It is pushed 80 to 120 whole
// points toward the other half: from 300 to the left, from 200 to the right. Exactly 240 counts
// with the left half and goes right.
TEST(HammerEnemy, ACreatureLosingMoreThanFiveIsPushedPastTheMiddle) {
    struct Case {
        float x;
        float minPush, maxPush;
    };
    for (const Case& c : std::vector<Case>{{300, -120, -80}, {200, 80, 120}, {240, 80, 120}}) {
        SCOPED_TRACE(testing::Message() << "x " << c.x);
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        QOM_hummar* creature = battle.spawn(QOM_hummar::create(2, Vec2(c.x, 600), 0));
        fixture.step();
        creature->hp = 24.0f;
        creature->isHitPending = true;
        fixture.step(20);
        const float push = creature->getPositionX() - c.x;
        EXPECT_GE(push, c.minPush);
        EXPECT_LE(push, c.maxPush);
        EXPECT_FLOAT_EQ(push, std::round(push));
        EXPECT_FLOAT_EQ(creature->lastKnockHp, 24.0f);
    }
}

// Energy is sent for a gauge of 0 or 9 but not for 10. The blast and the sound come in each case,
// so they do not depend on the gauge.
TEST(HammerEnemy, DestroyedItSendsEnergyWhileTheGaugeIsBelowTen) {
    struct Case {
        int energy;
        int sent;
    };
    for (const Case& c : std::vector<Case>{{9, 1}, {10, 0}, {0, 1}}) {
        SCOPED_TRACE(testing::Message() << "energy " << c.energy);
        engine::test::Fixture fixture;
        SpecialBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        battle.director()->hammer.hammerEnergy = c.energy;
        QOM_hummar* hammer = battle.spawn(QOM_hummar::create(1, Vec2(100, 600), 0));
        fixture.step();
        hammer->hp = 0.0f;
        fixture.step();
        EXPECT_FALSE(battle.listed(hammer));
        EXPECT_EQ(battle.props<QOM_props>(10), 1);
        EXPECT_EQ(battle.sounds("sfx_smallNpcDie"), 1);
        EXPECT_EQ(energySprites(battle), c.sent);
        // The gauge is credited when the sprite arrives, not when the hammer dies. After 0.45 s it
        // is unchanged; by 0.55 s it has gained one and the sprite is gone.
        fixture.stepSeconds(0.45);
        EXPECT_EQ(battle.director()->hammer.hammerEnergy, c.energy);
        fixture.stepSeconds(0.1);
        EXPECT_EQ(battle.director()->hammer.hammerEnergy, c.energy + c.sent);
        EXPECT_EQ(energySprites(battle), 0);
    }
}

TEST(HammerEnemy, SpritesSentAtNineAllCount) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    battle.director()->hammer.hammerEnergy = 9;
    // Both hammers die in the same update, while the gauge still reads 9, so each passes the
    // below-ten test. Nothing caps the gauge on arrival: 9 + 2 = 11.
    for (float x : {100.0f, 380.0f}) battle.spawn(QOM_hummar::create(1, Vec2(x, 600), 0))->hp = 0.0f;
    fixture.step();
    EXPECT_EQ(energySprites(battle), 2);
    fixture.stepSeconds(0.6);
    EXPECT_EQ(battle.director()->hammer.hammerEnergy, 11);
}

TEST(HammerEnemy, FallingOutBelowTheScreenIsSilent) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    QOM_hummar* hammer = battle.spawn(QOM_hummar::create(1, Vec2(100, -40), 0));
    // Falling 2 an update from -40, it is at -48 after four updates and still listed. The fifth
    // brings it to -50 and removes it, without the props, sound or energy of a destruction.
    fixture.step(4);
    EXPECT_TRUE(battle.listed(hammer));
    fixture.step();
    EXPECT_FALSE(battle.listed(hammer));
    EXPECT_EQ(battle.props<QOM_props>(), 0);
    EXPECT_EQ(battle.sounds("sfx_smallNpcDie"), 0);
    EXPECT_EQ(energySprites(battle), 0);
}

TEST(HammerEnemy, TouchingTheHeroCostsAHitWithTwoBlastsASoundAndEnergy) {
    engine::test::Fixture fixture;
    SpecialBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    // With the timer at zero the hero can be hurt, so the contact below takes a hit point.
    battle.hero()->invincibleTimer = 0;
    const float hp = playerHp;
    // Two points above the hero is one update of the slow fall, so the first step brings them
    // together.
    QOM_hummar* hammer = battle.spawn(QOM_hummar::create(1, battle.heroAt + Vec2(0, 2), 0));
    fixture.step();
    EXPECT_FALSE(battle.listed(hammer));
    EXPECT_FLOAT_EQ(playerHp, hp - 1.0f);
    // Destruction by shots leaves one blast of subtype 10; contact leaves two, with the sound
    // still played once.
    EXPECT_EQ(battle.props<QOM_props>(10), 2);
    EXPECT_EQ(battle.sounds("sfx_smallNpcDie"), 1);
    EXPECT_EQ(energySprites(battle), 1);
}

}  // namespace
