// The special enemy bullets made through the enemy-bullet layer's factory by
// type: each kind's flight (burst, sway, bounce, homing, bend, emitter,
// drift, flame), the whole-picture box, the exits and the contact with the hero.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <typeinfo>
#include <vector>

#include "SpecialBullets.h"
#include "battle/enemies/KolEnemyBullet1.h"
#include "battle/enemies/QOM_Boss2_Bt.h"
#include "battle/enemies/QOM_NpcBt_BaoKai.h"
#include "battle/enemies/QOM_NpcBt_DianJu.h"
#include "battle/enemies/QOM_NpcBt_FanTan.h"
#include "battle/enemies/QOM_NpcBt_ZhuiZong.h"
#include "battle/enemies/QOM_NpcBt_ZiYouLuoTi.h"
#include "battle/enemies/QOM_NpcBt_boss3Wep1.h"
#include "battle/enemies/QOM_fireBullet.h"
#include "scene/Sprite.h"

namespace {

using engine::Size;
using engine::Sprite;
using engine::Vec2;
using specialtest::bareLayer;
using specialtest::fire;
using specialtest::Shot;
using namespace Vantor;

// Returns the first direct child that is a sprite, or null when there is none. Sprites nested
// under the picture, such as the glove's flame, are not reached.
Sprite* pictureOf(engine::Node* bullet) {
    for (engine::Node* child : bullet->getChildren()) {
        if (auto* sprite = dynamic_cast<Sprite*>(child)) return sprite;
    }
    return nullptr;
}

// A bullet is not a sprite itself but holds one as a child, so bullets in the layer do not count
// here. What is left are loose pictures such as the one a burst leaves.
int countSprites(engine::Node* layer) {
    int n = 0;
    for (engine::Node* child : layer->getChildren()) {
        if (dynamic_cast<Sprite*>(child)) ++n;
    }
    return n;
}

// Gives null both for a null bullet and for one of another kind, so the ASSERT_NE after a call
// also checks which kind the factory made.
template <class T>
T* as(KolEnemyBulletBase* bullet) {
    return dynamic_cast<T*>(bullet);
}

TEST(SpecialBulletFactory, EachTypeMakesItsKindWithTheWholePictureAsItsBox) {
    struct Case {
        int type;
        // Held by reference because type_info cannot be copied; the object typeid refers to lives
        // until the program ends.
        const std::type_info& kind;
    };
    const std::vector<Case> cases = {
        {kEnemyBulletBurst, typeid(QOM_NpcBt_BaoKai)},    {kEnemyBulletSaw, typeid(QOM_NpcBt_DianJu)},
        {kEnemyBulletBounce, typeid(QOM_NpcBt_FanTan)},   {kEnemyBulletHoming, typeid(QOM_NpcBt_ZhuiZong)},
        {kEnemyBulletBend, typeid(QOM_NpcBt_ZiYouLuoTi)}, {kEnemyBulletEmitter, typeid(QOM_Boss2_Bt)},
        {kEnemyBulletDrift, typeid(QOM_NpcBt_boss3Wep1)}, {kEnemyBulletFlame, typeid(QOM_fireBullet)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        engine::test::Fixture fixture;
        KolEnemyBulletManager* layer = bareLayer(fixture);
        Shot shot;
        shot.type = c.type;
        shot.image = "fireball0.jpg";  // the ordinary bullet's 40 x 50 box does not apply
        KolEnemyBulletBase* bullet = fire(layer, shot);
        ASSERT_NE(bullet, nullptr);
        // Compares the exact dynamic type, so a class derived from the expected one would fail
        // where a dynamic_cast would pass.
        EXPECT_TRUE(typeid(*bullet) == c.kind);
        EXPECT_EQ(bullet->getParent(), layer);
        Sprite* picture = pictureOf(bullet);
        ASSERT_NE(picture, nullptr);
        // One comparison covers both directions: the flame must blend additively and the other
        // kinds must not.
        EXPECT_EQ(picture->getBlendFunc() == engine::BlendFunc::ADDITIVE, c.type == kEnemyBulletFlame);
        EXPECT_FLOAT_EQ(bullet->hitSize.width, picture->getContentSize().width);
        EXPECT_FLOAT_EQ(bullet->hitSize.height, picture->getContentSize().height);
        EXPECT_TRUE(bullet->isAlive);
    }
}

TEST(SpecialBulletFactory, AnUnknownTypeAddsNothing) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    for (int type : {0, 2, 100, 109}) {
        Shot shot;
        shot.type = type;
        EXPECT_EQ(fire(layer, shot), nullptr) << "type " << type;
    }
    // A null return alone could hide a bullet left behind in the layer, so its children are
    // checked too.
    EXPECT_TRUE(layer->getChildren().empty());
}

TEST(BurstingBullet, KeepsItsRampSpeedThenBrakesBeyond150AndBurstsIntoARingOfSix) {
    engine::test::Fixture fixture;
    // The burst depends on random numbers, so the seed is fixed before the bullet is made to keep
    // the run repeatable.
    engine::seedRandom(7);
    KolEnemyBulletManager* layer = bareLayer(fixture);
    Shot shot;
    shot.at = Vec2(240, 790);
    shot.speedStart = 0.0f;
    shot.speedEnd = 2.0f;
    auto* bullet = as<QOM_NpcBt_BaoKai>(fire(layer, shot));
    ASSERT_NE(bullet, nullptr);
    // The layer lets go of the bullet after the burst, while the test goes on reading its fields;
    // the extra reference keeps it valid until the release at the end.
    bullet->retain();

    float rampSpeed = 0.0f;
    bool braked = false;
    int frame = 0;
    // The limit of 400 only stops a bullet that never bursts. A straight flight needs about 140
    // updates: 45 of ramp, some 53 at speed 2 to pass 150 points, and 40 of braking, as 2 / 0.05 =
    // 40.
    while (bullet->isAlive && frame < 400) {
        const Vec2 before = bullet->getPosition();
        const float speedBefore = bullet->speedNow;
        fixture.step();
        ++frame;
        if (frame == 45) rampSpeed = bullet->speedNow;
        if (frame <= 45) {
            // The speed rises by 2/45 an update, so frame 9 expects 0.4 and frame 45 the full 2.
            EXPECT_NEAR(bullet->speedNow, frame * 2.0f / 45.0f, 1e-4) << "frame " << frame;
            continue;
        }
        // The update decides on braking from where the bullet stood before it moved, so the
        // distance uses the position saved before the step. With the new position the crossing
        // would be expected one frame too early.
        const bool beyond = before.distance(shot.at) > 150.0f;
        if (!beyond) {
            // No snap to the end speed: exactly what the 45 steps reached.
            ASSERT_FALSE(braked);
            EXPECT_EQ(bullet->speedNow, rampSpeed) << "frame " << frame;
        } else {
            braked = true;
            EXPECT_NEAR(bullet->speedNow, speedBefore - 0.05f, 1e-5) << "frame " << frame;
        }
        if (bullet->isAlive) {
            // While alive the bullet keeps a positive speed and is alone in its layer. The burst
            // therefore belongs to the very update in which braking brings the speed to zero or
            // below.
            EXPECT_GT(bullet->speedNow, 0.0f);
            EXPECT_EQ(layer->bullets.size(), 1u);
        }
    }
    ASSERT_FALSE(bullet->isAlive);
    EXPECT_TRUE(braked);
    EXPECT_LE(bullet->speedNow, 0.0f);

    // The ring: six ordinary bullets, 60 degrees apart, owner serial 1, with
    // a burst picture beside them.
    ASSERT_EQ(layer->bullets.size(), 7u);
    // The seven are the ring and the spent bullet, which is dead but still listed in this update,
    // so the loop skips it.
    std::vector<float> angles;
    for (KolEnemyBulletBase* b : layer->bullets) {
        if (b == bullet) continue;
        ASSERT_NE(dynamic_cast<KolEnemyBullet1*>(b), nullptr);
        EXPECT_EQ(b->ownerSerial, 1);
        EXPECT_FLOAT_EQ(b->speedTarget, 2.0f);
        EXPECT_NEAR(b->getPosition().distance(bullet->cachedPosition), 0.0f, 4.0f);
        angles.push_back(b->getRotation());
    }
    // The neighbouring differences rely on the layer keeping the order in which the ring was made.
    // The angles are not wrapped at 360: a ring starting at 100 runs 100, 160 and so on up to 400.
    for (size_t i = 1; i < angles.size(); ++i) EXPECT_FLOAT_EQ(angles[i] - angles[i - 1], 60.0f);
    EXPECT_GE(angles[0], 0.0f);
    EXPECT_LE(angles[0], 360.0f);
    const int sprites = countSprites(layer);
    EXPECT_EQ(sprites, 1);

    // The bursting bullet goes in the next update; the picture 0.3 s later.
    fixture.step();
    EXPECT_EQ(bullet->getParent(), nullptr);
    EXPECT_EQ(layer->bullets.size(), 6u);
    // 20 frames are a third of a second, just past the picture's 0.3 s.
    fixture.step(20);
    EXPECT_EQ(countSprites(layer), 0);

    // They vanish with the enemy of serial 1.
    layer->markOwnerDead(1);
    // Two updates, as a bullet that dies in one update leaves the layer in the next.
    fixture.step(2);
    EXPECT_TRUE(layer->bullets.empty());
    bullet->release();
}

TEST(BurstingBullet, APathThatLeavesBefore150NeverBrakesNorBursts) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    Shot shot;
    shot.at = Vec2(240, 100);
    shot.speedStart = 3.0f;
    shot.speedEnd = 3.0f;
    KolEnemyBulletBase* bullet = fire(layer, shot);
    // Needed because the loop asks for the parent after the layer has dropped the bullet.
    bullet->retain();
    // From y 100 at 3 points an update, the lower edge comes before 150 points are flown. 80
    // frames allow 240 points, more than enough to leave.
    for (int frame = 0; frame < 80 && bullet->getParent(); ++frame) {
        fixture.step();
        if (bullet->getParent()) {
            EXPECT_FLOAT_EQ(bullet->speedNow, 3.0f);
        }
    }
    EXPECT_EQ(bullet->getParent(), nullptr);
    // No ring and no burst picture either: leaving the screen ends the bullet without the burst.
    EXPECT_TRUE(layer->getChildren().empty());
    bullet->release();
}

