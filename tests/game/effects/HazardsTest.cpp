// Hazards and blasts (prop category 101) in a running battle: the subtypes
// that are refused, the blasts that only play and go, the falling obstacle's
// trigger band, growing hit box, contacts and exit heights, the bomb thrown
// at where the hero was, and the warned missile with its line and its bullet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "battle/weapons/QOM_props.h"
#include "engine.h"
#include "scene/Sprite.h"

namespace {

using battletest::BattleLayers;
using engine::Size;
using engine::Vec2;
using Vantor::kPropHazard;
using Vantor::QOM_props;

// Every test here starts from a running fight with empty enemy and bullet lists, five hit points
// and the hero at (240, 200). The helpers default to the obstacle layer; blasts and the bomb are
// spawned on scene()->propManager instead, so those tests must pass the same layer to listed() as
// well.
class HazardTest : public ::testing::Test, public BattleLayers {
protected:
    void SetUp() override {
        battletest::BattleSetup setup;
        setup.level = 1;
        setup.heroLevel = 5;
        battletest::startBattle(fixture, setup);
        ASSERT_NE(scene(), nullptr);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        // Only the pieces under test act: the level script is held and the
        // enemies it may have sent are taken away.
        director()->pause();
        // Removing a node from its parent does not empty the director's list, and the list alone
        // does not detach the nodes, so both steps are done here and again for the bullets.
        for (auto* enemy : director()->enemies) enemy->removeFromParent(true);
        director()->enemies.clear();
        for (auto* bullet : enemyBullets()->bullets) bullet->removeFromParent(true);
        enemyBullets()->bullets.clear();
        // The tests compare against this baseline, so a single lost heart reads as 4.
        playerHp = 5;
        ASSERT_NO_FATAL_FAILURE(placeHero(Vec2(240, 200)));
    }

    // Moves the hero through his armature and lets one frame carry that into heroPosition. That
    // frame also advances every prop and bullet in play, so tests that count frames have to
    // include it.
    void placeHero(const Vec2& at) {
        hero()->heroArmature->setPosition(at);
        // Without this, a blink left over from an earlier hit would hide the next loss of a heart.
        hero()->invincibleTimer = 0;
        fixture.step();
        ASSERT_EQ(hero()->heroPosition, at);
    }

    Vantor::KolPropManager* obstacles() { return scene()->obstaclePropManager; }

    // Goes through the layer's factory and takes the new prop from the back of the list. The
    // result is null when the list did not grow by exactly one, so a refused subtype cannot hand
    // back an older prop.
    QOM_props* spawn(int subtype, const Vec2& at = Vec2::ZERO, Vantor::KolPropManager* layer = nullptr) {
        if (!layer) layer = obstacles();
        const size_t before = layer->props.size();
        layer->createProp(kPropHazard, subtype, at);
        if (layer->props.size() != before + 1) return nullptr;
        return dynamic_cast<QOM_props*>(layer->props.back());
    }

    bool listed(QOM_props* prop, Vantor::KolPropManager* layer = nullptr) {
        if (!layer) layer = obstacles();
        return layer->props.contains(prop);
    }

