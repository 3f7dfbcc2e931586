// The hero's ultimate as the enemies meet it: the big form that replaces the
// hero, the beam's column rule and list order, the npcHpRate each enemy that
// shortens the beam loses, the hit spark, and the whole sequence the HUD
// plays around it (enemy fire cleared, "changeNow", the change back that
// ignores "changeNow", the big form gone).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EnemyBattle.h"
#include "armature/Armature.h"
#include "assets/Texture2D.h"
#include "scene/Sprite.h"

namespace {

using enemytest::BareEnemy;
using enemytest::EnemyBattle;
using engine::Armature;
using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using Vantor::KolPlayerLayer;

const char* kBigForm = "_changeBigArmature";
const char* kBeam = "_jiGuang";
const char* kShootEffect = "_shootEffect";

int countNamed(Node* parent, const std::string& name) {
    int n = 0;
    for (Node* child : parent->getChildren()) n += child->getName() == name ? 1 : 0;
    return n;
}

// Sprites at the beam's z that are not the beam: the hit sparks.
std::vector<Sprite*> sparks(KolPlayerLayer* hero) {
    std::vector<Sprite*> found;
    for (Node* child : hero->getChildren()) {
        auto* sprite = dynamic_cast<Sprite*>(child);
        if (sprite && child->getLocalZOrder() == -100 && child->getName() != kBeam) found.push_back(sprite);
    }
    return found;
}

Armature* armatureOn(Node* parent, const std::string& name) {
    for (Node* child : parent->getChildren()) {
        auto* armature = dynamic_cast<Armature*>(child);
        if (armature && armature->getArmatureName() == name) return armature;
    }
    return nullptr;
}

float beamScale(KolPlayerLayer* hero) {
    Node* beam = hero->getChildByName(kBeam);
    return beam ? beam->getScaleY() : -1.0f;
}

TEST(UltimateBigForm, EachHeroTakesTheBigFormAndBeamOfItsKind) {
    struct Case {
        int hero;
        const char* armature;
        const char* beam;
        int effectMovement;
    };
    const std::vector<Case> cases = {
        {1, "Role_4", "dazho1_0.png", 1}, {2, "Role_5", "dazho2_0.png", 2}, {3, "Role_6", "dazho3_0.png", 3},
        {4, "Role_4", "dazho1_0.png", 1}, {5, "Role_5", "dazho2_0.png", 2}, {6, "Role_6", "dazho3_0.png", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero);
        engine::test::Fixture fixture;
        EnemyBattle battle(fixture);
        ASSERT_NO_FATAL_FAILURE(battle.open(1, c.hero));
        KolPlayerLayer* hero = battle.hero();
        hero->heroPosition = Vec2(200, 150);
        hero->changePlayerTexture();

        EXPECT_FALSE(hero->heroArmature->isVisible());
        auto* big = dynamic_cast<Armature*>(hero->getChildByName(kBigForm));
        auto* beam = dynamic_cast<Sprite*>(hero->getChildByName(kBeam));
        auto* effect = dynamic_cast<Armature*>(hero->getChildByName(kShootEffect));
        ASSERT_NE(big, nullptr);
        ASSERT_NE(beam, nullptr);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(big->getArmatureName(), c.armature);
        EXPECT_EQ(big->getAnimation()->getCurrentMovementIndex(), 0);
        EXPECT_EQ(big->getLocalZOrder(), 0);
        EXPECT_EQ(big->getPosition(), Vec2(200, 150));
        EXPECT_EQ(beam->getTexture()->getName(), c.beam);
        EXPECT_EQ(beam->getAnchorPoint(), Vec2(0.5f, 0.0f));
        EXPECT_EQ(beam->getLocalZOrder(), -100);
        EXPECT_EQ(beam->getPosition(), Vec2(200, 150));
        EXPECT_EQ(effect->getArmatureName(), "Dazhao_texture");
        EXPECT_EQ(effect->getAnimation()->getCurrentMovementIndex(), c.effectMovement);
        EXPECT_EQ(effect->getLocalZOrder(), -1);
        EXPECT_FLOAT_EQ(effect->getScale(), 0.8f);
        EXPECT_EQ(effect->getPosition(), Vec2(200, 200));

        hero->removeDaZhao();
        EXPECT_TRUE(hero->heroArmature->isVisible());
        EXPECT_EQ(countNamed(hero, kBigForm) + countNamed(hero, kBeam) + countNamed(hero, kShootEffect), 0);
    }
}

TEST(UltimateBeam, ColumnRule) {
    // Hero at (240, 200); one enemy with a 50 x 40 box: the column is
    // |dx| < (50 + 83) / 2 = 66.5, the enemy must be above the hero and
    // alive by its hit points; the beam ends at the box's lower edge.
    struct Case {
        const char* what;
        Vec2 at;
        float hp;
        bool hit;
        float beam;
    };
    const std::vector<Case> cases = {
        {"straight above", {240, 500}, 10, true, 280},
        {"just inside the column", {240 + 66.4f, 500}, 10, true, 280},
        {"on the column's edge", {240 + 66.5f, 500}, 10, false, 800},
        {"left edge", {240 - 66.5f, 500}, 10, false, 800},
        {"level with the hero", {240, 200}, 10, false, 800},
        {"below the hero", {240, 100}, 10, false, 800},
        {"box reaching below the hero", {240, 210}, 10, true, 10},
        {"no hit points left", {240, 500}, 0, false, 800},
        {"less than none", {240, 500}, -3, false, 800},
        {"beyond the beam's reach", {240, 1200}, 10, false, 800},
        {"just within reach", {240, 1019}, 10, true, 799},
    };
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(5));
    ASSERT_FLOAT_EQ(npcHpRate, 2.0f);
    KolPlayerLayer* hero = battle.hero();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battle.director()->enemies.clear();
        BareEnemy* enemy = BareEnemy::create(c.at, Size(50, 40), c.hp);
        battle.director()->enemies.pushBack(enemy);
        hero->heroPosition = Vec2(240, 200);
        hero->changePlayerTexture();
        hero->beamHitTimer = 5;  // no spark in this table
        hero->daZhaoIng();
        EXPECT_FLOAT_EQ(enemy->hp, c.hit ? c.hp - 2.0f : c.hp);
        EXPECT_NEAR(beamScale(hero), c.beam / 800.0f, 1e-5);
        hero->removeDaZhao();
    }
}