TEST(BurstingBullet, ItsPathBendsFiveDegreesAnUpdateTowardStraightDown) {
    struct Case {
        float angle;
        std::vector<float> after;  // angleNow after each update
    };
    // The step is a full 5 degrees toward zero with no stop at zero. 20 is a multiple of 5, lands
    // on 0 and stays there. -12 goes to -7 and -2, overshoots to 3, and then swings between -2 and
    // 3.
    const std::vector<Case> cases = {
        {20.0f, {15, 10, 5, 0, 0}},
        {-12.0f, {-7, -2, 3, -2, 3}},
        {23.0f, {18, 13, 8, 3, -2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        engine::test::Fixture fixture;
        KolEnemyBulletManager* layer = bareLayer(fixture);
        Shot shot;
        shot.angle = c.angle;
        // Equal start and end speeds remove the ramp, so each move is exactly 2 points long and
        // only the heading varies.
        shot.speedStart = shot.speedEnd = 2.0f;
        auto* bullet = as<QOM_NpcBt_BaoKai>(fire(layer, shot));
        ASSERT_NE(bullet, nullptr);
        Vec2 at = bullet->getPosition();
        float heading = c.angle;
        for (float expected : c.after) {
            fixture.step();
            EXPECT_FLOAT_EQ(bullet->angleNow, expected);
            // Each move uses the heading before this update's bend.
            const float h = (heading - 90.0f) * 0.017453292f;
            // Heading 0 gives h = -90 degrees, so x stays and y drops by 2: straight down. A
            // positive heading moves the bullet left, a negative one right.
            EXPECT_NEAR(bullet->getPositionX() - at.x, -std::cos(h) * 2.0f, 1e-3);
            EXPECT_NEAR(bullet->getPositionY() - at.y, std::sin(h) * 2.0f, 1e-3);
            at = bullet->getPosition();
            heading = expected;
            // Only the path bends; the picture keeps the angle it was fired at.
            EXPECT_FLOAT_EQ(bullet->getRotation(), c.angle);
        }
    }
}

TEST(SwayingSaw, SwaysByModeAndLeavesOnlyAtTheTopOrBottom) {
    struct Case {
        int mode;
        float firstSide;
    };
    for (const Case& c : std::vector<Case>{{1, 200.0f}, {2, -200.0f}, {0, 0.0f}, {5, 0.0f}}) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode);
        engine::test::Fixture fixture;
        KolEnemyBulletManager* layer = bareLayer(fixture);
        Shot shot;
        shot.type = kEnemyBulletSaw;
        shot.at = Vec2(240, 400);
        // For the saw, the owner value chooses the sway: 1 starts to the right, 2 to the left, and
        // the other values tried, 0 and 5, give none.
        shot.owner = c.mode;
        KolEnemyBulletBase* saw = fire(layer, shot);
        ASSERT_NE(saw, nullptr);
        fixture.step(90);  // 1.5 s: the sway starts with the first frame
        EXPECT_NEAR(saw->getPositionX(), 240.0f + c.firstSide, 1e-2);
        fixture.step(90);
        EXPECT_NEAR(saw->getPositionX(), 240.0f, 1e-2);
        // The sway is purely sideways. It takes 1.5 s out and 1.5 s back, and the height does not
        // change.
        EXPECT_FLOAT_EQ(saw->getPositionY(), 400.0f);
    }
}

