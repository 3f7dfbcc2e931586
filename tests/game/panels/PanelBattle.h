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

#include "BattleFixture.h"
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

// The hero's saved level and star rank 0 are written, the pet's key is not.
struct BattleSetup {
    int level = 1;
    int hero = 1;
    int heroLevel = 1;
};

class PanelTest : public ::testing::Test, protected battletest::BattleLayers {
protected:
    void SetUp() override {
        // Process-wide values earlier cases may have changed.
        Global* global = Global::getInstance();
        global->bannerAdsEnabled = true;
        global->infoFeedAdsEnabled = false;
        XuanGuan_Type = 0;
        MainMenu_music_type = 0;
    }
    void TearDown() override {
        Global::getInstance()->infoFeedAdsEnabled = false;
        engine::AutoreleasePool::instance().drain();
    }

    // Writes the hero's keys, sets the menus' globals and runs the battle.
    void openBattle(const BattleSetup& setup = BattleSetup()) {
        battletest::BattleSetup opened;
        opened.level = setup.level;
        opened.hero = setup.hero;
        opened.heroLevel = setup.heroLevel;
        opened.writePetKey = false;
        ASSERT_NO_FATAL_FAILURE(battle.open(opened));
        fixture.step();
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

    bool stepToFight(int maxFrames = 900) { return battletest::stepToFight(fixture, maxFrames); }

    // The class of the running screen (the first child of the running scene).
    std::string screen() const { return battletest::screenName(fixture); }

    static engine::Vec2 onScreen(const engine::Node* node) { return battletest::onScreen(node); }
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

    static void writeStore(const std::string& key, const std::string& value) { battletest::writeStore(key, value); }
    static std::string readStore(const std::string& key) { return battletest::readStore(key); }
    static engine::UserDefault* prefs() { return engine::UserDefault::getInstance(); }

    std::vector<std::string> details(const std::string& kind) const { return battletest::eventDetails(fixture, kind); }
    int countOf(const std::string& kind, const std::string& text) const {
        return battletest::countEvents(fixture, kind, text);
    }

    engine::test::Fixture fixture;
    battletest::Battle battle{fixture};
    int probeFrames = 0;
};

}  // namespace panelstest
