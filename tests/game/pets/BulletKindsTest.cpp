// The further player-bullet kinds of the factory: the spinning blade's ramp,
// anchoring and twenty grind ticks on every enemy under it; the missile's aim,
// lock and straight flight; the bird's slow-down and its 51 shots; and the
// side-weapon bullet's cases that differ from the ordinary bullet (the left
// bound, a dying target, the preview).
#include <gtest/gtest.h>

#include <cmath>

#include "PetsBattle.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPlayerBullet1.h"
#include "battle/weapons/LJ_Bt.h"
#include "battle/weapons/QOM_PlayerBt_DaoDan.h"
#include "battle/weapons/QOM_PlayerBt_bird.h"
#include "battle/weapons/QOM_player4Bt.h"
#include "scene/Sprite.h"

namespace {

using engine::Size;
using engine::Vec2;
using Vantor::KolPlayerBulletBase;

// Each test fires a bullet through the battle's own bullet manager, steps the fixture and reads
// the bullet's public fields, its place in the manager's list and the hit points of standing
// enemies. The hero and the level script are already stopped by the base set-up, so a fired bullet
// is alone in the list until it adds shots of its own. Leaving the list is how a test sees that a
// bullet is finished; a test that reads a bullet after that retains it first and releases it at
// the end.
class BulletKindsTest : public petstest::PetsBattle {
protected:
    // Relies on the manager appending the new bullet at the back of its list. A bullet of another
    // class, or none at all, comes back as nullptr, so callers that name the expected T also check
    // the class. The speed is what the bullet starts with, and target is the speed it ramps
    // toward.
    template <class T>
    T* fire(int type, const std::string& image, const Vec2& at, float angle, float speed, float target,
            float damage = 5.0f) {
        const size_t before = bullets().size();
        playerBullets()->createPlayerBullet(battletest::playerShot(type, image, at, angle, speed, target, damage));
        EXPECT_EQ(bullets().size(), before + 1);
        return bullets().size() > before ? dynamic_cast<T*>(bullets().back()) : nullptr;
    }
    // Compares pointers only, but the bullet must still be retained by the test, or its address
    // could already belong to a newer bullet.
    bool listed(KolPlayerBulletBase* b) const { return bullets().contains(b); }
};

// The cast inside fire does the checking: a type number mapped to another class would give nullptr
// here.
TEST_F(BulletKindsTest, FactoryMakesEachKindByType) {
    EXPECT_NE(fire<Vantor::QOM_PlayerBt_DaoDan>(100, "danmu1_1.png", Vec2(240, 100), 0, 1, 6), nullptr);
    EXPECT_NE(fire<Vantor::QOM_player4Bt>(101, "danmu1_1.png", Vec2(240, 100), 0, 1, 6), nullptr);
    EXPECT_NE(fire<Vantor::QOM_PlayerBt_bird>(102, "danmu1_1.png", Vec2(240, 100), 0, 1, 0), nullptr);
}

TEST_F(BulletKindsTest, BladeAnchorsAndGrindsEveryEnemyUnderItTwentyTimes) {
    petstest::StillEnemy* a = enemy(Vec2(240, 300), Size(60, 60));
    petstest::StillEnemy* b = enemy(Vec2(250, 310), Size(60, 60));
    // Stands 160 to the right of the blade's path, so it shows that only enemies under the blade
    // are ground.
    petstest::StillEnemy* away = enemy(Vec2(400, 300), Size(60, 60));
    auto* blade = fire<Vantor::QOM_player4Bt>(101, "danmu1_1.png", Vec2(240, 200), 0, 10, 10, 2);
    ASSERT_NE(blade, nullptr);
    blade->retain();
    EXPECT_EQ(blade->hitSize, blade->sprite->getContentSize());
    fixture.stepUntil([&] { return blade->anchored; }, 60);
    ASSERT_TRUE(blade->anchored);
    const Vec2 stuck = blade->getPosition();
    // The enemies walk away: the blade keeps grinding where it stuck.
    fixture.step(1);
    // Both are set on one spot 10 above the blade, so both stay within its reach for all the
    // remaining ticks.
    a->cachedPosition = b->cachedPosition = Vec2(blade->cachedPosition.x, blade->cachedPosition.y + 10);
    fixture.step(45);
    EXPECT_EQ(blade->getPosition(), stuck);
    // One step before the enemies were moved plus 45 after: the update that anchors the blade is
    // not itself counted.
    EXPECT_EQ(blade->grindFrames, 46);
    // Twenty ticks of damage 2 take 40 from 100 and leave 60. More than twenty frames have passed,
    // so a tick does not fall on each of them.
    EXPECT_FLOAT_EQ(a->hp, 100.0f - 20 * 2);
    EXPECT_FLOAT_EQ(b->hp, 100.0f - 20 * 2);
    EXPECT_TRUE(a->isHitPending && b->isHitPending);
    EXPECT_FLOAT_EQ(away->hp, 100.0f);
    // The fade of 0.4 s after the last tick, then the removal.
    fixture.stepUntil([&] { return !listed(blade); }, 60);
    EXPECT_FALSE(listed(blade));
    // Still 60 after the fade: a fading blade does no more damage.
    EXPECT_FLOAT_EQ(a->hp, 60.0f);
    blade->release();
}

TEST_F(BulletKindsTest, BladeRampsByTwoTenthsThenClimbsAndLeavesTheTop) {
    auto* blade = fire<Vantor::QOM_player4Bt>(101, "danmu1_1.png", Vec2(240, 700), 30, 1, 2);
    blade->retain();
    fixture.step(5);  // 1.2, 1.4, 1.6, 1.8, then within 0.2: 2
    EXPECT_EQ(blade->flightPhase, 1);
    EXPECT_FLOAT_EQ(blade->speedNow, 2.0f);
    fixture.step();
    // A quarter turn in radians, which is straight up, whatever the launch angle (30 here) was.
    EXPECT_FLOAT_EQ(blade->direction, 1.5707964f);
    EXPECT_FLOAT_EQ(blade->speedNow, 2.5f);
    fixture.step(10);
    // Ten more steps at 0.5 each would give 7.5, so 6 shows the cap on the climbing speed.
    EXPECT_FLOAT_EQ(blade->speedNow, 6.0f);
    fixture.stepUntil([&] { return !listed(blade); }, 100);
    EXPECT_GT(blade->getPositionY(), 850.0f);
    blade->release();
}

TEST_F(BulletKindsTest, PreviewBladeNeverAnchors) {
    // Set before the shot is fired; TearDown clears it so that the next test starts outside the
    // preview.
    zhanShiNow = true;
    petstest::StillEnemy* e = enemy(Vec2(240, 300), Size(100, 100));
    auto* blade = fire<Vantor::QOM_player4Bt>(101, "danmu1_1.png", Vec2(240, 200), 0, 6, 6);
    blade->retain();
    fixture.stepUntil([&] { return !listed(blade); }, 200);
    EXPECT_FALSE(listed(blade));
    EXPECT_FALSE(blade->anchored);
    EXPECT_FLOAT_EQ(e->hp, 100.0f);
    blade->release();
}

TEST_F(BulletKindsTest, MissileAimsWhileRampingThenLocksItsHeading) {
    // Up and to the right of the missile: 45 degrees clockwise from up.
    petstest::StillEnemy* e = enemy(Vec2(340, 500), Size(20, 20));
    auto* missile = fire<Vantor::QOM_PlayerBt_DaoDan>(100, "danmu1_1.png", Vec2(240, 400), 180, 1, 0, 7);
    ASSERT_NE(missile, nullptr);
    missile->retain();
    const Size body = missile->bodySprite->getContentSize();
    EXPECT_EQ(missile->hitSize, Size(body.width * 0.5f, body.height));
    fixture.step();
    EXPECT_EQ(missile->flightPhase, 0);
    // Still flying down along its launch angle, nose toward the enemy.
    EXPECT_LT(missile->getPositionY(), 400.0f);
    // The raw angle may be negative or exceed a full turn. Adding 720 before the remainder brings
    // it into 0 to 360, so that -315 also reads as 45.
    EXPECT_NEAR(std::fmod(missile->homingAngle + 720.0f, 360.0f), 45.0f, 1.0f);
    EXPECT_FLOAT_EQ(missile->getRotation(), missile->homingAngle);
    fixture.stepUntil([&] { return missile->flightPhase == 1; }, 30);
    ASSERT_EQ(missile->flightPhase, 1);
    const float locked = missile->homingAngle;
    // Locked: the enemy moves, the heading does not.
    e->cachedPosition = Vec2(100, 700);
    // Shrunk as well as moved, so that the missile cannot hit it and end its flight during the
    // next 20 steps.
    e->hitSize = Size(1, 1);
    Vec2 last = missile->getPosition();
    fixture.step(20);
    const Vec2 d = missile->getPosition() - last;
    // With x as the first argument atan2 measures clockwise from straight up, as the node's
    // rotation does; 57.29578 turns radians into degrees.
    EXPECT_NEAR(std::atan2(d.x, d.y) * 57.29578f, std::fmod(locked + 720.0f, 360.0f) - 0.0f, 1.0f);
    EXPECT_FLOAT_EQ(missile->speedNow, 6.0f);
    EXPECT_FLOAT_EQ(missile->homingAngle, locked);
    missile->release();
}

TEST_F(BulletKindsTest, MissileHitsOneEnemyWithoutAFlash) {
    petstest::StillEnemy* e = enemy(Vec2(240, 460), Size(60, 60));
    auto* missile = fire<Vantor::QOM_PlayerBt_DaoDan>(100, "danmu1_1.png", Vec2(240, 400), 0, 4, 4, 7);
    missile->retain();
    const size_t effectsBefore = scene()->effectManager->getChildrenCount();
    // Stops on the step of the hit. The dead missile is still listed then and is dropped by the
    // following update, hence the extra step below.
    fixture.stepUntil([&] { return !missile->isAlive; }, 60);
    EXPECT_FLOAT_EQ(e->hp, 93.0f);
    EXPECT_TRUE(e->isHitPending);
    // An unchanged child count shows that the hit added no effect node.
    EXPECT_EQ(scene()->effectManager->getChildrenCount(), effectsBefore);
    fixture.step();
    EXPECT_FALSE(listed(missile));
    missile->release();
}

TEST_F(BulletKindsTest, MissileWithoutTargetClimbsAndIsRetiredOffScreen) {
    auto* up = fire<Vantor::QOM_PlayerBt_DaoDan>(100, "danmu1_1.png", Vec2(240, 400), 0, 2, 2);
    up->retain();
    fixture.step(10);
    // Starting speed and target are equal, so there is nothing to ramp and the lock comes within
    // these few steps.
    EXPECT_EQ(up->flightPhase, 1);
    EXPECT_FLOAT_EQ(up->getRotation(), 0.0f);
    const float x = up->getPositionX();
    fixture.step(10);
    EXPECT_NEAR(up->getPositionX(), x, 1e-3);
    fixture.stepUntil([&] { return !listed(up); }, 200);
    EXPECT_FALSE(listed(up));
    EXPECT_GE(up->getPositionY(), 900.0f);

    // Launched downward with no target, it stays on its launch line until
    // it locks straight up; one sent sideways at speed goes past the side.
    auto* side = fire<Vantor::QOM_PlayerBt_DaoDan>(100, "danmu1_1.png", Vec2(400, 400), 90, 30, 29.9f);
    side->retain();
    fixture.stepUntil([&] { return !listed(side); }, 60);
    EXPECT_FALSE(listed(side));
    up->release();
    side->release();
}

TEST_F(BulletKindsTest, BirdSlowsThenHoversAndFires51Shots) {
    auto* bird = fire<Vantor::QOM_PlayerBt_bird>(102, "danmu1_1.png", Vec2(240, 200), 0, 10, 0, 3);
    ASSERT_NE(bird, nullptr);
    bird->retain();
    // Single precision: 10 - 0.4 x 24 leaves about 0.4 that no longer exceeds the target by more than 0.4.
    float expected = 10.0f;
    // Counts the slowing updates with the same float arithmetic as the bird, because rounding
    // decides whether the last one happens. A fixed count could be off by one.
    int moving = 0;
    while (0.0f < expected - 0.4f) {
        expected -= 0.4f;
        ++moving;
    }
    fixture.step(moving);
    EXPECT_FLOAT_EQ(bird->speedNow, expected);
    const Vec2 hoverAt = bird->getPosition();
    // Only the bird itself is listed: it fires nothing while it is slowing down.
    EXPECT_TRUE(bullets().size() == 1u);

    // Held so that no address is reused while the shots are told apart.
    engine::Vector<Vantor::KolPlayerBulletBase*> seen;
    // Entered first so that the bird is not taken for one of its own shots.
    seen.pushBack(bird);
    int shots = 0;
    // The bound of 110 only keeps a bird that never leaves from looping forever; normally the loop
    // ends when the bird is delisted.
    for (int f = 0; f < 110 && listed(bird); ++f) {
        fixture.step();
        for (Vantor::KolPlayerBulletBase* b : bullets()) {
            if (seen.contains(b)) continue;
            seen.pushBack(b);
            auto* shot = dynamic_cast<Vantor::KolPlayerBullet1*>(b);
            ASSERT_NE(shot, nullptr);
            // Each shot is looked at in the step it appears, before it has moved, so it still sits
            // at the hover point.
            EXPECT_EQ(shot->getPosition(), hoverAt);
            EXPECT_FLOAT_EQ(shot->speedNow, 30.0f);
            EXPECT_FLOAT_EQ(shot->damage, 3.0f);
            EXPECT_FLOAT_EQ(shot->getRotation(), 0.0f);
            ++shots;
        }
    }
    EXPECT_EQ(shots, 51);
    EXPECT_EQ(bird->getPosition(), hoverAt);
    EXPECT_FALSE(listed(bird));
    bird->release();
}

TEST_F(BulletKindsTest, PreviewBirdShotsCarryTwoDamage) {
    zhanShiNow = true;
    // With speed and target both 0 the bird hovers at once and fires on its first update. The 9
    // passed as damage must not reach the shot.
    auto* bird = fire<Vantor::QOM_PlayerBt_bird>(102, "danmu1_1.png", Vec2(240, 200), 0, 0, 0, 9);
    fixture.step();
    ASSERT_EQ(bullets().size(), 2u);
    EXPECT_FLOAT_EQ(bullets().back()->damage, 2.0f);
    EXPECT_EQ(bird->hoverFrames, 1);
}

TEST_F(BulletKindsTest, SideWeaponBoundsItsTargetsAndFollowsADyingOne) {
    // x <= 0: the side-weapon bullet cannot hit it, the ordinary bullet can.
    petstest::StillEnemy* left = enemy(Vec2(0, 400), Size(100, 100));
    auto* side = fire<Vantor::LJ_Bt>(103, "fwq1_1", Vec2(20, 350), 0, 0, 0, 8);
    fixture.step(30);
    EXPECT_FLOAT_EQ(left->hp, 100.0f);
    EXPECT_TRUE(side->isAlive);
    fire<Vantor::KolPlayerBullet1>(1, "danmu1_1.png", Vec2(20, 380), 0, 1, 1, 8);
    fixture.step(2);
    EXPECT_FLOAT_EQ(left->hp, 92.0f);
    // Moved far off so that it cannot draw the homing bullet fired next.
    left->cachedPosition = Vec2(-300, -300);

    // A homing bullet steers at a dying enemy still listed but passes through.
    petstest::StillEnemy* dying = enemy(Vec2(240, 600), Size(60, 60));
    dying->isAlive = false;
    auto* homing = fire<Vantor::LJ_Bt>(103, "fwq2_1", Vec2(240, 400), 0, 0, 0, 8);
    homing->retain();
    // 640 lies beyond the enemy's upper edge (600 plus half of 60), so getting there alive means
    // the bullet went right through.
    fixture.stepUntil([&] { return homing->getPositionY() > 640.0f || !homing->isAlive; }, 300);
    EXPECT_TRUE(homing->isAlive);
    EXPECT_NEAR(homing->getPositionX(), 240.0f, 1e-3);
    EXPECT_FLOAT_EQ(dying->hp, 100.0f);
    homing->release();
}

TEST_F(BulletKindsTest, PreviewSideWeaponNeitherAimsNorHits) {
    zhanShiNow = true;
    // The box reaches from 200 to 400 across and 350 to 550 up, so the bullet starts inside it;
    // the centre is off to the right, so any aiming would turn the angle away from 0.
    petstest::StillEnemy* e = enemy(Vec2(300, 450), Size(200, 200));
    auto* homing = fire<Vantor::LJ_Bt>(103, "fwq2_3", Vec2(240, 400), 0, 0, 0, 8);
    homing->retain();
    const size_t effectsBefore = scene()->effectManager->getChildrenCount();
    fixture.step(60);
    EXPECT_FLOAT_EQ(homing->homingAngle, 0.0f);
    EXPECT_FLOAT_EQ(e->hp, 100.0f);
    EXPECT_EQ(scene()->effectManager->getChildrenCount(), effectsBefore);
    homing->release();
}

}  // namespace
