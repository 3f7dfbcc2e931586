// The ordinary enemy bullet and its layer: the speed ramp over the first 45
// updates, the headings, the exit once the whole box has left the screen,
// removal in the update after a bullet ends, owner clearing by serial, the
// contact box against the hero and the looks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "EnemyBattle.h"
#include "battle/enemies/KolEnemyBullet1.h"
#include "scene/Sprite.h"

namespace {

using enemytest::BareEnemy;
using enemytest::EnemyBattle;
using engine::Size;
using engine::Vec2;
using Vantor::KolEnemyBullet1;
using Vantor::KolEnemyBulletBase;
using Vantor::KolEnemyBulletManager;

// A bullet layer on a plain scene: no battle, so nothing can be touched.
KolEnemyBulletManager* bareLayer(engine::test::Fixture& fixture) {
    // The layer hangs on the running scene, so stepping the fixture updates it and its bullets.
    engine::Scene* scene = fixture.runScene();
    KolEnemyBulletManager* layer = KolEnemyBulletManager::create();
    scene->addChild(layer);
    return layer;
}

// Calls the constructor function directly and so bypasses the layer's factory. The bullet is in
// neither the layer's children nor its list: tests that step it must add it to both, while others
// call detection() or Collision() themselves.
KolEnemyBullet1* make(const std::string& image, const Vec2& at, float angle = 0.0f, float start = 0.0f,
                      float end = 0.0f, bool spin = false, bool pulse = false) {
    return KolEnemyBullet1::create(image, at, angle, start, end, 1.0f, false, 0, 0, spin, pulse);
}

TEST(EnemyBulletRamp, SpeedRampsOverFortyFiveUpdatesThenIsExact) {
    struct Case {
        float start, end;
    };
    // The rows cover a ramp from rest, a constant speed, a slowing bullet and a fractional end
    // speed.
    const std::vector<Case> cases = {{0.0f, 9.0f}, {5.0f, 5.0f}, {12.0f, 3.0f}, {2.0f, 6.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "ramp " << c.start << " -> " << c.end);
        engine::test::Fixture fixture;
        KolEnemyBulletManager* layer = bareLayer(fixture);
        // Straight down from high up, so 60 updates stay on screen.
        layer->createEnemyBullet(battletest::enemyShot("qom_npcBt2.png", Vec2(240, 790), 0.0f, c.start, c.end, 0));
        ASSERT_EQ(layer->bullets.size(), 1u);
        KolEnemyBulletBase* bullet = layer->bullets.back();
        // For 0 to 9 this is 0.2 per update, negative when the bullet slows down.
        EXPECT_FLOAT_EQ(bullet->acceleration, (c.end - c.start) / 45.0f);
        float y = bullet->getPositionY();
        for (int update = 1; update <= 60; ++update) {
            fixture.step();
            ASSERT_EQ(bullet->frameCount, update);
            const float moved = y - bullet->getPositionY();
            y = bullet->getPositionY();
            if (update <= 45) {
                // The speed is raised before the move, so the first update of the 0 to 9 ramp
                // already travels 0.2 and update 45 travels the full 9.
                const float expected = c.start + update * (c.end - c.start) / 45.0f;
                EXPECT_NEAR(bullet->speedNow, expected, 1e-4) << "update " << update;
                EXPECT_NEAR(moved, expected, 1e-3) << "update " << update;
            } else {
                // The comparison is exact on purpose: after the ramp the speed must be the end
                // value itself, not a sum of 45 float steps that may be slightly off.
                EXPECT_EQ(bullet->speedNow, c.end) << "update " << update;
                EXPECT_NEAR(moved, c.end, 1e-3) << "update " << update;
            }
            EXPECT_NEAR(bullet->getPositionX(), 240.0f, 1e-3);
        }
    }
}

TEST(EnemyBulletFlight, AnglesAreClockwiseWithZeroStraightDown) {
    struct Case {
        float angle;
        Vec2 step;
    };
    const float s = 4.0f;
    // On a diagonal the speed is split, 4 * 0.707 = 2.83 on each axis, so the bullet is no faster
    // than on a straight course.
    const float d = s * std::sqrt(0.5f);
    // The step for an angle is (-sin, -cos) times the speed: 90 flies left, -90 right and 180 up.
    const std::vector<Case> cases = {
        {0.0f, {0, -s}}, {90.0f, {-s, 0}}, {-90.0f, {s, 0}}, {180.0f, {0, s}}, {45.0f, {-d, -d}}, {-45.0f, {d, -d}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        engine::test::Fixture fixture;
        KolEnemyBulletManager* layer = bareLayer(fixture);
        // Start and end speed are equal, which takes the ramp out of the sum: ten updates cover
        // exactly 40 points.
        layer->createEnemyBullet(battletest::enemyShot("qom_npcBt2.png", Vec2(240, 400), c.angle, s, s, 0));
        KolEnemyBulletBase* bullet = layer->bullets.back();
        EXPECT_FLOAT_EQ(bullet->getRotation(), c.angle);
        fixture.step(10);
        EXPECT_NEAR(bullet->getPositionX() - 240.0f, 10 * c.step.x, 1e-3);
        EXPECT_NEAR(bullet->getPositionY() - 400.0f, 10 * c.step.y, 1e-3);
    }
}

TEST(EnemyBulletExit, LeavesOnlyWhenTheWholeBoxIsBeyondAnEdge) {
    engine::test::Fixture fixture;
    // The fireball's box is 40 x 50; other art uses 0.8 of the picture (30 x 30 here).
    struct Case {
        const char* image;
        Vec2 at;
        bool leaves;
    };
    // The limits are the 480 x 800 screen widened by half the box. The fireball gives 500 and -20
    // across, 825 and -25 up and down; the 24 x 24 box gives 492, -12, 812 and -12. Standing
    // exactly on a limit already counts as gone.
    const std::vector<Case> cases = {
        {"fireball0.jpg", {500.0f, 400.0f}, true},
        {"fireball0.jpg", {499.9f, 400.0f}, false},
        {"fireball0.jpg", {-20.0f, 400.0f}, true},
        {"fireball0.jpg", {-19.9f, 400.0f}, false},
        {"fireball0.jpg", {240.0f, 825.0f}, true},
        {"fireball0.jpg", {240.0f, 824.9f}, false},
        {"fireball0.jpg", {240.0f, -25.0f}, true},
        {"fireball0.jpg", {240.0f, -24.9f}, false},
        {"qom_npcBt2.png", {492.0f, 400.0f}, true},
        {"qom_npcBt2.png", {491.9f, 400.0f}, false},
        {"qom_npcBt2.png", {-12.0f, 400.0f}, true},
        {"qom_npcBt2.png", {-11.9f, 400.0f}, false},
        {"qom_npcBt2.png", {240.0f, 812.0f}, true},
        {"qom_npcBt2.png", {240.0f, 811.9f}, false},
        {"qom_npcBt2.png", {240.0f, -12.0f}, true},
        {"qom_npcBt2.png", {240.0f, -11.9f}, false},
        // Half the picture off screen is still in flight.
        {"qom_npcBt2.png", {480.0f, 800.0f}, false},
        {"qom_npcBt2.png", {0.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image << " at (" << c.at.x << ", " << c.at.y << ")");
        KolEnemyBullet1* bullet = make(c.image, c.at);
        ASSERT_NE(bullet, nullptr);
        // detection() judges the cached position, which no update has filled in here, so it is set
        // by hand to the point under test.
        bullet->cachedPosition = c.at;
        bullet->detection();
        EXPECT_EQ(bullet->isAlive, !c.leaves);
    }
}

TEST(EnemyBulletExit, HitBoxIsEightTenthsOfThePictureButFixedForTheFireball) {
    engine::test::Fixture fixture;
    KolEnemyBullet1* plain = make("qom_npcBt2.png", Vec2(240, 400));
    // The missile picture is 20 x 50, so eight tenths make a tall box of 16 x 40 and show that
    // each side is scaled by itself.
    KolEnemyBullet1* missile = make("daoDan.png", Vec2(240, 400));
    KolEnemyBullet1* fireball = make("fireball0.jpg", Vec2(240, 400));
    EXPECT_FLOAT_EQ(plain->hitSize.width, 24.0f);
    EXPECT_FLOAT_EQ(plain->hitSize.height, 24.0f);
    EXPECT_FLOAT_EQ(missile->hitSize.width, 16.0f);
    EXPECT_FLOAT_EQ(missile->hitSize.height, 40.0f);
    // The fixed box depends on this flag, which is set from the image name alone; make() passes
    // nothing else that tells the two kinds apart.
    EXPECT_TRUE(fireball->isFireball);
    EXPECT_FLOAT_EQ(fireball->hitSize.width, 40.0f);
    EXPECT_FLOAT_EQ(fireball->hitSize.height, 50.0f);
}

TEST(EnemyBulletExit, AFlyingBulletEndsPastTheEdgeAndLeavesTheUpdateAfter) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    // Right (-90) at 5 a frame from x 480: its 24-wide box is fully out once
    // the cached x reaches 492, i.e. at the start of update 4 (x 495).
    layer->createEnemyBullet(battletest::enemyShot("qom_npcBt2.png", Vec2(480, 400), -90.0f, 5.0f, 5.0f, 0));
    KolEnemyBulletBase* bullet = layer->bullets.back();
    // The layer drops the bullet before the last checks read its parent, so the test keeps its own
    // reference.
    bullet->retain();
    // The edge test uses the position from the start of an update. After three updates the bullet
    // stands at 495, past the limit of 492, yet the third one still tested 490 and left it alive.
    fixture.step(3);
    EXPECT_TRUE(bullet->isAlive);
    fixture.step();
    EXPECT_FALSE(bullet->isAlive);
    // Drawn one more frame where it ended.
    EXPECT_EQ(bullet->getParent(), layer);
    EXPECT_TRUE(layer->bullets.contains(bullet));
    // Removal happens at the next update, so anything walking the list can meet a bullet that is
    // no longer alive for one frame.
    fixture.step();
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_FALSE(layer->bullets.contains(bullet));
    bullet->release();
}

TEST(EnemyBulletFactory, UnknownTypesBuildNothingTypeOneTheOrdinaryBullet) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    // 101-108 are the special kinds, tested with them.
    Vantor::EnemyShot shot = battletest::enemyShot("qom_npcBt2.png", Vec2(240, 400), 0, 1, 1, 0);
    // The values sit beside the known ranges: around type 1, and just below and above 101 to 108.
    for (int type : {0, 2, 100, 109, 999}) {
        shot.type = type;
        layer->createEnemyBullet(shot);
    }
    EXPECT_TRUE(layer->bullets.empty());
    EXPECT_TRUE(layer->getChildren().empty());
    // A refused type leaves a log entry naming it, the only trace of the call.
    EXPECT_TRUE(fixture.logged("type 109"));
    // The loop left the shot with type 999, so it is built afresh. The owner 7 and param 2.5
    // differ from the defaults, so a value lost on the way to the bullet would be noticed.
    shot = battletest::enemyShot("qom_npcBt2.png", Vec2(240, 400), 0, 1, 1, 7);
    shot.param = 2.5f;
    layer->createEnemyBullet(shot);
    ASSERT_EQ(layer->bullets.size(), 1u);
    KolEnemyBulletBase* bullet = layer->bullets.back();
    EXPECT_EQ(bullet->getParent(), layer);
    EXPECT_EQ(bullet->getLocalZOrder(), 0);
    EXPECT_EQ(bullet->ownerSerial, 7);
    EXPECT_FLOAT_EQ(bullet->param, 2.5f);
}

TEST(EnemyBulletLooks, SpinAloneStartsFullSizeOthersGrowInFromHalf) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    struct Case {
        const char* image;
        bool spin, pulse;
        // Half size is the start of the grow-in. It is skipped by a bullet that only spins and by
        // the flame art; a pulse brings it back even when the bullet spins too.
        float startScale;
        bool turns;
    };
    const std::vector<Case> cases = {
        {"qom_npcBt2.png", true, false, 1.0f, true},  {"qom_npcBt2.png", false, false, 0.5f, false},
        {"qom_npcBt2.png", false, true, 0.5f, false}, {"qom_npcBt2.png", true, true, 0.5f, true},
        {"daoju4_1.png", false, false, 1.0f, false},
    };
    std::vector<KolEnemyBullet1*> bullets;
    for (const Case& c : cases) {
        KolEnemyBullet1* bullet = make(c.image, Vec2(240, 400), 0.0f, 0.0f, 0.0f, c.spin, c.pulse);
        // Being a child draws the bullet and being in the list lets the layer manage it; the
        // factory does both, so a bullet made by hand needs both.
        layer->addChild(bullet);
        layer->bullets.pushBack(bullet);
        bullets.push_back(bullet);
        EXPECT_FLOAT_EQ(bullet->getScale(), c.startScale) << c.image << " spin " << c.spin << " pulse " << c.pulse;
    }
    // 0.3 s grow-in, then 0.7 s more: a pulse stays between 0.9 and 1.0.
    fixture.step(18);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        EXPECT_FLOAT_EQ(bullets[i]->getScale(), 1.0f);
    }
    fixture.step(42);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        const Case& c = cases[i];
        KolEnemyBullet1* b = bullets[i];
        // Where the pulse stands after 0.7 s is left open; only its range is checked, with a small
        // margin for float rounding.
        if (c.pulse) {
            EXPECT_GE(b->getScale(), 0.9f - 1e-4f);
            EXPECT_LE(b->getScale(), 1.0f + 1e-4f);
        } else {
            EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
        }
        // The absolute value lets the spin go either way. A bullet without spin keeps the rotation
        // 0 it was made with.
        EXPECT_EQ(std::fabs(b->getRotation()) > 1.0f, c.turns) << "rotation " << b->getRotation();
        // The looks never touch the hit box.
        const float picture = b->sprite->getContentSize().width;
        EXPECT_FLOAT_EQ(b->hitSize.width, 0.8f * picture);
    }
    // The fireball draws additively, set again every frame.
    KolEnemyBullet1* fireball = make("fireball0.jpg", Vec2(240, 400));
    layer->addChild(fireball);
    layer->bullets.pushBack(fireball);
    // Creation leaves the blend mode alone and the first update sets it, which is why it is
    // checked on both sides of one frame.
    EXPECT_FALSE(fireball->sprite->getBlendFunc() == engine::BlendFunc::ADDITIVE);
    fixture.step();
    EXPECT_TRUE(fireball->sprite->getBlendFunc() == engine::BlendFunc::ADDITIVE);
    // Only the retired flame art carries its flame.
    EXPECT_EQ(bullets[4]->sprite->getChildren().size(), 1u);
    EXPECT_TRUE(bullets[0]->sprite->getChildren().empty());
}

