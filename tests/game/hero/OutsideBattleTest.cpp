// The hero layer and the player bullets made where no battle runs (the
// battle root is gone or was never built): nothing they do may reach for the
// missing root. The hero still flies in and its goal panel still docks, on
// the hero layer itself; bullets fly and leave without hitting anything.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "Fixture.h"
#include "armature/Armature.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPlayerBulletManager.h"

namespace {

using engine::Vec2;
using Vantor::kPlayerBulletOrdinary;
using Vantor::kPlayerBulletSide;

TEST(OutsideBattleTest, HeroLayerFliesInAndDocksWithoutABattle) {
    engine::test::Fixture fixture;
    ASSERT_EQ(Vantor::KolGameScene::getInstance(), nullptr);
    currentLevelID = 1;
    currentPlayerID = 2;
    playerHp = 3;
    engine::Scene* scene = fixture.runScene();
    Vantor::KolPlayerLayer* hero = Vantor::KolPlayerLayer::create();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(fixture.logged("outside a battle"));
    EXPECT_EQ(hero->sideWeaponKind, -1);
    scene->addChild(hero);
    ASSERT_TRUE(fixture.stepUntil([&] { return hero->fireEnabled; }, 900));
    EXPECT_EQ(hero->heroArmature->getPosition(), Vec2(240, 300));
    // Fire with nowhere to shoot, a hit blink, a death: none needs the root.
    const int fired = hero->fireFrame;
    fixture.step(30);
    EXPECT_EQ(hero->fireFrame, fired + 30);
    hero->invincibleTimer = 100;
    int dimmed = 0;
    for (int frame = 0; frame < 10; ++frame) {
        fixture.step();
        dimmed += hero->heroArmature->getOpacity() < 255 ? 1 : 0;
    }
    EXPECT_EQ(hero->invincibleTimer, 99) << "the blink runs";
    EXPECT_GT(dimmed, 0) << "the hero fades while it blinks";
    playerHp = 0;
    fixture.stepSeconds(2.0);
    EXPECT_TRUE(hero->deathHandled);
    hero->revivePlayer();
    EXPECT_FLOAT_EQ(playerHp, 1.0f);
    fixture.stepSeconds(1.1);
    EXPECT_EQ(hero->heroArmature->getPosition(), Vec2(240, 200));
}

TEST(OutsideBattleTest, BulletsFlyAndLeaveWithoutABattle) {
    engine::test::Fixture fixture;
    engine::Scene* scene = fixture.runScene();
    Vantor::KolPlayerBulletManager* layer = Vantor::KolPlayerBulletManager::create();
    scene->addChild(layer);
    zhanShiNow = false;
    layer->createPlayerBullet(
        battletest::playerShot(kPlayerBulletOrdinary, "danmu1_1.png", Vec2(240, 700), 0, 20, 20, 1));
    layer->createPlayerBullet(battletest::playerShot(kPlayerBulletSide, "fwq2_1", Vec2(240, 700), 140, 1, 0, 1));
    ASSERT_EQ(layer->bullets.size(), 2u);
    fixture.step(200);
    EXPECT_TRUE(layer->bullets.empty());
    EXPECT_EQ(layer->getChildrenCount(), 0u);
}

}  // namespace
