// A battle opened for the HUD tests: the hero's saved level and the item
// stocks written to both stores as the player left them, the menus' globals
// set, the battle scene run headless; short ways to reach its layers, step to
// the fight, tap a node where it is drawn, tell whether the battle stands
// still, and read the sounds the battle played.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "assets/Texture2D.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "engine.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"
#include "ui/Button.h"

namespace hudtest {

struct BattleSetup {
    int level = 1;
    int hero = 1;
    // Written as "LevelNum%d" of the hero; an empty text leaves the key unwritten.
    std::string heroLevel = "1";
    int shields = 0;
    int ultimates = 0;  // under the hero's own ultimate key
    int magnets = 0;
    bool banner = false;
};

class HudTest : public ::testing::Test, protected battletest::BattleLayers {
protected:
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    static void writeStore(const std::string& key, const std::string& value) { battletest::writeStore(key, value); }
    static std::string readStore(const std::string& key) { return battletest::readStore(key); }
    static engine::UserDefault* prefs() { return engine::UserDefault::getInstance(); }

    // Writes the keys, sets the globals and runs the battle (in place of the
    // running scene when there is one); one frame stepped.
    void openBattle(const BattleSetup& setup) {
        if (!setup.heroLevel.empty()) writeStore("LevelNum" + std::to_string(setup.hero), setup.heroLevel);
        writeStore("PlayerXingJi" + std::to_string(setup.hero), "0");
        writeStore(SavedKeys::Game_CiTieNum, std::to_string(setup.magnets));
        prefs()->setIntegerForKey(SavedKeys::Game_HuDunNum, setup.shields);
        prefs()->setIntegerForKey(Vantor::KolGameUiLayer::ultimateKeyFor(setup.hero), setup.ultimates);
        Global::getInstance()->bannerAdsEnabled = setup.banner;
        battletest::BattleSetup opened;
        opened.level = setup.level;
        opened.hero = setup.hero;
        opened.writeHeroKeys = false;  // written above, the level as text
        opened.writePetKey = false;
        ASSERT_NO_FATAL_FAILURE(battle.open(opened));
        fixture.step();
        // A node in the enemy layer that counts its frames: it stands still
        // exactly while the enemy layer (or the whole battle) is paused.
        probeFrames = 0;
        engine::Node* probe = engine::Node::create();
        director()->addChild(probe);
        probe->schedule([this](float) { ++probeFrames; }, "probe");
    }

    bool stepToFight(int maxFrames = 900) { return battletest::stepToFight(fixture, maxFrames); }

    static engine::Vec2 onScreen(const engine::Node* node) { return battletest::onScreen(node); }
    // Taps the middle of a (centre-anchored) node, as a finger would.
    void tapNode(const engine::Node* node) { fixture.tap(onScreen(node)); }

    // The pause button, found among the heart panel's children by its tag.
    engine::ui::Button* pauseButton() const {
        for (engine::Node* child : hud()->heartPanel->getChildren()) {
            auto* button = dynamic_cast<engine::ui::Button*>(child);
            if (button && button->getTag() == Vantor::KolGameUiLayer::kTagPause) return button;
        }
        return nullptr;
    }

    // Whether the enemy layer stands still: steps one frame and looks
    // whether the probe counted it.
    bool enemyLayerPaused() {
        const int before = probeFrames;
        fixture.step();
        return probeFrames == before;
    }

    // The files of the sounds played so far, in order.
    std::vector<std::string> sounds() const {
        std::vector<std::string> files;
        for (const std::string& details : battletest::eventDetails(fixture, "sound"))
            if (details.rfind("play ", 0) == 0) files.push_back(details.substr(5));
        return files;
    }
    int soundCount(const std::string& file) const {
        int n = 0;
        for (const std::string& s : sounds()) n += s == file ? 1 : 0;
        return n;
    }
    static void clearEvents() { engine::Recorder::instance().clear(); }

    // The visible hearts, as a bit string ("11100": hearts 0 to 2).
    std::string hearts() const {
        std::string shown;
        for (engine::Sprite* heart : hud()->heartSprites) shown += heart->isVisible() ? '1' : '0';
        return shown;
    }

    engine::test::Fixture fixture;
    battletest::Battle battle{fixture};
    int probeFrames = 0;
};

}  // namespace hudtest