// ---- in a battle ------------------------------------------------------------------

TEST(EnemyBulletOwner, AnEnemyClearsOnlyTheBulletsWithItsSerial) {
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    KolEnemyBulletManager* layer = battle.bulletLayer();
    std::vector<KolEnemyBulletBase*> fired;
    // The owners include two equal ones, a 0 for no owner, and a 30 that a loose match on 3 would
    // catch. At speed 0 the bullets stay put, so nothing but the owner mark can end them.
    for (int owner : {3, 5, 3, 0, 30}) fired.push_back(battle.fire("qom_npcBt2.png", Vec2(240, 600), 0, 0, 0, owner));
    ASSERT_EQ(layer->bullets.size(), 5u);

    BareEnemy* three = BareEnemy::create(Vec2(240, 700), Size(50, 50), 10, 3);
    BareEnemy* noSerial = BareEnemy::create(Vec2(240, 700), Size(50, 50), 10, 0);
    battle.director()->addChild(three);
    battle.director()->addChild(noSerial);

    // An enemy with serial 0 must mark nothing, although one bullet also carries owner 0;
    // otherwise it would take away bullets that belong to nobody.
    noSerial->markOwnBulletsDead();
    for (KolEnemyBulletBase* b : fired) EXPECT_FALSE(b->ownerDead) << "owner " << b->ownerSerial;

    three->markOwnBulletsDead();
    const std::vector<bool> marked = {true, false, true, false, false};
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i]->ownerDead, marked[i]) << "bullet " << i;

    // Every bullet is held because some leave the layer halfway through while their flags are
    // still read; the loop at the end gives the references back.
    for (KolEnemyBulletBase* b : fired) b->retain();
    fixture.step();
    for (size_t i = 0; i < fired.size(); ++i) {
        EXPECT_EQ(fired[i]->isAlive, !marked[i]) << "bullet " << i;
        // The flag is consumed by the removal test.
        EXPECT_FALSE(fired[i]->ownerDead);
    }
    // The marked bullets are dead but still listed after this first step, and only the second
    // brings the count down to three.
    EXPECT_EQ(layer->bullets.size(), 5u);
    fixture.step();
    EXPECT_EQ(layer->bullets.size(), 3u);
    for (size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(layer->bullets.contains(fired[i]), !marked[i]);

    // The HUD's clearing takes every bullet, the hazard missile (owner 0) too.
    layer->markAllOwnerDead();
    // One update turns the marks into dead bullets and the next removes them, so two are needed
    // before the list is empty.
    fixture.step(2);
    EXPECT_TRUE(layer->bullets.empty());
    for (KolEnemyBulletBase* b : fired) b->release();
}

