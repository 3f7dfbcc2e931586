// The firing preview of the upgrade menus: its set-up with and without the
// background and the flag it leaves set, the side weapons' volley schedule by
// weapon and rank, the hero's two streams, and the partner's cycle of three
// moves and a volley.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "armature/Armature.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/weapons/KolPlayerBullet1.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"
#include "battle/weapons/LJ_Bt.h"
#include "battle/weapons/QOM_zhanShiLayer.h"

namespace {

using engine::Vec2;
using Vantor::KolPlayerBulletBase;
using Vantor::QOM_zhanShiLayer;

struct Fired {
    int frame;  // the preview's frameCount
    KolPlayerBulletBase* bullet;
    // As fired (a bullet first updates in the frame after it was made).
    Vec2 at;
    float speed;
    float direction;
};

class WeaponPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        zhanShiNow = false;
        engine::seedRandom(3);
    }
    void TearDown() override { zhanShiNow = false; }

    QOM_zhanShiLayer* show(int kind, int level, int noBackground = -1) {
        QOM_zhanShiLayer* layer = QOM_zhanShiLayer::createZhanShi(kind, level, noBackground);
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        layer->setPosition(Vec2(0, 188));
        fixture.runScene()->addChild(layer, 3);
        return layer;
    }
    // Steps frames; every bullet fired, with the preview frame it left on.
    std::vector<Fired> run(QOM_zhanShiLayer* layer, int frames) {
        std::vector<Fired> fired;
        for (int f = 0; f < frames; ++f) {
            fixture.step();
            for (KolPlayerBulletBase* b : layer->playerBulletManager->bullets) {
                if (seen.contains(b)) continue;
                seen.pushBack(b);
                fired.push_back({layer->frameCount, b, b->getPosition(), b->speedNow, b->direction});
            }
        }
        return fired;
    }
    static std::vector<int> frames(const std::vector<Fired>& fired) {
        std::vector<int> result;
        for (const Fired& f : fired)
            if (result.empty() || result.back() != f.frame) result.push_back(f.frame);
        return result;
    }

    engine::test::Fixture fixture;
    // Held so that no address is reused while bullets are told apart.
    engine::Vector<KolPlayerBulletBase*> seen;
};

TEST_F(WeaponPreviewTest, SetUpWithAndWithoutBackgroundAndTheFlagLeftSet) {
    QOM_zhanShiLayer* plain = show(1, 2, -1);
    EXPECT_TRUE(zhanShiNow);
    EXPECT_EQ(currentLevelID, -1);
    EXPECT_EQ(plain->backgroundLayer, nullptr);
    ASSERT_NE(plain->heroArmature, nullptr);
    EXPECT_EQ(plain->heroArmature->getArmatureName(), "Role_1");
    EXPECT_EQ(plain->heroArmature->getPosition(), Vec2(240, 200));
    EXPECT_FLOAT_EQ(plain->heroArmature->getScale(), 0.8f);
    EXPECT_EQ(plain->playerBulletManager->getParent(), plain);
    EXPECT_EQ(plain->propManager->getParent(), plain);

    QOM_zhanShiLayer* withBg = show(7, 1, 0);
    EXPECT_EQ(currentLevelID, 100);
    ASSERT_NE(withBg->backgroundLayer, nullptr);
    EXPECT_EQ(withBg->backgroundLayer->getLocalZOrder(), -199);
    ASSERT_NE(withBg->partnerArmature, nullptr);
    EXPECT_EQ(withBg->partnerArmature->getAnimation()->getCurrentMovementIndex(), 1);
    EXPECT_EQ(withBg->partnerArmature->getPosition(), Vec2(150, -50));

    EXPECT_EQ(QOM_zhanShiLayer::createZhanShi(0, 1, -1), nullptr);
    EXPECT_EQ(QOM_zhanShiLayer::createZhanShi(14, 1, -1), nullptr);

    // Closed, the flag stays until a battle opens.
    plain->removeFromParent(true);
    withBg->removeFromParent(true);
    fixture.step();
    EXPECT_TRUE(zhanShiNow);
    battletest::startBattle(fixture, battletest::BattleSetup());
    fixture.step();
    EXPECT_FALSE(zhanShiNow);
}