    engine::test::Fixture fixture;
};

TEST_F(HazardTest, UnknownSubtypesAreRefused) {
    for (int subtype : {0, 3, 5, 9, 13, 100}) {
        EXPECT_EQ(QOM_props::create(subtype, Vec2(100, 100)), nullptr) << subtype;
        // The child count shows that nothing was attached to the layer, which the list of props
        // alone would not reveal.
        const size_t children = obstacles()->getChildrenCount();
        obstacles()->createProp(kPropHazard, subtype, Vec2(100, 100));
        EXPECT_EQ(obstacles()->getChildrenCount(), children) << subtype;
    }
}

TEST_F(HazardTest, BlastsPlayOnceAndGoTheFrameAfterWithoutHurting) {
    const struct {
        int subtype;
        const char* armature;
    } cases[] = {{10, "baozha2"}, {11, "baozha3"}, {12, "baozha4"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.armature);
        // Right on the hero: a blast is a picture only.
        QOM_props* blast = spawn(c.subtype, hero()->heroPosition, scene()->propManager);
        ASSERT_NE(blast, nullptr);
        ASSERT_NE(blast->armature, nullptr);
        EXPECT_EQ(blast->armature->getArmatureName(), c.armature);
        EXPECT_EQ(blast->armature->getPosition(), hero()->heroPosition);
        EXPECT_EQ(blast->getPosition(), Vec2::ZERO);
        // The layer lets go of the blast once it has played, and the test still reads its parent
        // afterwards, so it holds a reference of its own until the release below.
        blast->retain();
        int completedAt = -1;
        // The loop stops on the first frame that reports the animation complete. The cap of 200
        // turns an animation that never ends into a failed assertion instead of a hang.
        for (int frame = 1; frame <= 200 && completedAt < 0; ++frame) {
            fixture.step();
            if (blast->armature->getAnimation()->isComplete()) completedAt = frame;
        }
        ASSERT_GT(completedAt, 0);
        // Completion and removal are one frame apart: the blast is still listed in the frame its
        // animation ends and leaves in the next.
        EXPECT_TRUE(listed(blast, scene()->propManager));
        EXPECT_EQ(blast->cachedPosition, hero()->heroPosition);
        fixture.step();
        EXPECT_FALSE(listed(blast, scene()->propManager));
        EXPECT_EQ(blast->getParent(), nullptr);
        blast->release();
        EXPECT_EQ(playerHp, 5.0f);
    }
}

// Sets an obstacle's orientation and puts its armature so that, after this
// frame's 2-point fall, it lies `dy` above the hero, `dx` to its side.
void pose(QOM_props* obstacle, int crosswise, float dx, float dy, const Vec2& heroAt) {
    // The box is set along with the flag and the rotation because contact uses hitSize, which does
    // not turn with the armature. With the hero at y 200 and dy 39, the armature is put at 241 and
    // falls to 239.
    obstacle->crosswise = crosswise;
    obstacle->hitSize = crosswise == 0 ? Size(122, 56) : Size(56, 122);
    obstacle->armature->setRotation(crosswise == 0 ? 0.0f : 90.0f);
    obstacle->armature->setPosition(Vec2(heroAt.x + dx, heroAt.y + dy + 2.0f));
}

TEST_F(HazardTest, ObstacleStartsAboveTheScreenAndDrifts) {
    // Orientation and sideways offset come from the seeded random numbers, so each check picks its
    // expected value from the orientation that was drawn.
    for (uint32_t seed : {3u, 4u, 5u, 6u}) {
        engine::seedRandom(seed);
        // The requested position is ignored: an x of 10 lies outside both allowed ranges, 140 to
        // 340 for crosswise 0 and 90 to 390 otherwise.
        QOM_props* obstacle = spawn(1, Vec2(10, 10));
        ASSERT_NE(obstacle, nullptr);
        const Vec2 start = obstacle->armature->getPosition();
        EXPECT_EQ(start.y, 850.0f);
        const float reach = obstacle->crosswise == 0 ? 100.0f : 150.0f;
        EXPECT_LE(std::fabs(start.x - 240.0f), reach);
        EXPECT_EQ(obstacle->hitSize, obstacle->crosswise == 0 ? Size(122, 56) : Size(56, 122));
        EXPECT_EQ(obstacle->armature->getRotation(), obstacle->crosswise == 0 ? 0.0f : 90.0f);
        EXPECT_EQ(obstacle->armature->getAnimation()->getCurrentMovementID(), "daoju1_1");
        fixture.step();
        EXPECT_EQ(obstacle->armature->getPositionY(), 848.0f);
        EXPECT_EQ(obstacle->cachedPosition, start);  // taken before the move
        obstacle->thisRemove();
    }
}

TEST_F(HazardTest, ObstacleTriggerBand) {
    const struct {
        int crosswise;
        float dy;
        // Both bands are strict and reach equally far above and below the hero: under 40 points
        // for crosswise 0, under 150 for crosswise 1. The rows sit on the limit and one point
        // inside it.
        bool triggers;
    } cases[] = {{0, 45, false},  {0, 40, false},  {0, 39, true},  {0, -39, true},
                 {1, 151, false}, {1, 150, false}, {1, 149, true}, {1, -149, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "crosswise " << c.crosswise << " dy " << c.dy);
        QOM_props* obstacle = spawn(1);
        ASSERT_NE(obstacle, nullptr);
        // At 200 to the side the obstacle is clear of the hero's box, as the widest small box
        // touches only within 61 + 30 = 91.
        pose(obstacle, c.crosswise, 200, c.dy, hero()->heroPosition);  // beside the hero: no contact
        fixture.step();
        EXPECT_EQ(obstacle->triggered, c.triggers ? 1 : 0);
        EXPECT_EQ(obstacle->armature->getAnimation()->getCurrentMovementID(), c.triggers ? "daoju1_2" : "daoju1_1");
        EXPECT_EQ(playerHp, 5.0f);
        obstacle->thisRemove();
    }
}

TEST_F(HazardTest, ObstacleBoxGrowsWhenItsSecondMovementEnds) {
    for (int crosswise : {0, 1}) {
        SCOPED_TRACE(crosswise);
        QOM_props* obstacle = spawn(1);
        // Even the grown box, 305 wide, reaches only 152.5 + 30 = 182.5 across, so 300 keeps the
        // hero out of it for the whole test.
        pose(obstacle, crosswise, 300, 10, hero()->heroPosition);
        fixture.step();
        ASSERT_EQ(obstacle->triggered, 1);
        const Size small = crosswise == 0 ? Size(122, 56) : Size(56, 122);
        // Only the long side grows, from 122 to 305 or 2.5 times; the 56 side stays.
        const Size large = crosswise == 0 ? Size(305, 56) : Size(56, 305);
        // The predicate doubles as a check on every frame: while the second movement plays the box
        // must still be small, and the first frame with another movement ends the wait.
        ASSERT_TRUE(fixture.stepUntil(
            [&] {
                if (obstacle->armature->getAnimation()->getCurrentMovementID() == "daoju1_2") {
                    EXPECT_EQ(obstacle->hitSize, small);
                    return false;
                }
                return true;
            },
            200));
        EXPECT_EQ(obstacle->armature->getAnimation()->getCurrentMovementID(), "daoju1_3");
        EXPECT_EQ(obstacle->hitSize, large);
        obstacle->thisRemove();
    }
}

TEST_F(HazardTest, ObstacleOnTheHeroHitsEveryFrameButTheHeroLosesOneHeartPerBlink) {
    QOM_props* obstacle = spawn(1);
    const Vec2 heroAt = hero()->heroPosition;
    int contacts = 0;
    std::vector<int> heartLost;
    float hp = playerHp;
    for (int frame = 1; frame <= 150; ++frame) {
        // The obstacle falls 2 points a frame, so it is put back each time to stay on the hero for
        // all 150 frames.
        obstacle->armature->setPosition(Vec2(heroAt.x, heroAt.y + 2.0f));  // rests on the hero
        fixture.step();
        ASSERT_TRUE(listed(obstacle));
        if (playerHp < hp) heartLost.push_back(frame);
        EXPECT_GE(hp - playerHp, 0.0f);
        EXPECT_LE(hp - playerHp, 1.0f);
        hp = playerHp;
        // The contact is asked for again after the frame's own update. Since hp was stored just
        // before, a heart taken by this extra call would show up in the next frame's comparison.
        if (obstacle->Collision()) ++contacts;
    }
    EXPECT_EQ(contacts, 150);
    // With losses at least 60 frames apart and the first in frame 1, 150 frames have room for
    // three at most, at 1, 61 and 121. Two are enough to show that the blink ends and the hero can
    // be hurt again.
    ASSERT_GE(heartLost.size(), 2u);
    EXPECT_EQ(heartLost.front(), 1);
    // Between two losses lies the hero's whole invincible blink.
    for (size_t i = 1; i < heartLost.size(); ++i) EXPECT_GE(heartLost[i] - heartLost[i - 1], 60);
    obstacle->thisRemove();
}

TEST_F(HazardTest, ObstacleContactEdges) {
    // Crosswise box 122 x 56 against the hero's 60 x 100: contact strictly
    // inside 91 across and 78 up or down.
    const struct {
        float dx, dy;
        bool hits;
    } cases[] = {{90.9f, 0, true}, {91, 0, false}, {0, 77.9f, true}, {0, 78, false}};
    // The limits are half sums of the two boxes: 61 + 30 = 91 across and 28 + 50 = 78 up or down.
    // Touching exactly at the limit does not count.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        QOM_props* obstacle = spawn(1);
        obstacle->crosswise = 0;
        obstacle->hitSize = Size(122, 56);
        obstacle->triggered = 1;  // keeps its box and movement
        // Collision() works from the cached position, so it is set by hand and no frame is run; a
        // fall of 2 points would spoil offsets this close to the edge.
        obstacle->cachedPosition = hero()->heroPosition + Vec2(c.dx, c.dy);
        EXPECT_EQ(obstacle->Collision(), c.hits);
        obstacle->thisRemove();
    }
}

