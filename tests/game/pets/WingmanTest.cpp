// The pet's wingman: the fly-in, pause and three drifts before the first
// volley; each subtype's volley (shots, angles, speeds, damage, aim); the
// held fire that resumes where it stopped; no target; the glide to the hero's
// side once the level is over; and an unknown subtype refused.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "PetsBattle.h"
#include "armature/Armature.h"
#include "battle/weapons/KolPlayerBullet1.h"
#include "battle/weapons/QOM_LJ.h"

namespace {

using engine::Size;
using engine::Vec2;
using Vantor::kPropWingman;
using Vantor::QOM_LJ;

struct Shot {
    int frame;
    Vec2 at;
    float rotation;
    float speed;
    float target;
    float damage;
};

class WingmanTest : public petstest::PetsBattle {
protected:
    QOM_LJ* wingman(int subtype) {
        auto* w = dynamic_cast<QOM_LJ*>(props()->createProp(kPropWingman, subtype, Vec2(-50, 300)));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // A wingman whose three drifts are done: its next update fires.
    QOM_LJ* readyToFire(int subtype) {
        QOM_LJ* w = wingman(subtype);
        w->wingmanState = 1;
        w->wanderCount = 3;
        return w;
    }
    // Steps frames and notes every new bullet with the frame it appeared in.
    std::vector<Shot> run(int frames) {
        std::vector<Shot> shots;
        for (int f = 1; f <= frames; ++f) {
            size_t before = bullets().size();
            fixture.step();
            for (size_t i = before; i < bullets().size(); ++i) {
                Vantor::KolPlayerBulletBase* b = bullets().at(i);
                // Not yet updated: where it was fired from, at its start speed.
                shots.push_back({f, b->getPosition(), b->getRotation(), b->speedNow, b->speedTarget, b->damage});
            }
        }
        return shots;
    }
};

TEST_F(WingmanTest, FliesInPausesDriftsThreeTimesThenFires) {
    QOM_LJ* w = wingman(3);
    EXPECT_EQ(w->armature->getPosition(), Vec2(150, -50));
    EXPECT_EQ(w->wingmanState, 0);
    fixture.step();
    EXPECT_EQ(w->wingmanState, -1);
    EXPECT_EQ(w->targetPoint, Vec2(150, 200));
    fixture.step(60);
    EXPECT_EQ(w->armature->getPosition(), Vec2(150, 200));
    fixture.step(148);
    EXPECT_EQ(w->wingmanState, -1);  // still pausing after 3.48 s
    fixture.step(2);
    EXPECT_EQ(w->wingmanState, 1);

    // Three drifts of a second, each to 10-60 below and up to 100 beside the hero.
    std::vector<Shot> shots = run(180);
    EXPECT_TRUE(shots.empty());
    EXPECT_EQ(w->armature->getPosition(), w->targetPoint);
    const Vec2 d = w->targetPoint - Vec2(240, 300);
    EXPECT_GE(d.x, -100);
    EXPECT_LE(d.x, 100);
    EXPECT_GE(d.y, -60);
    EXPECT_LE(d.y, -10);
    shots = run(60);
    ASSERT_EQ(shots.size(), 8u);
    // The first fan about 6.5 s after the wingman came: 1 s + 2.5 s + 3 x 1 s + 30 frames.
    const int firstFan = 391 + shots[0].frame;
    EXPECT_NEAR(firstFan, 6.5 * 60 + 30, 2);
    EXPECT_EQ(shots[4].frame - shots[0].frame, 15);
}

TEST_F(WingmanTest, EachSubtypeFiresItsVolley) {
    npcHpRate = 2.0f;
    enemy(Vec2(400, 700), Size(40, 40));
    struct Case {
        int subtype;
        std::vector<int> frames;    // volley frames with shots
        std::vector<float> angles;  // of one volley frame
        float speed, target, damage;
    };
    const Case cases[] = {
        {1, {26, 31, 36, 41, 46, 51, 56}, {0}, 15, 15, 12},
        {2, {1, 11, 21, 31, 41, 51}, {}, 15, 15, 10},
        {3, {30, 45}, {-30, -10, 10, 30}, 15, 15, 10},
        {4, {30, 45}, {-30, -15, 0, 15, 30}, 15, 15, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "subtype " << c.subtype);
        QOM_LJ* w = readyToFire(c.subtype);
        std::vector<Shot> shots = run(60);
        const size_t perFrame = c.angles.empty() ? 1 : c.angles.size();
        ASSERT_EQ(shots.size(), c.frames.size() * perFrame);
        for (size_t i = 0; i < shots.size(); ++i) {
            const Shot& s = shots[i];
            EXPECT_EQ(s.frame, c.frames[i / perFrame]);
            EXPECT_FLOAT_EQ(s.damage, c.damage);
            // The fans slow from 15 to 8.
            EXPECT_FLOAT_EQ(s.target, c.subtype >= 3 ? 8.0f : 15.0f);
            EXPECT_FLOAT_EQ(s.speed, 15.0f);
            if (!c.angles.empty()) {
                EXPECT_NEAR(s.rotation, c.angles[i % perFrame], 1e-4);
            }
        }
        if (c.subtype == 2) {
            // Aimed along the line from the wingman to the enemy.
            const Vec2 to = Vec2(400, 700) - shots[0].at;
            const float expected = std::atan2(to.x, to.y) * 57.29578f;
            EXPECT_NEAR(shots[0].rotation, expected, 0.5f);
        }
        if (c.subtype == 1) {
            // On volley frame 1 it moved under the first enemy.
            EXPECT_NEAR(w->armature->getPositionX(), 400.0f, 1e-3);
            EXPECT_NEAR(shots[0].at.x, 400.0f, 1e-3);
        }
        // Frame 60 ends the volley: three new drifts follow.
        EXPECT_EQ(w->fireFrame, 0);
        EXPECT_EQ(w->wanderCount, 0);
        EXPECT_TRUE(run(59).empty());
        w->thisRemove();
        for (auto* b : std::vector<Vantor::KolPlayerBulletBase*>(bullets().begin(), bullets().end()))
            b->isAlive = false;
        fixture.step();
    }
}

TEST_F(WingmanTest, HeldFireDriftsAgainAndResumesWhereItStopped) {
    struct Case {
        const char* what;
        bool fireEnabled;
        float hp;
    };
    const Case cases[] = {{"fire stopped", false, 3}, {"hero dead", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QOM_LJ* w = readyToFire(3);
        EXPECT_TRUE(run(20).empty());
        EXPECT_EQ(w->fireFrame, 20);
        hero()->fireEnabled = c.fireEnabled;
        playerHp = c.hp;
        fixture.step();
        EXPECT_EQ(w->wanderCount, 0);
        EXPECT_EQ(w->fireFrame, 20);
        hero()->fireEnabled = true;
        playerHp = 3;
        // Three drifts of a second, then frames 21 to 30 of the volley.
        std::vector<Shot> shots = run(220);
        ASSERT_EQ(shots.size(), 8u);
        EXPECT_NEAR(shots[0].frame, 180 + 10, 2);
        w->thisRemove();
    }
}

TEST_F(WingmanTest, WithoutEnemiesItFiresStraightUp) {
    QOM_LJ* two = readyToFire(2);
    std::vector<Shot> shots = run(1);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0].rotation, 0.0f);
    two->thisRemove();

