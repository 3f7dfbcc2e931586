// The player bullets: the speed ramp and heading, the window with its edges
// of different strictness and the removal one update later, the hit test on
// the position from before the move against the enemies that may be hit, one
// hit per bullet, the hit sound at most once per 8 frames, the flash, the
// preview mode without hits; and the side-weapon bullet's braking, cruise
// and homing.
#include <gtest/gtest.h>

#include <cmath>
#include <new>

#include "HeroBattle.h"
#include "assets/Texture2D.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPlayerBullet1.h"
#include "battle/weapons/LJ_Bt.h"
#include "scene/Sprite.h"

namespace {

using engine::Size;
using engine::Vec2;
using herotest::BattleSetup;
using herotest::HeroBattle;
using Vantor::KolPlayerBulletBase;
using Vantor::kPlayerBulletSide;

// An enemy that stands where it is put; only its common block matters here.
class StillEnemy : public Vantor::KolEnemyBase {
public:
    // Sets cachedPosition, the point the hit test reads, and not the node's own position. The
    // result is autoreleased, so it lives on only if something such as the director's enemy list
    // retains it.
    static StillEnemy* make(const Vec2& at, const Size& box, float hp = 100.0f) {
        auto* e = new (std::nothrow) StillEnemy();
        e->init();
        e->autorelease();
        e->cachedPosition = at;
        e->hitSize = box;
        e->hp = hp;
        return e;
    }
};

class PlayerBulletTest : public ::testing::Test {
protected:
    void SetUp() override {
        BattleSetup setup;
        ASSERT_NO_FATAL_FAILURE(battle.open(setup));
        // The bullet tests end long before the hero's fight starts.
    }

    // Fires through the real factory and tells success by the list growing; a refused shot gives
    // nullptr. The pointer is not retained, so a test that reads the bullet after it has left the
    // list must retain it first.
    KolPlayerBulletBase* fire(int type, const std::string& image, const Vec2& at, float angle, float speed,
                              float target, float damage = 5.0f) {
        auto& list = battle.bullets()->bullets;
        size_t before = list.size();
        battle.bullets()->createPlayerBullet(battletest::playerShot(type, image, at, angle, speed, target, damage));
        return list.size() > before ? list.back() : nullptr;
    }
    // A bullet with speed and target 0 stays where it is put, and the fixed box keeps the numbers
    // independent of the picture's size.
    KolPlayerBulletBase* still(const Vec2& at, const Size& box = Size(10, 40)) {
        KolPlayerBulletBase* b = fire(1, "danmu1_1.png", at, 0, 0, 0);
        b->hitSize = box;
        return b;
    }
    // Appends to the director's list, so the order of calls is the order in which bullets look for
    // an enemy.
    StillEnemy* enemy(const Vec2& at, const Size& box, float hp = 100.0f) {
        StillEnemy* e = StillEnemy::make(at, box, hp);
        battle.director()->enemies.pushBack(e);
        return e;
    }
    bool listed(KolPlayerBulletBase* b) const { return battle.bullets()->bullets.contains(b); }
    // Counts over everything the fixture has recorded, so tests compare against a count taken
    // earlier.
    int hitSounds() const {
        int n = 0;
        for (const auto& e : fixture.events("sound")) n += e.details.find("sfx_hitNpc.ogg") != std::string::npos;
        return n;
    }

