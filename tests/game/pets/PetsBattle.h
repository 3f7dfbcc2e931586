// A battle opened for the tests of the wingman, the balloons, the rescue
// ring and the further bullet kinds: level 1 with no pet, stepped to the
// fight and then with the hero's update and fire and the level script
// stopped and the field cleared, so the tests place the hero (heroPosition),
// set its fire switch and list standing enemies of their own.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/KolPropManager.h"
#include "engine.h"

namespace petstest {

// An enemy that stands where it is put; only its common block matters.
class StillEnemy : public Vantor::KolEnemyBase {
public:
    static StillEnemy* make(const engine::Vec2& at, const engine::Size& box, float hp = 100.0f) {
        auto* e = new (std::nothrow) StillEnemy();
        e->init();
        e->autorelease();
        e->cachedPosition = at;
        e->hitSize = box;
        e->hp = hp;
        e->maxHp = hp;
        return e;
    }
};

class PetsBattle : public ::testing::Test, public battletest::BattleLayers {
protected:
    void SetUp() override {
        zhanShiNow = false;
        engine::seedRandom(7);
        battletest::BattleSetup setup;
        battletest::startBattle(fixture, setup);
        ASSERT_NE(scene(), nullptr);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        // The hero stops updating and firing, the level script stops.
        hero()->unscheduleAllCallbacks();
        director()->unscheduleAllCallbacks();
        for (Vantor::KolEnemyBase* e :
             std::vector<Vantor::KolEnemyBase*>(director()->enemies.begin(), director()->enemies.end())) {
            e->removeFromParent(true);
        }
        director()->enemies.clear();
        for (Vantor::KolPlayerBulletBase* b : bullets()) b->isAlive = false;
        fixture.step();
        ASSERT_TRUE(bullets().empty());
        hero()->heroPosition = engine::Vec2(240, 300);
        hero()->fireEnabled = true;
        playerHp = 3;
        fixture.clearLogs();
    }
    void TearDown() override { zhanShiNow = false; }

    Vantor::KolPropManager* props() const { return scene()->propManager; }
    StillEnemy* enemy(const engine::Vec2& at, const engine::Size& box, float hp = 100.0f) {
        StillEnemy* e = StillEnemy::make(at, box, hp);
        director()->enemies.pushBack(e);
        return e;
    }
    engine::Vector<Vantor::KolPlayerBulletBase*>& bullets() const { return playerBullets()->bullets; }
    // Sound events so far whose details name the file.
    int sounds(const std::string& file) const {
        int n = 0;
        for (const auto& e : fixture.events("sound")) n += e.details.find(file) != std::string::npos ? 1 : 0;
        return n;
    }

    engine::test::Fixture fixture;
};

}  // namespace petstest