TEST(SwayingSaw, FarBeyondTheSidesItStaysButTheTopAndBottomEndIt) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    Shot shot;
    shot.type = kEnemyBulletSaw;
    shot.at = Vec2(460, 400);
    shot.owner = 1;
    KolEnemyBulletBase* saw = fire(layer, shot);
    fixture.step(90);
    // 460 + 200 = 660, beyond the right side, yet the saw stays alive and listed so that it can
    // swing back.
    EXPECT_NEAR(saw->getPositionX(), 660.0f, 1e-2);
    EXPECT_TRUE(saw->isAlive);
    EXPECT_TRUE(layer->bullets.contains(saw));

    // The saw ends once its whole picture is past an edge, which puts the limits half a height
    // beyond 0 and 800. Both count as outside when met exactly; a tenth of a point inside, the saw
    // stays.
    const float halfH = saw->hitSize.height / 2.0f;
    struct Case {
        float y;
        bool leaves;
    };
    for (const Case& c :
         std::vector<Case>{{800.0f + halfH, true}, {799.9f + halfH, false}, {-halfH, true}, {-halfH + 0.1f, false}}) {
        auto* bullet =
            QOM_NpcBt_DianJu::create("qom_npcBt2.png", Vec2(-300, c.y), 0, 0, 0, 1, false, 0, 0, false, false);
        // No update runs for these bullets, so the cached position is filled by hand before
        // detection() is called directly. x = -300 shows again that the sides do not matter.
        bullet->cachedPosition = bullet->getPosition();
        bullet->detection();
        EXPECT_EQ(bullet->isAlive, !c.leaves) << "y " << c.y;
    }
}

