// Shared pieces of the special-enemy tests: a bullet layer on a plain scene
// (nothing to touch), a battle opened the way the menus open one, and firing
// through the enemy-bullet layer's factory by type.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletBase.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "engine.h"

namespace specialtest {

// A bullet layer alone on a plain scene.
inline Vantor::KolEnemyBulletManager* bareLayer(engine::test::Fixture& fixture) {
    engine::Scene* scene = fixture.runScene();
    Vantor::KolEnemyBulletManager* layer = Vantor::KolEnemyBulletManager::create();
    scene->addChild(layer);
    return layer;
}

struct Shot {
    int type = 101;
    std::string image = "qom_npcBt2.png";
    engine::Vec2 at{240.0f, 400.0f};
    float angle = 0.0f;
    float speedStart = 0.0f;
    float speedEnd = 0.0f;
    int owner = 0;
    bool spin = false;
    bool pulse = false;
};

// Fired through the factory; the newest listed bullet, null when none was added.
inline Vantor::KolEnemyBulletBase* fire(Vantor::KolEnemyBulletManager* layer, const Shot& s) {
    const size_t before = layer->bullets.size();
    Vantor::EnemyShot shot =
        battletest::enemyShot(s.image, s.at, s.angle, s.speedStart, s.speedEnd, s.owner, s.spin, s.pulse);
    shot.type = s.type;
    layer->createEnemyBullet(shot);
    return layer->bullets.size() > before ? layer->bullets.back() : nullptr;
}

// A battle of level 1 with hero 1 at level 4 (3 hit points), stepped to the fight.
inline void openFight(engine::test::Fixture& fixture) {
    battletest::BattleSetup setup;
    setup.level = 1;
    setup.hero = 1;
    setup.heroLevel = 4;
    battletest::openToFight(fixture, setup);
}

}  // namespace specialtest
