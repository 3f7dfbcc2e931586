// A battle opened for the battle-root tests: the hero's saved level, star
// rank and pet written to the key/value store as the menus would have left
// them, the menus' globals set, and the battle scene run headless.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "audio/AudioEngine.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "engine.h"

namespace battleroot {

// writeHeroKeys and writePetKey false together stand for a fresh install;
// previousLevel unset means 3, as after a launch.
using BattleSetup = battletest::BattleSetup;

inline void writeKey(const std::string& key, int value) {
    battletest::writeStore(key, std::to_string(value));
}
inline std::string readKey(const std::string& key) {
    return battletest::readStore(key);
}

// Writes the keys, sets the globals and runs the battle's scene, or puts it
// in place of the running one (one frame stepped, so the scene has entered).
inline Vantor::KolGameScene* openBattle(engine::test::Fixture& fixture, const BattleSetup& setup) {
    BattleSetup withPrevious = setup;
    if (!withPrevious.previousLevel) withPrevious.previousLevel = 3;
    engine::Recorder::instance().clear();
    battletest::startBattle(fixture, withPrevious);
    fixture.step();
    return Vantor::KolGameScene::getInstance();
}

// The details of every recorded battle sound event, in order.
inline std::vector<std::string> soundLog(const engine::test::Fixture& fixture) {
    return battletest::eventDetails(fixture, "sound");
}

inline int countSound(const engine::test::Fixture& fixture, const std::string& details) {
    return battletest::countEvents(fixture, "sound", details);
}

}  // namespace battleroot