TEST(BouncingBullet, MirrorsAtTheSideLinesKeepsItsStartSpeedAndDoesNotShakeAtTheEdge) {
    struct Case {
        Vec2 at;
        float angle;
    };
    // The last two start inside the side lines: one bounce, then away.
    for (const Case& c :
         std::vector<Case>{{{40, 700}, 45.0f}, {{440, 700}, -45.0f}, {{4, 700}, 45.0f}, {{476, 700}, -45.0f}}) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        engine::test::Fixture fixture;
        KolEnemyBulletManager* layer = bareLayer(fixture);
        Shot shot;
        shot.type = kEnemyBulletBounce;
        shot.at = c.at;
        shot.angle = c.angle;
        shot.speedStart = 4.0f;
        // The differing end speed is deliberate: were the bullet to ramp like the others, the
        // length check of 4 in the loop would fail.
        shot.speedEnd = 12.0f;  // no effect on the flight
        auto* bullet = as<QOM_NpcBt_FanTan>(fire(layer, shot));
        ASSERT_NE(bullet, nullptr);
        // A positive angle flies left, so outward is -1 there and +1 for a negative angle. dx *
        // outward is then above zero on the way to the edge and below zero after the bounce.
        const float outward = c.angle > 0 ? -1.0f : 1.0f;
        int bounces = 0;
        float lastX = bullet->getPositionX();
        for (int frame = 0; frame < 60; ++frame) {
            fixture.step();
            EXPECT_NEAR(bullet->velocity.length(), 4.0f, 1e-4);
            const float dx = bullet->getPositionX() - lastX;
            lastX = bullet->getPositionX();
            if (bounces == 0 && dx * outward < 0) {
                ++bounces;
                // The bounce is decided on the position before the move, which must lie outside 10
                // to 470. At 45 degrees and speed 4 the bullet covers 2.83 points sideways an
                // update, so from x = 40 it needs 11 updates to get below 10.
                EXPECT_TRUE(bullet->cachedPosition.x < 10.0f || bullet->cachedPosition.x > 470.0f);
                EXPECT_FLOAT_EQ(bullet->angleNow, -c.angle);
            } else if (bounces == 1) {
                // Away from the edge from then on.
                EXPECT_LT(dx * outward, 0.0f) << "frame " << frame;
            }
            // The picture turns with the new heading at the bounce, unlike that of the bursting
            // bullet.
            EXPECT_FLOAT_EQ(bullet->getRotation(), bullet->angleNow);
        }
        EXPECT_EQ(bounces, 1);
    }
}