TEST_F(HazardTest, ObstacleLeavesBelowTheScreen) {
    ASSERT_NO_FATAL_FAILURE(placeHero(Vec2(240, 650)));  // far above: nothing triggers
    const struct {
        int triggered;
        // A triggered obstacle has to fall 120 points further before it goes, to -150 instead of
        // -30.
        float limit;
    } cases[] = {{0, -30}, {1, -150}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.triggered);
        QOM_props* obstacle = spawn(1);
        obstacle->triggered = c.triggered;
        // Two falls of 2 points bring it exactly to the limit: -26, -28, -30 for the first row and
        // -146, -148, -150 for the second. Reaching the limit is enough; the layer drops it one
        // frame after the mark.
        obstacle->armature->setPosition(Vec2(240, c.limit + 4.0f));
        obstacle->retain();
        fixture.step();  // limit + 2
        EXPECT_FALSE(obstacle->removePending);
        fixture.step();  // limit: marked
        EXPECT_TRUE(obstacle->removePending);
        EXPECT_TRUE(listed(obstacle));
        fixture.step();
        EXPECT_FALSE(listed(obstacle));
        EXPECT_EQ(obstacle->getParent(), nullptr);
        obstacle->release();
    }
}

// The bomb lands where the hero was at its first update; 0.25 s later it
// hurts the hero only when the hero is then within 80 points.
TEST_F(HazardTest, BombHurtsOnlyNearWhereItLands) {
    const struct {
        float away;
        bool hurts;
    } cases[] = {{0, true}, {79, true}, {80, false}, {150, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.away);
        // The previous row left the hero elsewhere and may have cost him a heart, so both are
        // restored before the throw.
        ASSERT_NO_FATAL_FAILURE(placeHero(Vec2(240, 200)));
        playerHp = 5;
        QOM_props* bomb = spawn(2, Vec2::ZERO, scene()->propManager);
        ASSERT_NE(bomb, nullptr);
        bomb->retain();
        fixture.step();  // thrown
        EXPECT_EQ(bomb->triggered, 1);
        EXPECT_EQ(bomb->shadowArmature->getPosition(), Vec2(240, 200));
        EXPECT_EQ(bomb->shadowArmature->getLocalZOrder(), -2);
        const float startX = bomb->armature->getPositionX();
        // The bomb comes in from either side, 200 points left of the screen or 160 right of its
        // 480 width, at the height of its target.
        EXPECT_TRUE(startX == -200.0f || startX == 640.0f);
        EXPECT_EQ(bomb->armature->getPositionY(), 200.0f);
        // The target was fixed by the throw, so moving the hero now changes only his distance at
        // the blast. This call uses one frame of the flight.
        ASSERT_NO_FATAL_FAILURE(placeHero(Vec2(240 + c.away, 200)));  // the hero moves off
        // Lands 1.6 s after the throw.
        fixture.step(94);
        EXPECT_TRUE(bomb->armature->isVisible());
        // At 60 frames a second the flight takes 96 frames. The hero's move and the 94 above make
        // 95, with the bomb still in view; these two reach 97, just past the landing.
        fixture.step(2);
        EXPECT_FALSE(bomb->armature->isVisible());
        EXPECT_FALSE(bomb->shadowArmature->isVisible());
        EXPECT_EQ(bomb->armature->getPosition(), Vec2(240, 200));
        EXPECT_EQ(playerHp, 5.0f);
        // The blast follows 15 frames after the landing, around frame 111. Running to frame 117
        // covers both the damage and the removal of the bomb.
        fixture.step(20);
        EXPECT_EQ(playerHp, c.hurts ? 4.0f : 5.0f);
        EXPECT_FALSE(listed(bomb, scene()->propManager));
        bomb->release();
    }
}