    // Must stay declared before battle, which is constructed from it and has to be destroyed
    // first.
    engine::test::Fixture fixture;
    HeroBattle battle{fixture};
};

TEST_F(PlayerBulletTest, SpeedRampsByHalfAPointAndCanOscillateAroundItsTarget) {
    // Half a point is added per frame while the speed is below 10: 3.3 gives 3.8 after one step
    // and 9.8 after thirteen. The next step overshoots to 10.3, the one after drops back to 9.8,
    // and so it swings without landing on 10.
    KolPlayerBulletBase* b = fire(1, "danmu1_1.png", Vec2(240, 100), 0, 3.3f, 10);
    ASSERT_NE(b, nullptr);
    std::vector<float> speeds;
    float y = 100;
    for (int i = 0; i < 16; ++i) {
        fixture.step();
        speeds.push_back(b->speedNow);
        // Straight up by this frame's speed.
        EXPECT_NEAR(b->getPositionX(), 240.0f, 1e-4);
        // The distance equals the speed read after the step, so the ramp is applied before the
        // move within a frame.
        EXPECT_NEAR(b->getPositionY() - y, b->speedNow, 1e-4);
        y = b->getPositionY();
    }
    EXPECT_NEAR(speeds[0], 3.8f, 1e-5);
    EXPECT_NEAR(speeds[12], 9.8f, 1e-4);
    EXPECT_NEAR(speeds[13], 10.3f, 1e-4);
    EXPECT_NEAR(speeds[14], 9.8f, 1e-4);
    EXPECT_NEAR(speeds[15], 10.3f, 1e-4);

    // Equal speeds never change; angle 90 flies right.
    KolPlayerBulletBase* right = fire(1, "danmu1_1.png", Vec2(100, 400), 90, 20, 20);
    fixture.step();
    EXPECT_FLOAT_EQ(right->speedNow, 20.0f);
    EXPECT_NEAR(right->getPositionX(), 120.0f, 1e-4);
    EXPECT_NEAR(right->getPositionY(), 400.0f, 1e-4);
    EXPECT_FLOAT_EQ(right->getRotation(), 90.0f);
}

TEST_F(PlayerBulletTest, HitBoxIsHalfThePicturesWidthAndItsHeight) {
    KolPlayerBulletBase* b = fire(1, "danmu3_2.png", Vec2(240, 100), 0, 20, 20);
    auto* sprite = dynamic_cast<engine::Sprite*>(b->getChildren().at(0));
    ASSERT_NE(sprite, nullptr);
    const Size picture = sprite->getContentSize();
    ASSERT_GT(picture.width, 0);
    EXPECT_EQ(b->hitSize, Size(picture.width * 0.5f, picture.height));
}

TEST_F(PlayerBulletTest, WindowEdgesAndRemovalInTheNextUpdate) {
    struct Case {
        Vec2 at;
        bool ends;
    };
    // The bottom edge is the lenient one: a bullet exactly at y -20 survives. On the other three
    // sides touching the edge is enough: x -20, x 500 and y 820 all end it.
    const Case cases[] = {
        {{100, -20}, false},    {{100, -20.01f}, true}, {{-20, 400}, true}, {{-19.99f, 400}, false},
        {{100, 819.9f}, false}, {{100, 820}, true},     {{500, 400}, true}, {{499.9f, 400}, false},
    };
    std::vector<KolPlayerBulletBase*> made;
    for (const Case& c : cases) made.push_back(still(c.at));
    // The second step takes ended bullets off the list and their parent, yet the last loop still
    // reads them; the extra reference keeps them valid until the release there.
    for (auto* b : made) b->retain();
    fixture.step();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "at (" << cases[i].at.x << "," << cases[i].at.y << ")");
        EXPECT_EQ(made[i]->isAlive, !cases[i].ends);
        // A bullet that ends is still listed and drawn for one more frame.
        EXPECT_TRUE(listed(made[i]));
    }
    fixture.step();
    for (size_t i = 0; i < made.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "at (" << cases[i].at.x << "," << cases[i].at.y << ")");
        EXPECT_EQ(listed(made[i]), !cases[i].ends);
        EXPECT_EQ(made[i]->getParent() != nullptr, !cases[i].ends);
        made[i]->release();
    }
}

TEST_F(PlayerBulletTest, HitTestUsesThePositionFromBeforeTheMove) {
    // A thin enemy between two tested points is never hit.
    StillEnemy* between = enemy(Vec2(240, 110), Size(20, 2));
    // The tested points are y 100, 120 and 140. Boxes 2 high around them stay well clear of the
    // enemy at 110, so the bullet passes without a hit.
    KolPlayerBulletBase* b = fire(1, "danmu1_1.png", Vec2(240, 100), 0, 20, 20);
    b->hitSize = Size(2, 2);
    fixture.step(3);
    EXPECT_FLOAT_EQ(between->hp, 100.0f);
    EXPECT_TRUE(b->isAlive);

    // An enemy where the bullet starts is hit in the first update, although
    // the bullet has already moved past it.
    StillEnemy* atStart = enemy(Vec2(300, 100), Size(2, 2));
    // Tested at y 100 before moving on to 120, so the hit lands and 7 damage leaves 93 of 100.
    KolPlayerBulletBase* c = fire(1, "danmu1_1.png", Vec2(300, 100), 0, 20, 20, 7);
    c->hitSize = Size(2, 2);
    fixture.step();
    EXPECT_FLOAT_EQ(atStart->hp, 93.0f);
    EXPECT_TRUE(atStart->isHitPending);
    EXPECT_FALSE(c->isAlive);
}

