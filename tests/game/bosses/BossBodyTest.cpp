// The boss's body: what each kind is made of, the entry up to the fight, the
// hit reaction, the contact with the hero and the death from the clearing of
// the battlefield to the removal that lets the level end.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "BossBattle.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "battle/weapons/QOM_prop_fen_award.h"

namespace {

using bosstest::BossBattle;
using engine::Size;
using engine::Vec2;
using Vantor::Qom_boss;

// An enemy with only the common block, to watch what a boss's death does to
// the others.
class BareEnemy : public Vantor::KolEnemyBase {
public:
    // The result is autoreleased, so a caller has to hand it to a parent or a list to keep it. The
    // hit points are set after init, so the caller's number is the one that stands.
    static BareEnemy* create(float hp) {
        auto* e = new (std::nothrow) BareEnemy();
        if (!e || !e->init()) {
            delete e;
            return nullptr;
        }
        e->autorelease();
        e->hp = hp;
        return e;
    }
};

TEST(BossBody, EachKindHasItsArmatureBoxAndHitPoints) {
    // hpFactor is multiplied by the global npcHpRate, so a case does not depend on the rate its
    // level brings.
    struct Case {
        int kind;
        int level;
        const char* armature;
        Size box;
        float hpFactor;
    };
    // Kind 6 appears twice because its starting hit points depend on the level: factor 150 on
    // level 6 and 300 on level 99, with the same armature and box.
    const std::vector<Case> cases = {
        {1, 30, "vek_boss1", {250, 250}, 300}, {2, 20, "vek_boss2", {250, 250}, 300},
        {3, 5, "vek_boss3", {250, 250}, 300},  {4, 15, "vek_boss4", {100, 140}, 300},
        {5, 1, "vek_boss5", {200, 20}, 300},   {6, 6, "vektuq", {300, 300}, 150},
        {6, 99, "vektuq", {300, 300}, 300},    {7, 23, "vek_boss6", {220, 200}, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " level " << c.level);
        // The fixture and the battle are rebuilt for each case, so no boss or serial is carried
        // over from the one before.
        engine::test::Fixture fixture;
        BossBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(c.level));
        Qom_boss* boss = battle.spawn(c.kind);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(boss->armature->getArmatureName(), c.armature);
        EXPECT_EQ(boss->armature->getParent(), boss);
        // The entry starts up here at y 900; the entry test below follows the boss down to its
        // fighting height.
        EXPECT_EQ(boss->armature->getPosition(), Vec2(240, 900));
        EXPECT_EQ(boss->hitSize.width, c.box.width);
        EXPECT_EQ(boss->hitSize.height, c.box.height);
        EXPECT_FLOAT_EQ(boss->hp, npcHpRate * c.hpFactor);
        // The full value uses 300 for all kinds, so kind 6 on level 6 begins at half of it (150 of
        // 300). The bar is scaled to the starting value instead, and so begins full in that case
        // too.
        EXPECT_FLOAT_EQ(boss->fullHp, npcHpRate * 300.0f);
        EXPECT_TRUE(boss->isAlive);
        EXPECT_EQ(boss->serial, battle.director()->serialCounter);
        ASSERT_NE(boss->hpBar, nullptr);
        EXPECT_EQ(boss->hpBar->getParent(), boss->armature);
        EXPECT_FLOAT_EQ(boss->hpBar->fullHp, boss->hp);
        EXPECT_EQ(boss->groundStrips.size(), c.kind == 5 ? 2u : 0u);
        // Kind 4 carries one box for each of its four stages, and the stage change picks from this
        // list.
        EXPECT_EQ(boss->stateHitSizes.size(), c.kind == 4 ? 4u : 0u);
    }
}

TEST(BossBody, KindsOutsideOneToSevenCreateNothing) {
    engine::test::Fixture fixture;
    // Both sides of the range are tried, at its edges and well beyond. The factory answers with
    // null, so callers have to check its result.
    for (int kind : {0, 8, -1, 100}) EXPECT_EQ(Qom_boss::create(kind, 1, 1), nullptr) << kind;
    EXPECT_TRUE(fixture.logged("no boss of kind 8"));
}

