// A battle opened for the hero tests: the menus' globals and the hero's saved
// level, star rank and pet set as the player would have left them, the battle
// scene run headless, and short ways to reach its layers and step to the
// moments the tests start from (the hero's rise, the fight).
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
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

using BattleSetup = battletest::BattleSetup;

// open writes the hero's keys, sets the menus' globals and runs the battle.
class HeroBattle : public battletest::Battle {
public:
    using Battle::Battle;

    Vantor::KolPlayerBulletManager* bullets() const { return playerBullets(); }
    engine::Vec2 heroAt() const { return hero()->heroArmature->getPosition(); }

    // Until the hero's per-frame update runs (the goal panel is on screen).
    bool stepToPanel(int maxFrames = 600) {
        return fixture.stepUntil([] { return hero()->taskProgressLabel != nullptr; }, maxFrames);
    }
};

}  // namespace herotest
