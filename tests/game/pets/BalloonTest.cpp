// The balloons: the count at the top during the balloon phase with its
// sound, the count of every balloon in the air when the phase ends, the pop
// on an enemy (half its full hit points, no count), balloons passing through
// while the hero is dead, and no count after the level has ended.
#include <gtest/gtest.h>

#include "PetsBattle.h"
#include "battle/weapons/Balloons.h"
#include "battle/weapons/KolEffectManager.h"
#include "scene/Sprite.h"

namespace {

using engine::Size;
using engine::Vec2;
using Vantor::Balloons;
using Vantor::kPropBalloon;

class BalloonTest : public petstest::PetsBattle {
protected:
    void SetUp() override {
        PetsBattle::SetUp();
        director()->scriptStep = 1;
        RWMB_numOfShouJi = 0;
    }
    Balloons* balloon(const Vec2& at, float speed, int kind = 2) {
        auto* b = dynamic_cast<Balloons*>(props()->createProp(kPropBalloon, kind, at));
        EXPECT_NE(b, nullptr);
        if (b) b->riseSpeed = speed;
        return b;
    }
    bool listed(Balloons* b) const { return props()->props.contains(b); }
    int acquireSounds() const { return sounds("acquireBalloon"); }
};

TEST_F(BalloonTest, SetUpPicksPictureSwayAndBox) {
    Balloons* b = balloon(Vec2(200, 470), 1.0f, 3);
    EXPECT_EQ(b->sprite->getPosition(), Vec2(200, 470));
    EXPECT_EQ(b->sprite->getAnchorPoint(), Vec2(0.5f, 0.6f));
    EXPECT_FLOAT_EQ(b->sprite->getScale(), 0.4f);
    // The box of the grown balloon: 70 x 100 at its final scale 0.6-0.8.
    EXPECT_NEAR(b->hitSize.width / b->hitSize.height, 0.7f, 1e-5);
    EXPECT_GE(b->hitSize.height, 60.0f);
    EXPECT_LE(b->hitSize.height, 80.0f);
    fixture.step(30);
    EXPECT_NEAR(b->sprite->getScale(), b->hitSize.height / 100.0f, 1e-5);
}

TEST_F(BalloonTest, CountsAtTheTopDuringThePhaseAndGoesTheUpdateAfter) {
    struct Case {
        float speed;
        int countsOnUpdate;
    };
    const Case cases[] = {{1.0f, 350}, {3.0f, 117}};
    int counted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed);
        Balloons* b = balloon(Vec2(240, 470), c.speed);
        b->retain();
        fixture.step(c.countsOnUpdate - 1);
        EXPECT_EQ(RWMB_numOfShouJi, counted);
        EXPECT_FALSE(b->removePending);
        fixture.step();
        EXPECT_EQ(RWMB_numOfShouJi, ++counted);
        EXPECT_EQ(acquireSounds(), counted);
        EXPECT_TRUE(listed(b));
        fixture.step();
        EXPECT_FALSE(listed(b));
        EXPECT_EQ(b->getParent(), nullptr);
        fixture.step(5);
        EXPECT_EQ(RWMB_numOfShouJi, counted);  // once only
        b->release();
    }
}

TEST_F(BalloonTest, EveryBalloonCountsSilentlyWhenThePhaseEnds) {
    Balloons* a = balloon(Vec2(100, 200), 1.0f);
    Balloons* b = balloon(Vec2(300, 500), 2.0f);
    fixture.step(10);
    EXPECT_EQ(RWMB_numOfShouJi, 0);
    director()->scriptStep = 2;
    fixture.step();
    EXPECT_EQ(RWMB_numOfShouJi, 2);
    EXPECT_TRUE(listed(a) && listed(b));
    fixture.step();
    EXPECT_TRUE(props()->props.empty());
    EXPECT_EQ(RWMB_numOfShouJi, 2);
    EXPECT_EQ(acquireSounds(), 0);
}

TEST_F(BalloonTest, PopsOnAnEnemyTakingHalfItsFullHitPoints) {
    petstest::StillEnemy* carrier = enemy(Vec2(240, 630), Size(80, 80), 40.0f);
    carrier->hp = 30.0f;       // already hit once by bullets
    carrier->isAlive = false;  // even a dying one pops it
    Balloons* b = balloon(Vec2(240, 470), 3.0f);
    b->retain();
    fixture.stepUntil([&] { return !listed(b); }, 100);
    EXPECT_FALSE(listed(b));
    EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_FLOAT_EQ(carrier->hp, 10.0f);
    EXPECT_FALSE(carrier->isHitPending);
    EXPECT_EQ(RWMB_numOfShouJi, 0);
    EXPECT_EQ(acquireSounds(), 0);
    EXPECT_EQ(sounds("ballonBomb.ogg"), 1);

    // The pop over the effects, gone after 0.3 s.
    auto pops =
        fixture.findAll([](engine::Node* n) { return n->getLocalZOrder() == 999 && dynamic_cast<engine::Sprite*>(n); },
                        scene()->effectManager);
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->getPosition(), b->cachedPosition);
    fixture.step(20);
    pops = fixture.findAll([](engine::Node* n) { return n->getLocalZOrder() == 999; }, scene()->effectManager);
    EXPECT_TRUE(pops.empty());
    b->release();
}

TEST_F(BalloonTest, PassesThroughEnemiesWhileTheHeroIsDead) {
    petstest::StillEnemy* carrier = enemy(Vec2(240, 520), Size(80, 80), 40.0f);
    playerHp = 0;
    Balloons* b = balloon(Vec2(240, 470), 3.0f);
    fixture.step(60);
    EXPECT_TRUE(listed(b));
    EXPECT_FLOAT_EQ(carrier->hp, 40.0f);
    EXPECT_EQ(sounds("ballonBomb.ogg"), 0);
}

TEST_F(BalloonTest, AfterTheLevelHasEndedItRisesOffUncounted) {
    director()->scriptStep = -1;
    Balloons* b = balloon(Vec2(240, 700), 3.0f);
    fixture.step(100);
    EXPECT_GT(b->sprite->getPositionY(), 820.0f);
    EXPECT_TRUE(listed(b));
    EXPECT_EQ(RWMB_numOfShouJi, 0);
}

}  // namespace