TEST(EnemyBulletContact, SixtyPercentOfTheBulletAgainstTheWholeHeroBox) {
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    Vantor::KolPlayerLayer* hero = battle.hero();
    // The offsets in the table rest on this 60 x 100 box, so a change in the hero's size stops the
    // test here instead of failing each row.
    ASSERT_FLOAT_EQ(hero->hitBoxSize.width, 60.0f);
    ASSERT_FLOAT_EQ(hero->hitBoxSize.height, 100.0f);
    const Vec2 heroAt(200.0f, 300.0f);

    struct Case {
        const char* image;
        Vec2 offset;
        bool touches;
    };
    // Fireball 40 x 50: |dx| < 30 + 12 and |dy| < 50 + 15. A 30 x 30 picture
    // has a 24 x 24 box: |dx| < 30 + 7.2 and |dy| < 50 + 7.2.
    const std::vector<Case> cases = {
        {"fireball0.jpg", {0, 0}, true},          {"fireball0.jpg", {41.9f, 0}, true},
        {"fireball0.jpg", {42.0f, 0}, false},     {"fireball0.jpg", {-42.0f, 0}, false},
        {"fireball0.jpg", {0, 64.9f}, true},      {"fireball0.jpg", {0, -65.0f}, false},
        {"fireball0.jpg", {41.9f, -64.9f}, true}, {"fireball0.jpg", {41.9f, 65.0f}, false},
        {"qom_npcBt2.png", {37.1f, 0}, true},     {"qom_npcBt2.png", {37.3f, 0}, false},
        {"qom_npcBt2.png", {0, -57.1f}, true},    {"qom_npcBt2.png", {0, 57.3f}, false},
    };
    // A hero without hit points is not touched at all, so he needs some for these contacts to
    // count.
    playerHp = 5.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image << " offset (" << c.offset.x << ", " << c.offset.y << ")");
        KolEnemyBullet1* bullet = make(c.image, heroAt + c.offset);
        battle.bulletLayer()->addChild(bullet);
        battle.bulletLayer()->bullets.pushBack(bullet);
        // Both positions are written by hand and no frame runs in between, so the offset that is
        // tested is exactly the one in the table.
        hero->heroPosition = heroAt;
        bullet->cachedPosition = heroAt + c.offset;
        EXPECT_EQ(bullet->Collision(), c.touches);
        // Collision() does more than answer: a touch also ends the bullet, and a miss leaves it
        // flying.
        EXPECT_EQ(bullet->isAlive, !c.touches);
    }
}

