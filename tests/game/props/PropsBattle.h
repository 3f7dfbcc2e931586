// A battle opened for the prop tests: level 1 without a pet, stepped to the
// fight, then with the hero's update and fire, the level script and every
// enemy, bullet and prop cleared away, so a test places the hero
// (heroPosition), sets the clocks and hit points and makes its own props.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPlayerBulletBase.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"
#include "engine.h"

namespace propstest {

class PropsBattle : public ::testing::Test, public battletest::BattleLayers {
protected:
    void SetUp() override {
        zhanShiNow = false;
        engine::seedRandom(11);
        battletest::BattleSetup setup;
        battletest::startBattle(fixture, setup);
        ASSERT_NE(scene(), nullptr);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        hero()->unscheduleAllCallbacks();
        director()->unscheduleAllCallbacks();
        for (Vantor::KolEnemyBase* e :
             std::vector<Vantor::KolEnemyBase*>(director()->enemies.begin(), director()->enemies.end())) {
            e->removeFromParent(true);
        }
        director()->enemies.clear();
        for (Vantor::KolPlayerBulletBase* b : playerBullets()->bullets) b->isAlive = false;
        for (Vantor::KolPropManager* layer : {props(), obstacles()}) {
            for (Vantor::KolPropBase* p : std::vector<Vantor::KolPropBase*>(layer->props.begin(), layer->props.end())) {
                p->removeFromParent(true);
            }
            layer->props.clear();
        }
        fixture.step();
        // Far from every test's props unless a test moves it.
        hero()->heroPosition = engine::Vec2(240, 700);
        playerHp = 3;
        timeOfMagnet = 0;
        timeOfDoubleFire = 0;
        currentScoreNum = 0;
        currentGoldNum = 0;
        currentHongBaoNum = 0;
        scene()->effectSoundCooldown = 0;
        fixture.clearLogs();
        soundsBefore = fixture.events("sound").size();
    }
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    Vantor::KolPropManager* props() const { return scene()->propManager; }
    Vantor::KolPropManager* obstacles() const { return scene()->obstaclePropManager; }

    template <class T>
    T* make(int category, int subtype, const engine::Vec2& at) {
        return dynamic_cast<T*>(props()->createProp(category, subtype, at));
    }
    bool listed(Vantor::KolPropBase* p) const { return props()->props.contains(p); }
    // Sounds started since SetUp whose file is `file`.
    int sounds(const std::string& file) const {
        const auto all = fixture.events("sound");
        int n = 0;
        for (size_t i = soundsBefore; i < all.size(); ++i) {
            n += all[i].details.find(file) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    // HUD children that are number labels (the flying score numbers).
    template <class T>
    int hudChildren() const {
        int n = 0;
        for (engine::Node* c : hud()->getChildren()) n += dynamic_cast<T*>(c) ? 1 : 0;
        return n;
    }

    engine::test::Fixture fixture;
    size_t soundsBefore = 0;
};

}  // namespace propstest