TEST_F(PlayerBulletTest, BulletLeavingTheWindowStillHitsFromItsLastPoint) {
    StillEnemy* top = enemy(Vec2(240, 799), Size(10, 10));
    // The move takes it from 815 to 825, past the limit of 820. At 815 its centre is 16 above the
    // enemy's, within the 25 that the two half heights add up to, so the 3 damage still counts.
    KolPlayerBulletBase* b = fire(1, "danmu1_1.png", Vec2(240, 815), 0, 10, 10, 3);
    b->hitSize = Size(10, 40);
    fixture.step();
    EXPECT_FLOAT_EQ(top->hp, 97.0f);
    EXPECT_FALSE(b->isAlive);
}

TEST_F(PlayerBulletTest, OnlyLiveEnemiesOnTheScreenCanBeHit) {
    struct Case {
        Vec2 at;
        bool alive;
        bool hitByShot;
        bool hitBySideWeapon;
    };
    // Shots reach enemies at x 0 and even -5, while the side weapon needs x above 0. For both
    // kinds x must stay below 480 and y strictly between 0 and 800.
    const Case cases[] = {
        {{200, 400}, true, true, true}, {{200, 400}, false, false, false}, {{-5, 400}, true, true, false},
        {{0, 400}, true, true, false},  {{480, 400}, true, false, false},  {{479, 400}, true, true, true},
        {{200, 0}, true, false, false}, {{200, 800}, true, false, false},  {{200, 799}, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "enemy at (" << c.at.x << "," << c.at.y << ") alive " << c.alive);
        for (bool side : {false, true}) {
            // The enemy of the previous round would be first in the list and take the hit meant
            // for this one.
            battle.director()->enemies.clear();
            StillEnemy* e = enemy(c.at, Size(40, 40));
            e->isAlive = c.alive;
            // The bullet stands on the enemy's own point, so the boxes overlap for certain and
            // only the enemy's state and position decide the result.
            KolPlayerBulletBase* b = side ? fire(103, "fwq1_1", c.at, 0, 0, 0) : still(c.at, Size(20, 20));
            ASSERT_NE(b, nullptr);
            fixture.step();
            EXPECT_EQ(e->hp < 100.0f, side ? c.hitBySideWeapon : c.hitByShot) << (side ? "side weapon" : "shot");
            // A bullet that hit nothing would stay and strike the next round's enemy. Ending it by
            // hand takes it off the list in the following update.
            b->isAlive = false;
            fixture.step();
        }
    }
}

TEST_F(PlayerBulletTest, ABulletHitsOnlyTheFirstEnemyInListOrder) {
    StillEnemy* first = enemy(Vec2(240, 200), Size(60, 60));
    StillEnemy* second = enemy(Vec2(240, 200), Size(60, 60));
    // Listed first but already dying: skipped.
    StillEnemy* dying = StillEnemy::make(Vec2(240, 200), Size(60, 60));
    dying->isAlive = false;
    // Put at the front by hand, since enemy() appends; only there does it show that a dead enemy
    // is passed over without using up the bullet.
    battle.director()->enemies.insert(0, dying);
    KolPlayerBulletBase* b = fire(1, "danmu1_1.png", Vec2(240, 200), 0, 0, 0, 4);
    // Keeps the bullet valid after the list lets go of it, for the check on its pointer below.
    b->retain();
    fixture.step();
    EXPECT_FLOAT_EQ(first->hp, 96.0f);
    EXPECT_FLOAT_EQ(second->hp, 100.0f);
    EXPECT_FLOAT_EQ(dying->hp, 100.0f);
    EXPECT_FALSE(second->isHitPending);
    // The spent bullet is still listed for one frame while overlapping both enemies, so these
    // extra steps show that it does no further damage.
    fixture.step(3);
    EXPECT_FLOAT_EQ(first->hp, 96.0f);
    EXPECT_FALSE(listed(b));
    b->release();
}