TEST(HomingBullet, TurnsTowardTheHeroFor80UpdatesThenFliesStraightOn) {
    engine::test::Fixture fixture;
    ASSERT_NO_FATAL_FAILURE(specialtest::openFight(fixture));
    KolPlayerLayer* hero = battletest::BattleLayers::hero();
    KolEnemyBulletManager* layer = battletest::BattleLayers::enemyBullets();
    Shot shot;
    shot.type = kEnemyBulletHoming;
    shot.image = "qbrboss02_boxing.png";
    shot.at = Vec2(60, 750);
    shot.speedStart = shot.speedEnd = 2.0f;
    auto* bullet = as<QOM_NpcBt_ZhuiZong>(fire(layer, shot));
    ASSERT_NE(bullet, nullptr);
    // The glove's flame sits behind its picture.
    Sprite* glove = pictureOf(bullet);
    ASSERT_EQ(glove->getChildren().size(), 1u);
    EXPECT_EQ(glove->getChildren().at(0)->getLocalZOrder(), -1);

    for (int frame = 1; frame <= 80; ++frame) {
        fixture.step();
        ASSERT_TRUE(bullet->isAlive);
        const Vec2 toHero = hero->heroPosition - bullet->cachedPosition;
        const Vec2 v = bullet->velocity;
        // The cross product divided by both lengths is the sine of the angle between the velocity
        // and the line to the hero. Near zero means parallel, and the positive dot product below
        // rules out flying directly away. The bullet is thus aimed fully at the hero in each of
        // the 80 updates, not turned by degrees.
        const float cross = (toHero.x * v.y - toHero.y * v.x) / (toHero.length() * v.length());
        EXPECT_NEAR(cross, 0.0f, 1e-3) << "frame " << frame;
        EXPECT_GT(toHero.x * v.x + toHero.y * v.y, 0.0f);
        // The picture is drawn half a turn from the heading, so the node's rotation carries a
        // constant 180 degrees extra.
        EXPECT_NEAR(bullet->getRotation(), bullet->angleNow + 180.0f, 1e-3);
    }
    const float kept = bullet->angleNow;
    // Moving the hero 150 points aside makes the check meaningful: a bullet still homing would
    // change its heading at once, while this one must keep the last angle for 20 updates.
    hero->heroArmature->setPosition(hero->heroArmature->getPosition() + Vec2(150, 0));
    for (int frame = 0; frame < 20; ++frame) {
        fixture.step();
        EXPECT_FLOAT_EQ(bullet->angleNow, kept);
    }
}

