// The contact with the hero, for every enemy kind and for an enemy bullet:
// 60 % of the object's box against the hero's whole box, on each axis. The
// hero is put half a point inside and half a point outside the edge, left,
// right, below and above, and the object's own contact test is run once.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EnemyBattle.h"
#include "battle/enemies/QMO_NpcSmall_ShouJi.h"
#include "battle/enemies/QOM_hummar.h"
#include "battle/enemies/QOM_jingYing.h"
#include "battle/enemies/Qom_boss.h"
#include "battle/enemies/VEK_npcSmall.h"

namespace {

using enemytest::EnemyBattle;
using engine::Size;
using engine::Vec2;

const Vec2 kAt(240.0f, 500.0f);

// An object placed at kAt with its box; `touch` runs its contact test.
struct Contact {
    Size box;
    std::function<bool()> touch;
};

struct Kind {
    const char* name;
    std::function<Contact(EnemyBattle&)> make;
};

template <class Enemy>
Contact enemyContact(EnemyBattle& battle, Enemy* enemy) {
    EXPECT_NE(enemy, nullptr);
    if (!enemy) return {};
    battle.director()->addChild(enemy, 1);
    battle.director()->enemies.pushBack(enemy);
    enemy->cachedPosition = kAt;
    return {enemy->hitSize, [enemy] { return enemy->Collision(); }};
}

int nextSerial(EnemyBattle& battle) {
    return ++battle.director()->serialCounter;
}

const std::vector<Kind> kKinds = {
    {"small enemy",
     [](EnemyBattle& b) { return enemyContact(b, Vantor::VEK_npcSmall::create(1, 1, kAt, kAt, false, 0, 0)); }},
    {"elite", [](EnemyBattle& b) { return enemyContact(b, Vantor::QOM_jingYing::create(1, nextSerial(b), 0)); }},
    {"collectable enemy",
     [](EnemyBattle& b) { return enemyContact(b, Vantor::QMO_NpcSmall_ShouJi::create(13, 0, kAt, kAt, 0)); }},
    {"hammer enemy", [](EnemyBattle& b) { return enemyContact(b, Vantor::QOM_hummar::create(1, kAt, 0)); }},
    {"boss", [](EnemyBattle& b) { return enemyContact(b, Vantor::Qom_boss::create(1, nextSerial(b), 1)); }},
    {"enemy bullet",
     [](EnemyBattle& b) -> Contact {
         Vantor::KolEnemyBulletBase* bullet = b.fire("npcBt_test.png", kAt);
         EXPECT_NE(bullet, nullptr);
         if (!bullet) return {};
         bullet->cachedPosition = kAt;
         return {bullet->hitSize, [bullet] { return bullet->Collision(); }};
     }},
};

TEST(HeroContact, SixtyPercentOfTheBoxAgainstTheHerosWholeBoxForEveryKind) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        engine::test::Fixture fixture;
        EnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open());
        fixture.step();
        Vantor::KolPlayerLayer* hero = battle.hero();
        const Size heroBox = hero->hitBoxSize;
        for (int axis = 0; axis < 2; ++axis) {
            for (float side : {-1.0f, 1.0f}) {
                for (float margin : {-0.5f, 0.5f}) {
                    SCOPED_TRACE(testing::Message()
                                 << (axis == 0 ? "x" : "y") << " side " << side << " margin " << margin);
                    Contact contact = kind.make(battle);
                    ASSERT_TRUE(contact.touch);
                    ASSERT_GT(contact.box.width, 0.0f);
                    ASSERT_GT(contact.box.height, 0.0f);
                    const float edge = axis == 0 ? heroBox.width / 2.0f + contact.box.width / 2.0f * 0.6f
                                                 : heroBox.height / 2.0f + contact.box.height / 2.0f * 0.6f;
                    const float off = side * (edge + margin);
                    hero->heroPosition = kAt + (axis == 0 ? Vec2(off, 0.0f) : Vec2(0.0f, off));
                    playerHp = 3.0f;
                    hero->invincibleTimer = 0;
                    hero->shieldActive = false;
                    const bool touched = contact.touch();
                    EXPECT_EQ(touched, margin < 0.0f);
                    // A contact costs the hero a hit.
                    EXPECT_FLOAT_EQ(playerHp, touched ? 2.0f : 3.0f);
                }
            }
        }
        // No contact while the hero has no hit points left.
        Contact contact = kind.make(battle);
        hero->heroPosition = kAt;
        playerHp = 0.0f;
        EXPECT_FALSE(contact.touch());
        playerHp = 3.0f;
    }
}

}  // namespace