TEST_F(HazardTest, WarnedMissileShowsItsLineThenFiresStraightDown) {
    // Only the x is kept from the requested position: the line is centred at y 400 and the bullet
    // starts at 799, whatever y is given.
    QOM_props* missile = spawn(4, Vec2(100, 555));
    ASSERT_NE(missile, nullptr);
    EXPECT_EQ(missile->armature, nullptr);
    ASSERT_NE(missile->warningLine, nullptr);
    EXPECT_EQ(missile->warningLine->getPosition(), Vec2(100, 400));
    EXPECT_EQ(missile->warningLine->getLocalZOrder(), -1);
    missile->retain();
    // One frame short of the 120 that make up 2 s, so the bullet must not exist yet.
    fixture.step(119);
    EXPECT_TRUE(enemyBullets()->bullets.empty());
    EXPECT_EQ(missile->triggered, 0);
    fixture.step();  // 2 s: the warning ends and the missile flies
    ASSERT_EQ(enemyBullets()->bullets.size(), 1u);
    auto* bullet = enemyBullets()->bullets.at(0);
    const Vec2 start = bullet->getPosition();
    EXPECT_EQ(start, Vec2(100, 799));
    EXPECT_TRUE(listed(missile));
    fixture.step();
    EXPECT_FALSE(listed(missile));
    EXPECT_EQ(missile->getParent(), nullptr);
    fixture.step(60);
    ASSERT_EQ(enemyBullets()->bullets.size(), 1u);
    EXPECT_NEAR(bullet->getPositionX(), 100.0f, 1e-3);
    // The bullet has flown 61 frames since start was read, 488 points at 8 a frame. The tolerance
    // of 8.5 allows for one frame's travel more or less.
    EXPECT_NEAR(start.y - bullet->getPositionY(), 8.0f * 61, 8.5f);
    missile->release();
}

// There is no battle scene or hero here, so a blast must play and remove itself using nothing but
// its own layer.
TEST(HazardOutsideBattle, BlastOnAPlainPropLayerStillEnds) {
    engine::test::Fixture fixture;
    engine::Scene* scene = fixture.runScene();
    Vantor::KolPropManager* layer = Vantor::KolPropManager::create();
    scene->addChild(layer);
    layer->createProp(kPropHazard, 12, Vec2(100, 100));
    ASSERT_EQ(layer->props.size(), 1u);
    EXPECT_TRUE(fixture.stepUntil([&] { return layer->props.empty(); }, 200));
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

}  // namespace