TEST_F(WeaponPreviewTest, SideWeaponVolleysByWeaponAndRank) {
    struct Case {
        int kind, rank, frames;
        std::vector<int> volleyFrames;
        int perVolley, weaponIndex;
        std::vector<float> angles, speeds;
        float damage;
    };
    const Case cases[] = {
        {11, 2, 320, {1, 151, 301}, 2, 2, {210, 150}, {10, 10}, 12},
        {12, 1, 210, {1, 201}, 2, 4, {220, 140}, {12, 12}, 10},
        {13, 3, 620, {5, 305, 605}, 4, 9, {220, 140, 210, 150}, {12, 12, 10, 10}, 13},
        {13, 1, 10, {5}, 2, 7, {210, 150}, {10, 10}, 8},
        {11, 0, 320, {}, 0, 0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " rank " << c.rank);
        QOM_zhanShiLayer* layer = show(c.kind, c.rank);
        std::vector<Fired> fired = run(layer, c.frames);
        EXPECT_EQ(frames(fired), c.volleyFrames);
        ASSERT_EQ(fired.size(), c.volleyFrames.size() * c.perVolley);
        for (size_t i = 0; i < fired.size() && i < static_cast<size_t>(c.perVolley); ++i) {
            auto* side = dynamic_cast<Vantor::LJ_Bt*>(fired[i].bullet);
            ASSERT_NE(side, nullptr);
            EXPECT_EQ(side->weaponIndex, c.weaponIndex);
            EXPECT_FLOAT_EQ(side->speedTarget, 0.0f);
            EXPECT_FLOAT_EQ(side->damage, c.damage);
            EXPECT_FLOAT_EQ(fired[i].direction, KolPlayerBulletBase::headingOf(c.angles[i]));
            EXPECT_FLOAT_EQ(fired[i].speed, c.speeds[i]);
            EXPECT_EQ(fired[i].at, Vec2(240, 200));
        }
        layer->removeFromParent(true);
        fixture.step();
    }
}

TEST_F(WeaponPreviewTest, HeroFiresBothStreamsOnTheFirstFrame) {
    QOM_zhanShiLayer* layer = show(2, 3);
    std::vector<Fired> fired = run(layer, 61);
    ASSERT_GE(fired.size(), 2u);
    EXPECT_EQ(fired[0].frame, 1);
    EXPECT_EQ(fired[1].frame, 1);
    EXPECT_FLOAT_EQ(fired[0].bullet->speedTarget, 20.0f);
    EXPECT_FLOAT_EQ(fired[1].bullet->speedTarget, 15.0f);
    EXPECT_FLOAT_EQ(fired[1].bullet->damage, 3.0f * fired[0].bullet->damage);
    // Every sixth frame one more small shot, and the big one again on frame 61.
    EXPECT_EQ(frames(fired), (std::vector<int>{1, 7, 13, 19, 25, 31, 37, 43, 49, 55, 61}));
    EXPECT_EQ(fired.size(), 13u);
}

TEST_F(WeaponPreviewTest, PartnerMovesThreeTimesThenFiresItsFans) {
    npcHpRate = 1.0f;
    QOM_zhanShiLayer* layer = show(8, 1, 0);
    std::vector<Fired> fired = run(layer, 120);
    EXPECT_TRUE(fired.empty());
    // The first move has brought it from below into view.
    EXPECT_GT(layer->partnerArmature->getPositionY(), 100.0f);
    fired = run(layer, 120);
    ASSERT_EQ(fired.size(), 8u);
    const std::vector<int> fans = frames(fired);
    ASSERT_EQ(fans.size(), 2u);
    EXPECT_EQ(fans[1] - fans[0], 15);
    EXPECT_NEAR(fans[0], 180 + 30, 3);
    const float angles[] = {-30, -10, 10, 30};
    for (size_t i = 0; i < 4; ++i) EXPECT_NEAR(fired[i].bullet->getRotation(), angles[i], 1e-4);
    // Volley frame 60 starts three new moves: nothing more for three seconds.
    EXPECT_EQ(layer->volleyFrame, 0);
    EXPECT_LE(layer->moveCount, 1);
    EXPECT_TRUE(run(layer, 100).empty());
}

}  // namespace