TEST_F(PlayerBulletTest, HitSoundPlaysAtMostOncePerEightFrames) {
    // Enough hit points to outlast all 48 hits; a dead enemy could no longer be hit and the sounds
    // would stop.
    enemy(Vec2(240, 300), Size(100, 100), 1e6f);
    // Starts without a leftover wait, so the first hit sounds at once. Over 24 frames that gives
    // 24 / 8 = 3 sounds, however many hits fall in each frame.
    battle.scene()->effectSoundCooldown = 0;
    const int before = hitSounds();
    for (int f = 0; f < 24; ++f) {
        // Two hits in the same frame.
        fire(1, "danmu1_1.png", Vec2(240, 300), 0, 0, 0, 1);
        fire(1, "danmu1_1.png", Vec2(250, 300), 0, 0, 0, 1);
        fixture.step();
    }
    EXPECT_EQ(hitSounds() - before, 3);
}

TEST_F(PlayerBulletTest, FlashesAreBigOrSmallOrNoneAndGoAfterAQuarterSecond) {
    enemy(Vec2(240, 300), Size(100, 100), 1e6f);
    engine::Node* effects = battle.scene()->effectManager;
    int big = 0, small = 0, hits = 0;
    for (int i = 0; i < 200; ++i) {
        fire(1, "danmu1_1.png", Vec2(240, 300), 0, 0, 0, 1);
        fixture.step();
        ++hits;
        for (engine::Node* n : effects->getChildren()) {
            auto* s = dynamic_cast<engine::Sprite*>(n);
            // A flash stays for several frames, so a tag marks those already counted; without it
            // one flash would be counted again in each round.
            if (!s || s->getTag() == 77) continue;
            s->setTag(77);  // counted
            std::string name = s->getTexture() ? s->getTexture()->getName() : "";
            // The kind is told by height above the impact at y 300: big flashes appear 100 above
            // it, small ones 30.
            if (s->getPosition() == Vec2(240, 400)) {
                ++big;
                EXPECT_EQ(name.find("qom_effect/hitEffect_"), 0u) << name;
            } else {
                EXPECT_EQ(s->getPosition(), Vec2(240, 330));
                EXPECT_EQ(name.find("qom_effect/hitEffect2_"), 0u) << name;
                ++small;
            }
        }
    }
    // 15 and 30 chances in 101.
    EXPECT_GT(big, hits * 15 / 101 / 2);
    // The flashes are random, so the limits are loose: half and twice the expected count. In whole
    // numbers 200 hits expect 29 big flashes, allowed between 14 and 58, and 59 small ones,
    // allowed between 29 and 118.
    EXPECT_LT(big, hits * 15 / 101 * 2);
    EXPECT_GT(small, hits * 30 / 101 / 2);
    EXPECT_LT(small, hits * 30 / 101 * 2);
    // A quarter second later every flash is gone.
    fixture.step(16);
    EXPECT_EQ(effects->getChildrenCount(), 0u);
}

TEST_F(PlayerBulletTest, PreviewBulletsNeverHitButStillLeave) {
    zhanShiNow = true;
    StillEnemy* e = enemy(Vec2(240, 780), Size(100, 100));
    // Climbs from 780 to 800 and then 820, where the window ends it in the second update. The
    // third takes it off the list, so four steps are enough.
    KolPlayerBulletBase* b = fire(1, "danmu1_1.png", Vec2(240, 780), 0, 20, 20);
    // The bullet is off the list by the time it is checked, so the test holds its own reference.
    b->retain();
    const int sounds = hitSounds();
    fixture.step(4);
    EXPECT_FLOAT_EQ(e->hp, 100.0f);
    EXPECT_EQ(hitSounds(), sounds);
    EXPECT_EQ(battle.scene()->effectManager->getChildrenCount(), 0u);
    EXPECT_FALSE(listed(b));
    b->release();
}