TEST(UltimateBeam, ListOrderDecidesWhoIsWornDown) {
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(1));
    const float rate = npcHpRate;
    KolPlayerLayer* hero = battle.hero();
    hero->heroPosition = Vec2(240, 100);
    hero->changePlayerTexture();
    hero->beamHitTimer = 5;

    BareEnemy* far = BareEnemy::create(Vec2(250, 600), Size(60, 60), 50);
    BareEnemy* near = BareEnemy::create(Vec2(230, 400), Size(60, 60), 50);
    BareEnemy* aside = BareEnemy::create(Vec2(400, 300), Size(60, 60), 50);
    BareEnemy* spent = BareEnemy::create(Vec2(240, 200), Size(60, 60), 0);

    // The farther one first: it shortens the beam, then the nearer one
    // shortens it further; both lose a share. An enemy without hit points in
    // front of them stops nothing.
    for (BareEnemy* e : {far, spent, near, aside}) battle.director()->enemies.pushBack(e);
    hero->daZhaoIng();
    EXPECT_FLOAT_EQ(far->hp, 50 - rate);
    EXPECT_FLOAT_EQ(near->hp, 50 - rate);
    EXPECT_FLOAT_EQ(aside->hp, 50);
    EXPECT_FLOAT_EQ(spent->hp, 0);
    EXPECT_NEAR(beamScale(hero), 270.0f / 800.0f, 1e-5);

    // The nearer one first: only it is hit.
    battle.director()->enemies.clear();
    for (BareEnemy* e : {near, far}) battle.director()->enemies.pushBack(e);
    hero->daZhaoIng();
    EXPECT_FLOAT_EQ(near->hp, 50 - 2 * rate);
    EXPECT_FLOAT_EQ(far->hp, 50 - rate);
    EXPECT_NEAR(beamScale(hero), 270.0f / 800.0f, 1e-5);
}

TEST(UltimateBeam, TheHeroWearsDownItsTargetEveryFrameWhileTheClockRuns) {
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(5));
    ASSERT_TRUE(battle.stepToFight());
    const float rate = npcHpRate;
    KolPlayerLayer* hero = battle.hero();
    const Vec2 at = hero->heroArmature->getPosition();
    BareEnemy* target = BareEnemy::create(at + Vec2(10, 300), Size(80, 80), 100 * rate);
    // The beam does not ask whether an enemy is alive; the hero's shots still
    // in flight do, so they pass this one by.
    target->isAlive = false;
    battle.director()->enemies.pushBack(target);
    hero->changePlayerTexture();

    timeOfDaZhao = 5.0f;
    fixture.step(20);
    EXPECT_FLOAT_EQ(target->hp, 80 * rate);
    // The big form and the beam follow the hidden hero.
    hero->heroArmature->setPosition(at + Vec2(-30, 0));
    fixture.step();
    EXPECT_EQ(hero->getChildByName(kBigForm)->getPosition(), at + Vec2(-30, 0));
    EXPECT_EQ(hero->getChildByName(kBeam)->getPosition(), at + Vec2(-30, 0));
    EXPECT_EQ(hero->getChildByName(kShootEffect)->getPosition(), at + Vec2(-30, 50));
    EXPECT_FLOAT_EQ(target->hp, 79 * rate);

    // No clock, no beam.
    timeOfDaZhao = 0.0f;
    fixture.step(10);
    EXPECT_FLOAT_EQ(target->hp, 79 * rate);
    battle.director()->enemies.clear();
}

