// Shared pieces of the enemy-side tests: a battle opened the way the menus
// open one (hero 1 at level 1 unless asked otherwise, no pet), short ways to
// its layers, and a bare enemy that only carries the common enemy block.
#pragma once

#include <gtest/gtest.h>

#include <new>
#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "engine.h"

namespace enemytest {

// An enemy with nothing but the common block: no update, no death of its own.
class BareEnemy : public Vantor::KolEnemyBase {
public:
    static BareEnemy* create(const engine::Vec2& at, const engine::Size& box, float hp, int serial = 0) {
        auto* enemy = new (std::nothrow) BareEnemy();
        if (!enemy || !enemy->init()) {
            delete enemy;
            return nullptr;
        }
        enemy->autorelease();
        enemy->cachedPosition = at;
        enemy->hitSize = box;
        enemy->hp = hp;
        enemy->serial = serial;
        enemy->setPosition(at);
        return enemy;
    }
};

class EnemyBattle : public battletest::Battle {
public:
    using Battle::Battle;

    void open(int level = 1, int heroId = 1, int heroLevel = 3) {
        battletest::BattleSetup setup;
        setup.level = level;
        setup.hero = heroId;
        setup.heroLevel = heroLevel;
        Battle::open(setup);
    }

    Vantor::KolEnemyBulletManager* bulletLayer() const { return enemyBullets(); }

    // An ordinary bullet fired through the layer's factory; the last listed.
    Vantor::KolEnemyBulletBase* fire(const std::string& image, const engine::Vec2& at, float angle = 0.0f,
                                     float speedStart = 0.0f, float speedEnd = 0.0f, int owner = 0) {
        bulletLayer()->createEnemyBullet(battletest::enemyShot(image, at, angle, speedStart, speedEnd, owner));
        return bulletLayer()->bullets.empty() ? nullptr : bulletLayer()->bullets.back();
    }
};

}  // namespace enemytest