TEST(EnemyBulletContact, ADeadHeroIsNotTouched) {
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    Vantor::KolPlayerLayer* hero = battle.hero();
    // The bullet lies right on the hero, so only the hit points can prevent the contact. Zero and
    // a negative value both count as dead.
    for (float hp : {0.0f, -1.0f}) {
        playerHp = hp;
        KolEnemyBullet1* bullet = make("fireball0.jpg", Vec2(200, 300));
        battle.bulletLayer()->addChild(bullet);
        battle.bulletLayer()->bullets.pushBack(bullet);
        hero->heroPosition = Vec2(200, 300);
        bullet->cachedPosition = Vec2(200, 300);
        EXPECT_FALSE(bullet->Collision()) << "hp " << hp;
        EXPECT_TRUE(bullet->isAlive);
    }
}

TEST(EnemyBulletContact, BulletsHitTheFightingHeroAndVanishEvenWhenTheHitIsIgnored) {
    // The bullet never asks what the contact costs: it vanishes on touching
    // the hero in every state, and the HUD alone decides.
    struct Case {
        const char* state;
        float heartsLost;
    };
    // A heart is lost only in the first state, but the bullet must end in all five.
    const std::vector<Case> cases = {
        {"exposed", 1}, {"blinking", 0}, {"shielded", 0}, {"beam running", 0}, {"level over", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        engine::test::Fixture fixture;
        EnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(1, 1, 4));  // hero 1 at level 4: 3 hit points
        ASSERT_TRUE(battle.stepToFight());
        Vantor::KolPlayerLayer* hero = battle.hero();
        const float startHp = playerHp;
        // One heart is lost at most, so starting with two or more keeps the hero alive to the end
        // of the row.
        ASSERT_GE(startHp, 2.0f);
        const std::string state = c.state;
        // Each state is switched on by its own field or global after the fight has begun, so
        // exactly one protection is active in a row.
        if (state == "blinking") hero->invincibleTimer = 99;
        if (state == "shielded") hero->shieldActive = true;
        if (state == "beam running") timeOfDaZhao = 5.0f;
        if (state == "level over") battle.director()->levelOver = true;

        // Falling onto the hero from 100 above at 10 a frame.
        const Vec2 at = hero->heroArmature->getPosition();
        KolEnemyBulletBase* bullet = battle.fire("qom_npcBt2.png", at + Vec2(0, 100), 0, 10, 10);
        bullet->retain();
        // Contact begins within 50 + 7.2 = 57.2 points. Falling 10 a frame from 100 above, the
        // bullet gets there after a handful of updates, well inside the limit of 30.
        ASSERT_TRUE(fixture.stepUntil([&] { return !bullet->isAlive; }, 30));
        // Still well above the bottom edge: it ended on the hero.
        EXPECT_GT(bullet->getPositionY(), 100.0f);
        EXPECT_FLOAT_EQ(playerHp, startHp - c.heartsLost);
        if (state == "exposed") {
            // The hit that cost a heart must also start the blink, or the next bullet could take
            // another one at once.
            EXPECT_GE(hero->invincibleTimer, 1);
        }
        if (state == "shielded") {
            // The shield is used up by the hit it absorbs, so it covers a single contact.
            EXPECT_FALSE(hero->shieldActive);
        }
        fixture.step();
        EXPECT_EQ(bullet->getParent(), nullptr);
        EXPECT_FALSE(battle.bulletLayer()->bullets.contains(bullet));
        bullet->release();
        // This is a global that outlives the fixture, so it is cleared before the next row opens
        // its battle.
        timeOfDaZhao = 0.0f;
    }
}