TEST(BossEntry, ArrivesThenFightsAndTheBarStaysHiddenUntilDamaged) {
    struct Case {
        int kind;
        Vec2 arrival;
        float bob;
    };
    // The last number is how far the boss may float around its arrival height. Kind 5 does not
    // float, which leaves it only the half unit of tolerance.
    const std::vector<Case> cases = {{1, {240, 550}, 30}, {7, {240, 550}, 40}, {5, {240, 580}, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind);
        engine::test::Fixture fixture;
        BossBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(5));
        Qom_boss* boss = battle.spawn(c.kind);
        // The entry has begun after two steps, but the attacks are not scheduled yet.
        fixture.step(2);
        EXPECT_TRUE(boss->entered);
        EXPECT_FALSE(boss->isScheduled(schedule_selector(Qom_boss::fireNow)));
        // 2.5 s down, 1 s of wait: not yet fighting just before the end.
        fixture.step(205);
        EXPECT_FALSE(boss->isScheduled(schedule_selector(Qom_boss::fireNow)));
        // The entry's 3.5 s are 210 steps at 60 a second. The check above was made after 207
        // steps, this one after 217, so the start of the fight lies between them.
        fixture.step(10);
        EXPECT_TRUE(boss->isScheduled(schedule_selector(Qom_boss::fireNow)));
        EXPECT_NEAR(boss->armature->getPositionY(), c.arrival.y, c.bob + 0.5f);
        EXPECT_FALSE(boss->hpBar->frameSprite->isVisible());
        if (c.kind == 5) {
            EXPECT_EQ(boss->boss5State, 2);
        }
        // A single lost point is enough to bring up the bar, at the next step.
        boss->hp -= 1.0f;
        fixture.step();
        EXPECT_TRUE(boss->hpBar->frameSprite->isVisible());
    }
}

TEST(BossMovement, SwaysBetweenItsBounds) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(30));
    Qom_boss* boss = battle.spawnFighting(1);
    // Both start outside the possible range, so the first position measured replaces them.
    float low = 1000, high = -1000;
    // The run has to be long enough for the boss to turn at both ends. The bounds lie 120 to
    // either side of the middle, 240, and the tolerance allows for a turn about one unit early or
    // late.
    for (int i = 0; i < 700; ++i) {
        fixture.step();
        low = std::min(low, boss->armature->getPositionX());
        high = std::max(high, boss->armature->getPositionX());
    }
    EXPECT_NEAR(low, 120.0f, 1.01f);
    EXPECT_NEAR(high, 360.0f, 1.01f);
}

TEST(BossHit, KindThreeKeepsItsHitMovementThenReturnsToIdle) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(5));
    Qom_boss* boss = battle.spawn(3);
    // The boss is still on its way in here, so no attack can change the movement being checked.
    fixture.step(30);
    // Setting the flag by hand stands in for a bullet that hit. The boss clears it when it takes
    // up the reaction.
    boss->isHitPending = true;
    fixture.step(3);
    EXPECT_FALSE(boss->isHitPending);
    EXPECT_EQ(boss->armature->getAnimation()->getCurrentMovementIndex(), 1);
    EXPECT_GT(boss->hitAnimFrames, 1);
    // hitAnimFrames counts down while movement 1 plays, and reaching 1 or less is the sign that
    // movement 0 is back.
    ASSERT_TRUE(fixture.stepUntil([boss]() { return boss->hitAnimFrames <= 1; }, 40));
    EXPECT_EQ(boss->armature->getAnimation()->getCurrentMovementIndex(), 0);
}

TEST(BossContact, TouchingTheHeroHurtsOnlyWhileTheHeroHasHitPoints) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(5));
    Qom_boss* boss = battle.spawnFighting(1);
    // With three points, one contact takes a point without ending the battle.
    playerHp = 3.0f;
    const float before = playerHp;
    // Inside: |dx| < 30 + 75 (60 % of half the box).
    battle.parkHero(boss->armature->getPosition() + Vec2(100, 0));
    fixture.step();
    EXPECT_FLOAT_EQ(playerHp, before - 1.0f);
    // The boss has moved on during the step, so the hero is placed again around its cached
    // position. Collision is then called directly, without another step.
    battle.parkHero(boss->cachedPosition + Vec2(100, 0));
    EXPECT_TRUE(boss->Collision());
    // Outside the reduced box although inside the boss's full box.
    battle.parkHero(boss->cachedPosition + Vec2(110, 0));
    EXPECT_FALSE(boss->Collision());
    // The hero now stands right on the boss, so the false below can only come from having no hit
    // points left.
    battle.parkHero(boss->cachedPosition);
    playerHp = 0.0f;
    EXPECT_FALSE(boss->Collision());
}

