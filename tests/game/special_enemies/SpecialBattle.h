// Shared pieces of the special-enemy tests that need a battle: a fight with
// the level script held still and the hero's shots made harmless (so only
// the test touches its enemies), enemies added the way the director adds
// them, and counts of the props, effects and sounds they leave.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPropManager.h"
#include "engine.h"

namespace specialtest {

// The firing preview's switch, which the battle sets, is put back when the
// battle ends.
class SpecialBattle : public battletest::Battle {
public:
    using Battle::Battle;

    // Level 1, hero 1 at level 4 (3 hit points), stepped to the fight; then
    // the director's driver is stopped and the hero's shots pass through
    // enemies. The hero stands at its fight position.
    void open(int level = 1) {
        battletest::BattleSetup setup;
        setup.level = level;
        setup.hero = 1;
        setup.heroLevel = 4;
        ASSERT_NO_FATAL_FAILURE(openFight(setup));
        battletest::holdLevelScript();
        zhanShiNow = true;
        fixture.step();
        heroAt = hero()->heroPosition;
    }

    template <class T>
    T* spawn(T* enemy, int z = 0) {
        EXPECT_NE(enemy, nullptr);
        if (!enemy) return nullptr;
        director()->addChild(enemy, z);
        director()->enemies.pushBack(enemy);
        return enemy;
    }

    bool listed(Vantor::KolEnemyBase* enemy) const { return director()->enemies.contains(enemy); }

    // Props of a class (and subtype, unless -1) in the pickup prop layer.
    template <class T>
    int props(int subtype = -1) const {
        int n = 0;
        for (Vantor::KolPropBase* prop : scene()->propManager->props) {
            if (dynamic_cast<T*>(prop) && (subtype < 0 || prop->subtype == subtype)) ++n;
        }
        return n;
    }

    // Recorded sound plays whose details name the file.
    int sounds(const std::string& file) const {
        int n = 0;
        for (const std::string& d : battletest::eventDetails(fixture, "sound")) {
            if (d.find(file) != std::string::npos) ++n;
        }
        return n;
    }

    engine::Vec2 heroAt;
};

// Every prop that has appeared in a prop layer while it was watched, kept
// alive so that props that have already left are still counted.
class PropWatch {
public:
    ~PropWatch() {
        for (Vantor::KolPropBase* prop : _seen) prop->release();
    }
    void look(Vantor::KolPropManager* layer) {
        for (Vantor::KolPropBase* prop : layer->props) {
            if (_seen.insert(prop).second) prop->retain();
        }
    }
    template <class T>
    int count(int subtype = -1) const {
        int n = 0;
        for (Vantor::KolPropBase* prop : _seen) {
            if (dynamic_cast<T*>(prop) && (subtype < 0 || prop->subtype == subtype)) ++n;
        }
        return n;
    }

private:
    std::set<Vantor::KolPropBase*> _seen;
};

}  // namespace specialtest