TEST(BendingBullet, ItsHeadingTurnsFourDegreesAnUpdateTowardStraightDown) {
    struct Case {
        float angle;
        std::vector<float> after;
    };
    // Here the last step is cut short at zero, unlike the bursting bullet's: 2 goes to 0 and not
    // to -2, and 3 goes to 0 in one update. Once straight down, the heading stays there.
    const std::vector<Case> cases = {{30.0f, {26, 22, 18, 14, 10, 6, 2, 0, 0}}, {-10.0f, {-6, -2, 0}}, {3.0f, {0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle);
        engine::test::Fixture fixture;
        KolEnemyBulletManager* layer = bareLayer(fixture);
        Shot shot;
        shot.type = kEnemyBulletBend;
        shot.angle = c.angle;
        shot.speedStart = 1.0f;
        shot.speedEnd = 1.0f;
        auto* bullet = as<QOM_NpcBt_ZiYouLuoTi>(fire(layer, shot));
        ASSERT_NE(bullet, nullptr);
        for (float expected : c.after) {
            fixture.step();
            EXPECT_FLOAT_EQ(bullet->angleNow, expected);
        }
        // As with the bursting bullet, the picture keeps its launch angle while the path bends.
        EXPECT_FLOAT_EQ(bullet->getRotation(), c.angle);
    }
}

TEST(DriftingBullet, FallsHalfAPointFurtherEachUpdateAtFullSizeFromTheStart) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    Shot shot;
    shot.type = kEnemyBulletDrift;
    shot.at = Vec2(240, 700);
    shot.angle = -90.0f;  // flying right
    shot.speedStart = shot.speedEnd = 2.0f;
    shot.pulse = true;
    KolEnemyBulletBase* bullet = fire(layer, shot);
    EXPECT_FLOAT_EQ(bullet->getScale(), 1.0f);
    fixture.step(10);
    EXPECT_NEAR(bullet->getPositionX(), 260.0f, 1e-3);
    // The extra drop is a steady 0.5 in each update and does not build up: ten updates lower the
    // bullet by 5, where a growing drop of 0.5, 1, 1.5 and so on would give 27.5.
    EXPECT_NEAR(bullet->getPositionY(), 695.0f, 1e-3);
    EXPECT_FLOAT_EQ(bullet->getScale(), 1.0f);
    // The pulse starts after 0.3 s.
    fixture.step(25);
    // 35 updates are about 0.58 s, well past the 0.3 s wait, so the pulse must already have shrunk
    // the bullet.
    EXPECT_LT(bullet->getScale(), 1.0f);
}

