// A battle opened headless for the tests of the panels that come up over it
// (pause and quit, revive offer, shop): the menus' globals and the hero's
// saved keys set as the player left them, the battle run, and short ways to
// reach its layers, tap a node where it is drawn, read the stores and what
// the engine recorded.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolEffectManager.h"
#include "engine.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "storage/UserDefault.h"

namespace panelstest {

struct BattleSetup {
    int level = 1;
    int hero = 1;
    int heroLevel = 1;
};

class PanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process-wide values earlier cases may have changed.
        Global* global = Global::getInstance();
        global->bannerAdsEnabled = true;
        global->infoFeedAdsEnabled = false;
        isInLevel = false;
        XuanGuan_Type = 0;
        MainMenu_music_type = 0;
        ShengYin = true;
    }
    void TearDown() override {
        Global::getInstance()->infoFeedAdsEnabled = false;
        engine::AutoreleasePool::instance().drain();
    }

    // Writes the hero's keys, sets the menus' globals and runs the battle.
    void openBattle(const BattleSetup& setup = BattleSetup()) {
        writeStore("LevelNum" + std::to_string(setup.hero), std::to_string(setup.heroLevel));
        writeStore("PlayerXingJi" + std::to_string(setup.hero), "0");
        Game_GuanKa = setup.level;
        RenWu_ID = setup.hero;
        ChongWu_ID = 1;
        fixture.runScene(Vantor::KolGameScene::createScene());
        fixture.step();
        ASSERT_NE(scene(), nullptr);
        ASSERT_NE(hud(), nullptr);
        // The opening cloud resumes the whole battle when it has played:
        // panels open after that, as they do in a game.
        fixture.stepSeconds(1.0);
        // A node below the battle root that counts its frames: it stands
        // still exactly while the battle is paused.
        probeFrames = 0;
        engine::Node* probe = engine::Node::create();
        scene()->effectManager->addChild(probe);
        probe->schedule([this](float) { ++probeFrames; }, "probe");
    }

    Vantor::KolGameScene* scene() const { return Vantor::KolGameScene::getInstance(); }
    Vantor::KolGameUiLayer* hud() const { return scene() ? scene()->uiLayer : nullptr; }
    Vantor::KolPlayerLayer* hero() const { return scene() ? scene()->playerLayer : nullptr; }
    Vantor::KolEnemyManager* director() const { return scene() ? scene()->enemyManager : nullptr; }

    // Until the goal panel has docked and the HUD's buttons answer.
    bool stepToFight(int maxFrames = 900) {
        return fixture.stepUntil([] { return btnDown && isPlayerMove; }, maxFrames);
    }

    // The class of the running screen (the first child of the running scene).
    std::string screen() const {
        engine::Scene* running = fixture.runningScene();
        if (!running || running->getChildren().empty()) return "none";
        return engine::classNameOf(running->getChildren().at(0));
    }

    // Where a node's position lies on the screen.
    static engine::Vec2 onScreen(const engine::Node* node) {
        return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
    }
    // Taps the middle of a (centre-anchored) node and runs the frame after.
    void tapNode(const engine::Node* node) {
        fixture.tap(onScreen(node));
        fixture.step();
    }

    // Whether the battle below its root stands still: steps one frame and
    // looks whether the probe counted it.
    bool battlePaused() {
        const int before = probeFrames;
        fixture.step();
        return probeFrames == before;
    }

    static void writeStore(const std::string& key, const std::string& value) {
        Global* global = Global::getInstance();
        global->openToskSql();
        global->setDataValue(key, value);
        global->closeToskSql();
    }
    static std::string readStore(const std::string& key) {
        Global* global = Global::getInstance();
        global->openToskSql();
        std::string value = global->searchDataFromTable(key);
        global->closeToskSql();
        return value;
    }
    static engine::UserDefault* prefs() { return engine::UserDefault::getInstance(); }

    std::vector<std::string> details(const std::string& kind) const {
        std::vector<std::string> out;
        for (const engine::RecordedEvent& e : fixture.events(kind)) out.push_back(e.details);
        return out;
    }
    int countOf(const std::string& kind, const std::string& text) const {
        int n = 0;
        for (const std::string& d : details(kind)) n += d == text ? 1 : 0;
        return n;
    }

    engine::test::Fixture fixture;
    int probeFrames = 0;
};

}  // namespace panelstest