TEST(UltimateBeam, ASparkAtMostEveryTenFramesForTwoTenthsOfASecond) {
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(1));
    KolPlayerLayer* hero = battle.hero();
    hero->heroPosition = Vec2(240, 100);
    hero->changePlayerTexture();
    BareEnemy* target = BareEnemy::create(Vec2(240, 420), Size(40, 40), 1000);
    battle.director()->enemies.pushBack(target);

    // Still counting down: a hit, no spark.
    hero->beamHitTimer = 3;
    hero->daZhaoIng();
    EXPECT_EQ(hero->beamHitTimer, 3);
    EXPECT_TRUE(sparks(hero).empty());

    // Run out: the hit sets 10 and a spark shows at the beam's end.
    hero->beamHitTimer = 0;
    hero->daZhaoIng();
    EXPECT_EQ(hero->beamHitTimer, 10);
    std::vector<Sprite*> shown = sparks(hero);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->getPosition(), Vec2(240, 400));
    EXPECT_EQ(shown[0]->getTexture()->getName(), "dazhao1_hit_0.png");

    // Nothing hit: no spark, the count stays where it is.
    battle.director()->enemies.clear();
    hero->beamHitTimer = 0;
    hero->daZhaoIng();
    EXPECT_EQ(hero->beamHitTimer, 0);
    EXPECT_EQ(sparks(hero).size(), 1u);

    fixture.step(11);
    EXPECT_EQ(sparks(hero).size(), 1u);
    fixture.step(2);
    EXPECT_TRUE(sparks(hero).empty());
}

TEST(UltimateSequence, TransformationBeamAndChangeBack) {
    engine::test::Fixture fixture;
    EnemyBattle battle(fixture);
    ASSERT_NO_FATAL_FAILURE(battle.open(1));
    ASSERT_TRUE(battle.stepToFight());
    KolPlayerLayer* hero = battle.hero();
    Vantor::KolGameUiLayer* hud = battle.hud();

    std::vector<Vantor::KolEnemyBulletBase*> fire;
    for (int owner : {0, 4}) {
        fire.push_back(battle.fire("qom_npcBt2.png", Vec2(100 + 200 * owner / 4, 700), 0, 2, 2, owner));
        fire.back()->retain();
    }

    hud->playerDaZhao();
    const Vec2 before = fire[1]->getPosition();
    Armature* transformation = armatureOn(hud, "Dazhaobianshen");
    ASSERT_NE(transformation, nullptr);
    EXPECT_EQ(transformation->getAnimation()->getCurrentMovementIndex(), 0);
    // The battle stands still under the transformation.
    fixture.step(30);
    EXPECT_EQ(fire[1]->getPosition(), before);
    EXPECT_FALSE(fire[0]->ownerDead);

    // Its end clears every enemy bullet (they go once the battle moves again)
    // and plays the second animation at the hero.
    ASSERT_TRUE(fixture.stepUntil([&] { return fire[0]->ownerDead; }, 120));
    EXPECT_TRUE(fire[1]->ownerDead);
    EXPECT_EQ(countNamed(hero, kBigForm), 0);
    EXPECT_EQ(armatureOn(hud, "Dazhaobianshen"), nullptr);
    ASSERT_NE(armatureOn(hud, "Dazhao_texture"), nullptr);
    EXPECT_EQ(armatureOn(hud, "Dazhao_texture")->getPosition(), hero->heroPosition);

    // "changeNow": the big form comes and the battle moves on.
    ASSERT_TRUE(fixture.stepUntil([&] { return countNamed(hero, kBigForm) == 1; }, 60));
    EXPECT_FALSE(hero->heroArmature->isVisible());
    EXPECT_EQ(fire[1]->getPosition(), before);
    fixture.step(2);
    for (auto* b : fire) EXPECT_EQ(b->getParent(), nullptr);
    EXPECT_TRUE(battle.bulletLayer()->bullets.empty());

    // The second animation's end starts the beam's ten seconds.
    ASSERT_TRUE(fixture.stepUntil([&] { return timeOfDaZhao > 0.0f; }, 60));
    EXPECT_FLOAT_EQ(timeOfDaZhao, 10.0f);

    // Cut short as the award stage does; the next tick plays the change back,
    // whose "changeNow" frame brings no second big form.
    timeOfDaZhao = 0.1f;
    ASSERT_TRUE(fixture.stepUntil([&] { return timeOfDaZhao <= 0.0f; }, 10));
    bool sawSecond = false;
    ASSERT_TRUE(fixture.stepUntil(
        [&] {
            sawSecond = sawSecond || countNamed(hero, kBigForm) > 1;
            return countNamed(hero, kBigForm) == 0;
        },
        120));
    EXPECT_FALSE(sawSecond);
    EXPECT_TRUE(hero->heroArmature->isVisible());
    EXPECT_EQ(countNamed(hero, kBeam), 0);
    EXPECT_EQ(countNamed(hero, kShootEffect), 0);
    for (auto* b : fire) b->release();
}

}  // namespace