    // Subtype 1 lines up under the end of its last move.
    QOM_LJ* one = readyToFire(1);
    one->targetPoint = Vec2(321, 250);
    one->armature->setPosition(Vec2(200, 250));
    shots = run(30);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_FLOAT_EQ(shots[0].rotation, 0.0f);
    EXPECT_NEAR(one->armature->getPositionX(), 321.0f, 1e-3);
    EXPECT_NEAR(one->armature->getPositionY(), 250.0f, 1e-3);
}

TEST_F(WingmanTest, OnceTheLevelIsOverItGlidesToTheHerosRight) {
    QOM_LJ* w = readyToFire(4);
    w->armature->setPosition(Vec2(100, 100));
    director()->levelOver = true;
    fixture.step();
    EXPECT_EQ(w->wingmanState, 2);
    const size_t shotsSoFar = bullets().size();
    hero()->heroPosition = Vec2(200, 400);
    fixture.step();
    // A tenth of the way to (300, 400).
    EXPECT_NEAR(w->armature->getPositionX(), 120.0f, 1e-3);
    EXPECT_NEAR(w->armature->getPositionY(), 130.0f, 1e-3);
    fixture.step(200);
    EXPECT_NEAR(w->armature->getPositionX(), 300.0f, 0.01f);
    EXPECT_NEAR(w->armature->getPositionY(), 400.0f, 0.01f);
    EXPECT_EQ(bullets().size(), shotsSoFar);
}

TEST_F(WingmanTest, UnknownSubtypeIsRefused) {
    const size_t before = props()->props.size();
    EXPECT_EQ(props()->createProp(kPropWingman, 5, Vec2(0, 0)), nullptr);
    EXPECT_EQ(props()->createProp(kPropWingman, 0, Vec2(0, 0)), nullptr);
    EXPECT_EQ(props()->props.size(), before);
    EXPECT_TRUE(fixture.logged("subtype 5"));
}

}  // namespace

namespace {

// The hero layer asks for the equipped pet's wingman once its entry is done.
TEST(WingmanInBattle, EquippedPetBringsItsWingmanAfterTheHerosEntry) {
    struct Case {
        int pet;
        int subtype;
    };
    const Case cases[] = {{1, 2}, {2, 3}, {3, 1}, {4, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pet " << c.pet);
        engine::test::Fixture fixture;
        zhanShiNow = false;
        battletest::BattleSetup setup;
        setup.pet = c.pet;
        setup.petEquipped = true;
        battletest::startBattle(fixture, setup);
        Vantor::KolPropManager* props = battletest::BattleLayers::scene()->propManager;
        ASSERT_TRUE(fixture.stepUntil([&] { return !props->props.empty(); }, 600));
        auto* wingman = dynamic_cast<QOM_LJ*>(props->props.front());
        ASSERT_NE(wingman, nullptr);
        EXPECT_EQ(wingman->subtype, c.subtype);
        EXPECT_EQ(wingman->armature->getAnimation()->getCurrentMovementIndex(), c.subtype - 1);
        // The fight starts; the wingman flies in and later fires with the hero.
        ASSERT_TRUE(battletest::stepToFight(fixture));
        EXPECT_TRUE(fixture.stepUntil([&] { return wingman->fireFrame > 0; }, 600));
    }
}

}  // namespace