TEST_F(PlayerBulletTest, FactoryRefusesUnknownTypesAndSideWeapons) {
    // All three shots must leave the list unchanged: an unknown type, a side weapon of a kind the
    // factory does not make, and a side weapon given an ordinary shot's picture.
    const size_t before = battle.bullets()->bullets.size();
    battle.bullets()->createPlayerBullet(battletest::playerShot(7, "danmu1_1.png", Vec2(100, 100), 0, 1, 1, 1));
    battle.bullets()->createPlayerBullet(
        battletest::playerShot(kPlayerBulletSide, "fwq4_1", Vec2(100, 100), 0, 1, 1, 1));
    battle.bullets()->createPlayerBullet(
        battletest::playerShot(kPlayerBulletSide, "danmu1_1.png", Vec2(100, 100), 0, 1, 1, 1));
    EXPECT_EQ(battle.bullets()->bullets.size(), before);
    EXPECT_TRUE(fixture.logged("type 7"));
    EXPECT_TRUE(fixture.logged("fwq4_1"));
}

TEST_F(PlayerBulletTest, SideWeaponBrakesStandsThenClimbs) {
    // Angles run clockwise from straight up, so 210 points down and to the left: sine -0.5, cosine
    // -0.866. Braking takes half a point per frame, from 9.5 after the first step to 0.5 after the
    // nineteenth.
    KolPlayerBulletBase* b = fire(103, "fwq1_1", Vec2(240, 400), 210, 10, 0, 8);
    ASSERT_NE(b, nullptr);
    auto* side = dynamic_cast<Vantor::LJ_Bt*>(b);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->weaponIndex, 1);
    EXPECT_EQ(b->hitSize, Size(40, 70));
    Vec2 last = b->getPosition();
    for (int f = 1; f <= 19; ++f) {
        fixture.step();
        EXPECT_FLOAT_EQ(b->speedNow, 10.0f - 0.5f * f);
        Vec2 d = b->getPosition() - last;
        // 30 degrees left of straight down.
        EXPECT_NEAR(d.x, -0.5f * b->speedNow, 1e-3);
        EXPECT_NEAR(d.y, -0.8660254f * b->speedNow, 1e-3);
        last = b->getPosition();
    }
    // The first of these frames brakes from 0.5 to 0 and the second switches the phase; the bullet
    // moves in neither.
    for (int f = 0; f < 2; ++f) {
        fixture.step();
        EXPECT_EQ(b->getPosition(), last);
    }
    EXPECT_EQ(side->flightPhase, 1);
    for (int f = 1; f <= 20; ++f) {
        fixture.step();
        // The climb gains half a point per frame and levels off at 8 from the sixteenth frame on.
        EXPECT_FLOAT_EQ(b->speedNow, std::min(0.5f * f, 8.0f));
        // The starting heading no longer counts: the bullet rises straight up from where it
        // stopped.
        EXPECT_NEAR(b->getPositionX(), last.x, 1e-3);
    }
}

TEST_F(PlayerBulletTest, HomingSideWeaponTurnsToTheFirstEnemyInsideTheWindow) {
    // Outside the homing window: ignored, though listed first.
    enemy(Vec2(10, 400), Size(20, 20));
    enemy(Vec2(240, 790), Size(20, 20));
    // Third in the list, yet the first inside the homing window: x 10 and y 790 lie outside it, x
    // 440 inside.
    StillEnemy* target = enemy(Vec2(440, 400), Size(20, 20));
    KolPlayerBulletBase* b = fire(103, "fwq2_2", Vec2(240, 400), 140, 1, 0);
    auto* side = dynamic_cast<Vantor::LJ_Bt*>(b);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(b->hitSize, Size(40, 40));
    fixture.step(3);  // 1 -> 0.5 -> 0 -> phase switch
    ASSERT_EQ(side->flightPhase, 1);
    // While braking the bullet drifted about 0.3 right and 0.4 down, so the true bearing is
    // roughly 89.9 degrees; the tolerance below allows for that.
    fixture.step();
    // Straight right of the bullet: 90 degrees clockwise from up.
    EXPECT_NEAR(side->homingAngle, 90.0f, 0.5f);
    EXPECT_NEAR(b->getRotation(), side->homingAngle, 1e-4);
    target->cachedPosition = Vec2(460, 400);  // leaves the window: climb straight up
    // One frame is enough to go from about 90 degrees back to 0, so the heading is set directly
    // and not turned by steps.
    fixture.step();
    EXPECT_FLOAT_EQ(side->homingAngle, 0.0f);
    EXPECT_FLOAT_EQ(b->getRotation(), 0.0f);
}

}  // namespace
