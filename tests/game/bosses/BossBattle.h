// Shared pieces of the boss tests: a battle opened as the menus open one and
// stepped to the fight with the level's waves held, the hero's fire off and
// the hero parked below the screen (so neither side touches the other unless
// a test moves the hero),
// bosses made through their factory and placed as the director places them,
// and counts of the bullets and sounds they leave behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/enemies/Qom_boss.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "engine.h"

namespace bosstest {

class BossBattle : public battletest::Battle {
public:
    using Battle::Battle;

    // Opens the battle of `level` and steps to the fight; the hero stops
    // firing and is parked far below the screen.
    void open(int level = 5) {
        battletest::BattleSetup setup;
        setup.level = level;
        ASSERT_NO_FATAL_FAILURE(openFight(setup));
        // The boss is the test's own: the level's waves stay away.
        quietFight();
        parkHero();
        fixture.step();
    }

    static void parkHero(const engine::Vec2& at) { battletest::placeHero(at); }
    using Battle::parkHero;

    // As the director's boss spawn: the next serial, z 1, listed.
    Vantor::Qom_boss* spawn(int kind) {
        Vantor::KolEnemyManager* d = director();
        ++d->serialCounter;
        Vantor::Qom_boss* boss = Vantor::Qom_boss::create(kind, d->serialCounter, 1);
        if (!boss) return nullptr;
        d->addChild(boss, 1);
        d->enemies.pushBack(boss);
        return boss;
    }

    // Spawned and stepped until its attacks run.
    Vantor::Qom_boss* spawnFighting(int kind) {
        Vantor::Qom_boss* boss = spawn(kind);
        if (!boss) return nullptr;
        const bool fighting = fixture.stepUntil(
            [boss]() { return boss->isScheduled(schedule_selector(Vantor::Qom_boss::fireNow)); }, 900);
        EXPECT_TRUE(fighting) << "kind " << kind << " never started fighting";
        return boss;
    }

    bool listed(Vantor::Qom_boss* boss) const {
        for (Vantor::KolEnemyBase* e : director()->enemies)
            if (e == boss) return true;
        return false;
    }

    std::vector<Vantor::KolEnemyBulletBase*> bulletsOf(int serial) const {
        std::vector<Vantor::KolEnemyBulletBase*> out;
        for (Vantor::KolEnemyBulletBase* b : enemyBullets()->bullets)
            if (b->ownerSerial == serial) out.push_back(b);
        return out;
    }

    int soundsContaining(const std::string& fragment) const {
        int n = 0;
        for (const std::string& d : battletest::eventDetails(fixture, "sound"))
            n += d.find(fragment) != std::string::npos ? 1 : 0;
        return n;
    }
};

}  // namespace bosstest
