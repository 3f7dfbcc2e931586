// A battle opened for the battle-root tests: the hero's saved level, star
// rank and pet written to the key/value store as the menus would have left
// them, the menus' globals set, and the battle scene run headless.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "audio/AudioEngine.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "engine.h"

namespace battleroot {

struct BattleSetup {
    int level = 1;
    int hero = 1;
    int heroLevel = 1;
    int starRank = 0;
    int pet = 1;
    bool petEquipped = false;
    // Leaves the hero's and the pet's keys unwritten (a fresh install).
    bool writeKeys = true;
    // The level the previous battle left behind (3 after a launch).
    int previousLevel = 3;
    bool sound = true;
};

inline void writeKey(const std::string& key, int value) {
    Global* global = Global::getInstance();
    global->openToskSql();
    global->setDataValue(key, std::to_string(value));
    global->closeToskSql();
}

inline std::string readKey(const std::string& key) {
    Global* global = Global::getInstance();
    global->openToskSql();
    std::string value = global->searchDataFromTable(key);
    global->closeToskSql();
    return value;
}

// Writes the keys, sets the globals and runs the battle's scene, or puts it
// in place of the running one (one frame stepped, so the scene has entered).
inline Vantor::KolGameScene* openBattle(engine::test::Fixture& fixture, const BattleSetup& setup) {
    if (setup.writeKeys) {
        writeKey("LevelNum" + std::to_string(setup.hero), setup.heroLevel);
        writeKey("PlayerXingJi" + std::to_string(setup.hero), setup.starRank);
        writeKey("CW_ZhuangBei" + std::to_string(setup.pet), setup.petEquipped ? 1 : 0);
    }
    currentLevelID = setup.previousLevel;
    Game_GuanKa = setup.level;
    RenWu_ID = setup.hero;
    ChongWu_ID = setup.pet;
    ShengYin = setup.sound;
    engine::Recorder::instance().clear();
    engine::Scene* scene = Vantor::KolGameScene::createScene();
    if (fixture.runningScene()) {
        engine::Director::getInstance()->replaceScene(scene);
    } else {
        fixture.runScene(scene);
    }
    fixture.step();
    return Vantor::KolGameScene::getInstance();
}

// The details of every recorded battle sound event, in order.
inline std::vector<std::string> soundLog(const engine::test::Fixture& fixture) {
    std::vector<std::string> details;
    for (const engine::RecordedEvent& event : fixture.events("sound")) details.push_back(event.details);
    return details;
}

inline int countSound(const engine::test::Fixture& fixture, const std::string& details) {
    int count = 0;
    for (const std::string& line : soundLog(fixture)) count += line == details ? 1 : 0;
    return count;
}

}  // namespace battleroot