TEST(BossDeath, ClearsTheFieldTalksLeavesAndUnlists) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(30));
    Qom_boss* boss = battle.spawnFighting(1);
    // Fifty hit points and no damage from anyone: if they are 0 later, the boss's death has done
    // it.
    BareEnemy* other = BareEnemy::create(50.0f);
    battle.director()->addChild(other);
    battle.director()->enemies.pushBack(other);
    auto* bullets = battle.enemyBullets();
    // Three bullets with different owners: the boss, a serial no enemy here has, and 0. Only the
    // first may vanish with the boss, because the clearing goes by owner serial.
    bullets->createEnemyBullet(battletest::enemyShot("qom_npcBt2.png", Vec2(100, 700), 0, 0, 0, boss->serial));
    bullets->createEnemyBullet(battletest::enemyShot("qom_npcBt2.png", Vec2(200, 700), 0, 0, 0, boss->serial + 50));
    bullets->createEnemyBullet(battletest::enemyShot("daoDan.png", Vec2(300, 700), 0, 0, 0, 0));
    // Counted beforehand, so that the check below measures just the sound of this death.
    const int dieSounds = battle.soundsContaining("sfx_bossDie");
    // Opening the battle switched the hero's fire off. It is turned on again so that the death has
    // something to switch off.
    battle.hero()->fireEnabled = true;

    boss->hp = -5.0f;
    fixture.step();
    EXPECT_FALSE(boss->isAlive);
    EXPECT_FALSE(boss->hpBar->isVisible());
    EXPECT_FALSE(boss->isScheduled(schedule_selector(Qom_boss::fireNow)));
    EXPECT_FALSE(battle.hero()->fireEnabled);
    EXPECT_EQ(other->hp, 0.0f);
    EXPECT_EQ(battle.soundsContaining("sfx_bossDie"), dieSounds + 1);
    // The bullets get two more steps to leave the list; the other effects above are already there
    // after the first.
    fixture.step(2);
    EXPECT_TRUE(battle.bulletsOf(boss->serial).empty());
    EXPECT_EQ(battle.bulletsOf(boss->serial + 50).size(), 1u);
    EXPECT_EQ(battle.bulletsOf(0).size(), 1u);

    // 1 s down, 2 s wait, two pages of 2.6 s, then 2 s off the bottom.
    battle.director()->enemies.eraseObject(other);
    // Leaving the parent and the list drops their references. This extra one keeps the boss alive
    // for the checks after its removal and is given back at the end.
    boss->retain();
    // The exit begins after 1 + 2 + 5.2 = 8.2 s and ends at 10.2 s, so at 9.5 s the boss is
    // leaving but must still be listed. Unlisting it earlier could let the level end too soon.
    fixture.stepSeconds(9.5);
    EXPECT_TRUE(battle.listed(boss));
    EXPECT_EQ(boss->dialogueLine, 3);  // both pages shown
    ASSERT_TRUE(fixture.stepUntil([&]() { return !battle.listed(boss); }, 120));
    EXPECT_EQ(boss->getParent(), nullptr);
    EXPECT_LT(boss->armature->getPositionY(), -150.0f);
    boss->release();
}

TEST(BossDeath, DropsFourRingsOfAwardItemsOnWholeDegreeSteps) {
    engine::test::Fixture fixture;
    BossBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(30));
    Qom_boss* boss = battle.spawnFighting(1);
    Vantor::KolPropManager* props = battle.scene()->propManager;
    // Items already lying about are skipped by starting the scan at this index.
    const size_t before = props->props.size();
    boss->hp = 0.0f;
    fixture.step();
    const Vec2 centre = boss->cachedPosition;
    // radius -> angles in whole degrees
    std::map<int, std::set<int>> rings;
    for (size_t i = before; i < props->props.size(); ++i) {
        auto* item = dynamic_cast<Vantor::QOM_prop_fen_award*>(props->props.at(i));
        if (!item) continue;
        const Vec2 d = item->sprite->getPosition() - centre;  // the sprite carries the place
        // Rounding hides small float errors, so the items of one ring share a key.
        const int r = static_cast<int>(std::lround(std::sqrt(d.x * d.x + d.y * d.y)));
        // Item i of a ring lies at (-cos a, sin a) x r.
        int a = static_cast<int>(std::lround(std::atan2(d.y, -d.x) * 57.29578));
        // atan2 answers from -180 to 180 degrees, so the lower half is shifted: -90 becomes 270.
        if (a < 0) a += 360;
        // A set keeps one entry per angle, so two items on the same spot would make the ring too
        // small.
        rings[r].insert(a);
    }
    ASSERT_EQ(rings.size(), 4u);
    // Radius and step in degrees. Whole division gives the counts: 360 / 72 = 5, 360 / 45 = 8, 360
    // / 22 = 16 and 360 / 15 = 24, together 53.
    const std::vector<std::pair<int, int>> expected = {{60, 72}, {110, 45}, {160, 22}, {210, 15}};
    size_t total = 0;
    for (const auto& [radius, step] : expected) {
        SCOPED_TRACE(testing::Message() << "radius " << radius);
        const std::set<int>& angles = rings[radius];
        total += angles.size();
        ASSERT_EQ(static_cast<int>(angles.size()), 360 / step);
        int k = 0;
        // A set runs in rising order, so its k-th angle must be k steps from 0. On the ring of
        // radius 160 that is 0, 22, 44 and so on.
        for (int a : angles) EXPECT_EQ(a, step * k++);
    }
    EXPECT_EQ(total, 53u);
    // The ring of 16 stops at 330 degrees: a gap of 30, not 22.5.
    EXPECT_EQ(*rings[160].rbegin(), 330);
}

}  // namespace
