// A battle opened for the hero tests: the menus' globals and the hero's saved
// level, star rank and pet set as the player would have left them, the battle
// scene run headless, and short ways to reach its layers and step to the
// moments the tests start from (the hero's rise, the fight).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "armature/Armature.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "engine.h"

namespace herotest {

struct BattleSetup {
    int level = 1;
    int hero = 1;
    int heroLevel = 1;
    int starRank = 0;
    int pet = 1;
    bool petEquipped = false;
};

class HeroBattle {
public:
    explicit HeroBattle(engine::test::Fixture& fixture) : _fixture(fixture) {}

    // Writes the hero's keys, sets the menus' globals and runs the battle.
    void open(const BattleSetup& setup) {
        Global* global = Global::getInstance();
        global->openToskSql();
        global->setDataValue("LevelNum" + std::to_string(setup.hero), std::to_string(setup.heroLevel));
        global->setDataValue("PlayerXingJi" + std::to_string(setup.hero), std::to_string(setup.starRank));
        global->setDataValue("CW_ZhuangBei" + std::to_string(setup.pet), setup.petEquipped ? "1" : "0");
        global->closeToskSql();
        Game_GuanKa = setup.level;
        RenWu_ID = setup.hero;
        ChongWu_ID = setup.pet;
        ShengYin = true;
        _fixture.runScene(Vantor::KolGameScene::createScene());
        ASSERT_NE(scene(), nullptr);
        ASSERT_NE(hero(), nullptr);
    }

    Vantor::KolGameScene* scene() const { return Vantor::KolGameScene::getInstance(); }
    Vantor::KolPlayerLayer* hero() const { return scene() ? scene()->playerLayer : nullptr; }
    Vantor::KolEnemyManager* director() const { return scene()->enemyManager; }
    Vantor::KolPlayerBulletManager* bullets() const { return scene()->playerBulletManager; }
    Vantor::KolGameUiLayer* hud() const { return scene()->uiLayer; }
    engine::Vec2 heroAt() const { return hero()->heroArmature->getPosition(); }

    // Until the goal panel has docked and the fight has started.
    bool stepToFight(int maxFrames = 900) {
        return _fixture.stepUntil([this] { return hero()->fireEnabled && isPlayerMove; }, maxFrames);
    }
    // Until the hero's per-frame update runs (the goal panel is on screen).
    bool stepToPanel(int maxFrames = 600) {
        return _fixture.stepUntil([this] { return hero()->taskProgressLabel != nullptr; }, maxFrames);
    }

private:
    engine::test::Fixture& _fixture;
};

}  // namespace herotest