TEST(Flame, LiesAtARandomTurnGrowsFadesAndEndsAfterHalfASecond) {
    engine::test::Fixture fixture;
    engine::seedRandom(3);
    KolEnemyBulletManager* layer = bareLayer(fixture);
    Shot shot;
    shot.type = kEnemyBulletFlame;
    shot.at = Vec2(240, 400);
    shot.angle = 90.0f;  // steers left whatever the picture's turn
    shot.speedStart = shot.speedEnd = 1.0f;
    auto* flame = as<QOM_fireBullet>(fire(layer, shot));
    ASSERT_NE(flame, nullptr);
    flame->retain();
    // The picture's turn is a random whole number of degrees from 0 to 360 and has no part in
    // steering. The heading of 90 still takes the flame 10 points left in ten updates, at an
    // unchanged height.
    const float turn = flame->getRotation();
    EXPECT_GE(turn, 0.0f);
    EXPECT_LE(turn, 360.0f);
    EXPECT_FLOAT_EQ(turn, std::round(turn));
    EXPECT_FLOAT_EQ(flame->getScale(), 0.2f);
    fixture.step(10);
    EXPECT_NEAR(flame->getPositionX(), 230.0f, 1e-3);
    EXPECT_NEAR(flame->getPositionY(), 400.0f, 1e-3);
    // Nothing hits the flame and it is far from any edge, so its own timer must end it. The 30
    // frames come on top of the 10 already run, which leaves some room beyond half a second.
    EXPECT_TRUE(fixture.stepUntil([&] { return !flame->isAlive; }, 30));
    EXPECT_NEAR(flame->getScale(), 0.7f, 1e-4);
    EXPECT_EQ(flame->getOpacity(), 0);
    // The displayed opacity of the child is checked as well, since fading only the parent node
    // would leave the picture visible.
    EXPECT_EQ(flame->sprite->getDisplayedOpacity(), 0);
    fixture.step();
    EXPECT_EQ(flame->getParent(), nullptr);
    flame->release();
}

TEST(Emitter, OtherArtSquashesAndSendsThreePairsSidewaysEvery70Updates) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    Shot shot;
    shot.type = kEnemyBulletEmitter;
    shot.image = "qom_npcBt2.png";
    shot.at = Vec2(240, 700);
    shot.speedStart = shot.speedEnd = 0.5f;
    KolEnemyBulletBase* emitter = fire(layer, shot);
    // The first volley comes in update 69 and the next 70 later, in update 139. Each count is
    // checked one update early as well, so a volley a frame too soon also fails.
    fixture.step(68);
    EXPECT_EQ(layer->bullets.size(), 1u);
    fixture.step();
    ASSERT_EQ(layer->bullets.size(), 7u);
    std::multiset<float> speeds;
    std::multiset<float> angles;
    for (KolEnemyBulletBase* b : layer->bullets) {
        if (b == emitter) continue;
        EXPECT_EQ(b->ownerSerial, 1);
        EXPECT_FLOAT_EQ(b->speedTarget, 2.0f);
        angles.insert(b->getRotation());
        // Works the start speed back from the ramp, which spreads the change to 2 over 45 updates.
        // A start of 5 gives an acceleration of -3/45, and 2 + 3 = 5. Rounding removes the float
        // error so that the sets can be compared exactly.
        speeds.insert(std::round(2.0f - b->acceleration * 45.0f));
    }
    // Three bullets go right (-90) and three left (90). Multisets are used because the order in
    // which they were made does not matter here.
    EXPECT_EQ(angles, (std::multiset<float>{-90, -90, -90, 90, 90, 90}));
    EXPECT_EQ(speeds, (std::multiset<float>{3, 3, 4, 4, 5, 5}));
    fixture.step(69);
    EXPECT_EQ(layer->bullets.size(), 7u);
    fixture.step();
    EXPECT_EQ(layer->bullets.size(), 13u);
}