TEST(EnemyBulletContact, ABulletEndedInThisUpdateCanStillTouch) {
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open());
    Vantor::KolPlayerLayer* hero = battle.hero();
    playerHp = 3.0f;
    // Owner gone in this very update.
    KolEnemyBulletBase* orphan = battle.fire("qom_npcBt2.png", Vec2(100, 100), 0, 0, 0, 4);
    orphan->ownerDead = true;
    // Already beyond the bottom edge, sitting on a hero drawn low.
    KolEnemyBulletBase* gone = battle.fire("qom_npcBt2.png", Vec2(300, -20), 0, 0, 0);
    // The shots are ordinary ones, which the factory builds as KolEnemyBullet1, so the casts hold.
    auto* a = static_cast<KolEnemyBullet1*>(orphan);
    auto* b = static_cast<KolEnemyBullet1*>(gone);
    for (KolEnemyBullet1* bullet : {a, b}) {
        hero->heroPosition = bullet->getPosition();
        bullet->cachedPosition = bullet->getPosition();
        // The order matters: the bullet is ended first and then asked for contact. Collision()
        // still answers true, so being dead does not exempt a bullet from touching in the same
        // update.
        bullet->detection();
        EXPECT_FALSE(bullet->isAlive);
        EXPECT_TRUE(bullet->Collision());
    }
}

}  // namespace
