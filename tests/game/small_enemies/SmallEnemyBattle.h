// Shared pieces of the small-enemy and elite tests: a battle opened with the
// shared helper, the hero parked far below the screen (so nothing rams it
// unless a test puts it in the way), spawning the way the director does
// (next serial, a child of the director layer, listed in `enemies`), and
// readers of the drops on the pickup layer and of the battle's sounds.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/enemies/QOM_jingYing.h"
#include "battle/enemies/VEK_npcSmall.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPropManager.h"
#include "engine.h"

namespace smallenemytest {

// Where a prop shows: props either sit at their point or keep the node at
// the layer's origin and move their first child there.
inline engine::Vec2 propPoint(const Vantor::KolPropBase* prop) {
    engine::Vec2 p = prop->getPosition();
    const auto& children = prop->getChildren();
    if (!children.empty()) p = p + children.at(0)->getPosition();
    return p;
}

class SmallEnemyBattle : public battletest::Battle {
public:
    using Battle::Battle;

    void open(int level = 1) {
        battletest::BattleSetup setup;
        setup.level = level;
        setup.heroLevel = 3;
        // Past the hero's fly-in (which would bring it back), the level's
        // waves held, the hero's fire switched off and the shots in flight
        // gone.
        ASSERT_NO_FATAL_FAILURE(openFight(setup));
        quietFight();
        fixture.step(60);
        parkHero();
    }

    // The hero out of every enemy's way (its fly-in stopped).
    void parkHero() { placeHero(engine::Vec2(240.0f, -2000.0f)); }
    void placeHero(const engine::Vec2& at) {
        hero()->heroArmature->stopAllActions();
        battletest::placeHero(at);
    }

    template <class Enemy>
    Enemy* spawn(Enemy* enemy, int z = 0) {
        director()->addChild(enemy, z);
        director()->enemies.pushBack(enemy);
        return enemy;
    }
    // Through the director's spawn call, as the level scripts do.
    Vantor::VEK_npcSmall* small(int look, int move, const engine::Vec2& from, const engine::Vec2& to = {},
                                bool fires = false, int z = 0) {
        const size_t before = director()->enemies.size();
        director()->QOM_createNpc(1, look, move, from, to, fires, z);
        if (director()->enemies.size() != before + 1) return nullptr;
        return dynamic_cast<Vantor::VEK_npcSmall*>(director()->enemies.back());
    }
    Vantor::QOM_jingYing* elite(int kind) {
        const int serial = ++director()->serialCounter;
        return spawn(Vantor::QOM_jingYing::create(kind, serial, 0), 1);
    }

    bool listed(const Vantor::KolEnemyBase* enemy) const {
        return director()->enemies.contains(const_cast<Vantor::KolEnemyBase*>(enemy));
    }

    // Props on the pickup layer.
    std::vector<Vantor::KolPropBase*> props() const {
        std::vector<Vantor::KolPropBase*> all;
        for (Vantor::KolPropBase* p : scene()->propManager->props) all.push_back(p);
        return all;
    }
    int propsOfSubtype(int subtype) const {
        int n = 0;
        for (Vantor::KolPropBase* p : scene()->propManager->props) n += p->subtype == subtype ? 1 : 0;
        return n;
    }

    // Battle sounds so far whose details name the file.
    int sounds(const std::string& file) const {
        int n = 0;
        for (const std::string& d : battletest::eventDetails(fixture, "sound"))
            n += d.find(file) != std::string::npos ? 1 : 0;
        return n;
    }

    // Steps until the enemy has left the director's list (false when it is
    // still there after maxFrames).
    bool stepUntilGone(Vantor::KolEnemyBase* enemy, int maxFrames) {
        return fixture.stepUntil([&] { return !listed(enemy); }, maxFrames);
    }
};

}  // namespace smallenemytest