TEST(Emitter, RingArtStopsBouncesAndSendsARingOfSixEvery120Updates) {
    engine::test::Fixture fixture;
    KolEnemyBulletManager* layer = bareLayer(fixture);
    Shot shot;
    shot.type = kEnemyBulletEmitter;
    // The picture's name selects the behaviour: the same emitter type with this image stops and
    // sends a ring instead of the sideways pairs.
    shot.image = "QMO_NpcAndBt/qom_npcBt20_0.png";
    shot.at = Vec2(240, 700);
    shot.speedStart = shot.speedEnd = 1.0f;
    auto* emitter = as<QOM_Boss2_Bt>(fire(layer, shot));
    ASSERT_NE(emitter, nullptr);
    fixture.step(70);
    EXPECT_FALSE(emitter->moveEnabled);
    const float stoppedAt = emitter->getPositionY();
    // Still while it bounces; the ring comes before the update that moves again.
    ASSERT_TRUE(fixture.stepUntil(
        [&] {
            if (layer->bullets.size() == 1u) {
                EXPECT_FLOAT_EQ(emitter->getPositionY(), stoppedAt);
            }
            return layer->bullets.size() == 7u;
        },
        30));
    EXPECT_TRUE(emitter->moveEnabled);
    // The cached position is from before the move, the node's own from after it. One point apart,
    // they show that the ring left from the stopping place and that the emitter moved on in the
    // same update.
    EXPECT_FLOAT_EQ(emitter->cachedPosition.y, stoppedAt);
    EXPECT_FLOAT_EQ(emitter->getPositionY(), stoppedAt - 1.0f);
    std::vector<float> angles;
    for (KolEnemyBulletBase* b : layer->bullets) {
        if (b == emitter) continue;
        EXPECT_EQ(b->ownerSerial, 1);
        EXPECT_LT(b->getPosition().distance(emitter->cachedPosition), 40.0f);
        angles.push_back(b->getRotation());
    }
    // This ring starts at a fixed 30 degrees, not a random one, so the exact angles can be listed
    // in the order they were made.
    EXPECT_EQ(angles, (std::vector<float>{30, 90, 150, 210, 270, 330}));
    // The next stop comes 120 updates after the first.
    ASSERT_TRUE(fixture.stepUntil([&] { return emitter->emitCounter == 189; }, 200));
    // At count 189 the emitter still moves; the next update makes it 190, which is 70 + 120, and
    // stops it.
    EXPECT_TRUE(emitter->moveEnabled);
    fixture.step();
    EXPECT_FALSE(emitter->moveEnabled);
}

TEST(SpecialBulletContact, EveryKindButTheEmitterHurtsTheHeroAndVanishes) {
    engine::test::Fixture fixture;
    ASSERT_NO_FATAL_FAILURE(specialtest::openFight(fixture));
    KolPlayerLayer* hero = battletest::BattleLayers::hero();
    KolEnemyBulletManager* layer = battletest::BattleLayers::enemyBullets();
    for (int type : {kEnemyBulletBurst, kEnemyBulletSaw, kEnemyBulletBounce, kEnemyBulletHoming, kEnemyBulletBend,
                     kEnemyBulletEmitter, kEnemyBulletDrift, kEnemyBulletFlame}) {
        SCOPED_TRACE(testing::Message() << "type " << type);
        // The timer and hit points are reset for each type. The previous bullet has just hurt the
        // hero, and a hero still invincible would let the next one pass without a hit.
        hero->invincibleTimer = 0;
        playerHp = 3.0f;
        Shot shot;
        shot.type = type;
        shot.at = hero->heroArmature->getPosition();
        KolEnemyBulletBase* bullet = fire(layer, shot);
        ASSERT_NE(bullet, nullptr);
        bullet->retain();
        fixture.step();
        if (type == kEnemyBulletEmitter) {
            EXPECT_FLOAT_EQ(playerHp, 3.0f);
            EXPECT_TRUE(bullet->isAlive);
            // The emitter survives the contact, so it is removed through its owner's death
            // instead. That takes two updates, one to react to the flag and one to leave the
            // layer; the other kinds died in the contact update and need one more.
            bullet->ownerDead = true;
            fixture.step(2);
        } else {
            EXPECT_FLOAT_EQ(playerHp, 2.0f);
            EXPECT_FALSE(bullet->isAlive);
            fixture.step();
        }
        // Leaving the parent and leaving the layer's list are checked separately, because the
        // layer keeps its bullets in both places.
        EXPECT_EQ(bullet->getParent(), nullptr);
        EXPECT_FALSE(layer->bullets.contains(bullet));
        bullet->release();
    }
}

}  // namespace
