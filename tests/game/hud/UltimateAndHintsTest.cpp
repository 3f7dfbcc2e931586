// The ultimate's timing as the HUD runs it (the transformation over the
// paused battle, enemy fire cleared, the big form at "changeNow", ten seconds
// of 0.1 s ticks that stand still while the battle is paused, the change
// back) and the tutorial's three button hints answered by their buttons.
#include <gtest/gtest.h>

#include <string>

#include "HudBattle.h"
#include "KolTools.h"
#include "armature/Armature.h"
#include "battle/scene/KolGamePauseLayer.h"

namespace {

using hudtest::BattleSetup;

class UltimateAndHintsTest : public hudtest::HudTest {
protected:
    engine::Armature* hudArmature(const std::string& name) const {
        for (engine::Node* child : hud()->getChildren()) {
            auto* armature = dynamic_cast<engine::Armature*>(child);
            if (armature && armature->getArmatureName() == name) return armature;
        }
        return nullptr;
    }
    // A still enemy bullet far from the hero.
    void parkEnemyBullet(const engine::Vec2& at) {
        enemyBullets()->createEnemyBullet(battletest::enemyShot("npcBt_test.png", at, 0.0f, 0.0f, 0.0f, 1));
    }

    // What the director does when it teaches a button: the hint number,
    // hero held, the enemy, enemy-bullet and pickup layers paused, the button
    // shown with the pointing finger, the dimming with the hint's picture.
    void showHint(int hint, engine::Node* button) {
        director()->tutorialHint = hint;
        isPlayerMove = false;
        hero()->fireEnabled = false;
        Vantor::KolTools::pauseOrResumeNode(director(), true);
        Vantor::KolTools::pauseOrResumeNode(enemyBullets(), true);
        Vantor::KolTools::pauseOrResumeNode(scene()->propManager, true);
        button->setVisible(true);
        engine::Armature* finger = engine::Armature::create("Shouzhi");
        finger->setName("zhiYinXiaoShou");
        button->addChild(finger, 99);
        dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 120));
        hud()->addChild(dim);
        engine::Sprite* picture = engine::Sprite::create("zhiYin_tips.png");
        picture->setName("spr_zhiYin_tips");
        dim->addChild(picture);
        director()->tutorialDimLayer = dim;
    }
    void openTutorial(const BattleSetup& stocks) {
        BattleSetup setup = stocks;
        setup.level = 99;
        ASSERT_NO_FATAL_FAILURE(openBattle(setup));
        ASSERT_TRUE(stepToFight());
        // The hints here are the test's own, not the script's.
        battletest::holdLevelScript();
    }

    engine::LayerColor* dim = nullptr;
};

TEST_F(UltimateAndHintsTest, UltimateRunsTenUnpausedSecondsOfTicks) {
    BattleSetup setup;
    setup.ultimates = 2;
    ASSERT_NO_FATAL_FAILURE(openBattle(setup));
    ASSERT_TRUE(stepToFight());
    parkEnemyBullet(engine::Vec2(60, 700));
    parkEnemyBullet(engine::Vec2(420, 700));
    clearEvents();

    tapNode(hud()->ultimateButton);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao1Num), 1);
    engine::Armature* transformation = hudArmature("Dazhaobianshen");
    ASSERT_NE(transformation, nullptr);
    EXPECT_EQ(transformation->getPosition(), engine::Vec2(240, 400));
    EXPECT_EQ(transformation->getAnimation()->getCurrentMovementIndex(), 0);  // hero 1's kind
    EXPECT_TRUE(enemyLayerPaused());

    // The transformation plays over the paused battle; at its end every enemy
    // bullet is marked and the second animation takes its place.
    ASSERT_TRUE(fixture.stepUntil([this] { return hudArmature("Dazhao_texture") != nullptr; }, 300));
    EXPECT_EQ(hudArmature("Dazhaobianshen"), nullptr);
    ASSERT_EQ(enemyBullets()->bullets.size(), 2u);
    for (auto* bullet : enemyBullets()->bullets) EXPECT_TRUE(bullet->ownerDead);
    EXPECT_EQ(hudArmature("Dazhao_texture")->getPosition(), hero()->heroPosition);
    EXPECT_TRUE(enemyLayerPaused());

    // "changeNow": the big form comes and the battle goes on.
    ASSERT_TRUE(fixture.stepUntil([this] { return hero()->getChildByName("_changeBigArmature") != nullptr; }, 300));
    EXPECT_FALSE(hero()->heroArmature->isVisible());
    EXPECT_FALSE(enemyLayerPaused());
    EXPECT_FLOAT_EQ(timeOfDaZhao, 0.0f);

    ASSERT_TRUE(fixture.stepUntil([] { return timeOfDaZhao > 0.0f; }, 300));
    EXPECT_FLOAT_EQ(timeOfDaZhao, 10.0f);
    EXPECT_EQ(hudArmature("Dazhao_texture"), nullptr);

    int ticks = 0;
    float last = timeOfDaZhao;
    auto stepCounting = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            fixture.step();
            if (timeOfDaZhao != last) ++ticks;
            last = timeOfDaZhao;
        }
    };
    stepCounting(120);  // 2 s: 20 ticks
    EXPECT_EQ(ticks, 20);

    // Paused by the pause button: not one tick while the panel is open.
    tapNode(pauseButton());
    auto* panel = fixture.findByType<Vantor::KolGamePauseLayer>(hud());
    ASSERT_NE(panel, nullptr);
    const float held = timeOfDaZhao;
    stepCounting(300);
    EXPECT_EQ(ticks, 20);
    EXPECT_EQ(timeOfDaZhao, held);
    EXPECT_TRUE(hud()->ultimateActive);

    // Continue: the remaining 80 ticks, then the change back.
    engine::Node* continueButton = engine::Node::create();
    continueButton->setTag(0);
    panel->buttonCallBack(continueButton);
    for (int i = 0; i < 1200 && timeOfDaZhao > 0.0f; ++i) stepCounting(1);
    EXPECT_EQ(ticks, 100);
    EXPECT_LE(timeOfDaZhao, 0.0f);
    EXPECT_FALSE(hud()->ultimateActive);
    ASSERT_NE(hudArmature("Dazhao_texture"), nullptr);
    stepCounting(30);
    EXPECT_EQ(ticks, 100) << "the clock stopped itself";
    EXPECT_NE(hero()->getChildByName("_changeBigArmature"), nullptr) << "no changeNow handler on the way back";
    ASSERT_TRUE(fixture.stepUntil([this] { return hudArmature("Dazhao_texture") == nullptr; }, 300));
    EXPECT_EQ(hero()->getChildByName("_changeBigArmature"), nullptr);
    EXPECT_EQ(hero()->getChildByName("_jiGuang"), nullptr);
    EXPECT_TRUE(hero()->heroArmature->isVisible());

    // Used up for this battle's ultimate; another press starts the next.
    tapNode(hud()->ultimateButton);
    EXPECT_TRUE(hud()->ultimateActive);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao1Num), 0);
}

TEST_F(UltimateAndHintsTest, ShieldHintIsClearedAtOnceAndTheBattleGoesOnAfterTheFade) {
    BattleSetup stocks;
    stocks.shields = 1;
    ASSERT_NO_FATAL_FAILURE(openTutorial(stocks));
    showHint(12, hud()->shieldButton);

    tapNode(hud()->shieldButton);
    EXPECT_EQ(director()->tutorialHint, 0);
    EXPECT_EQ(dim->getChildByName("spr_zhiYin_tips"), nullptr);
    EXPECT_TRUE(hero()->shieldActive);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), 0);
    // Until the dimming has faded the hero stays held.
    fixture.step(10);
    EXPECT_FALSE(isPlayerMove);
    EXPECT_TRUE(enemyLayerPaused());

    fixture.step(10);
    EXPECT_EQ(dim->getOpacity(), 0);
    EXPECT_TRUE(isPlayerMove);
    EXPECT_TRUE(hero()->fireEnabled);
    EXPECT_EQ(hud()->shieldButton->getChildByName("zhiYinXiaoShou"), nullptr);
    EXPECT_FALSE(enemyLayerPaused());
}

TEST_F(UltimateAndHintsTest, UltimateHintResumesTheWholeBattleOnlyWhenTheStockIsEmptyAtTheCallBack) {
    struct Case {
        int stock;
        bool resumedByTheAnswer;
    };
    const Case cases[] = {{1, true}, {2, false}};
    for (const Case& c : cases) {
        BattleSetup stocks;
        stocks.ultimates = c.stock;
        ASSERT_NO_FATAL_FAILURE(openTutorial(stocks));
        showHint(13, hud()->ultimateButton);

        tapNode(hud()->ultimateButton);
        EXPECT_EQ(director()->tutorialHint, 13) << "answered in the call-back";
        EXPECT_EQ(dim->getChildByName("spr_zhiYin_tips"), nullptr);
        EXPECT_TRUE(enemyLayerPaused()) << c.stock;

        fixture.step(20);
        EXPECT_EQ(director()->tutorialHint, 0) << c.stock;
        EXPECT_TRUE(isPlayerMove) << c.stock;
        EXPECT_TRUE(hero()->fireEnabled) << c.stock;
        EXPECT_EQ(hud()->ultimateButton->getChildByName("zhiYinXiaoShou"), nullptr) << c.stock;
        // Still inside the transformation.
        ASSERT_EQ(hero()->getChildByName("_changeBigArmature"), nullptr) << c.stock;
        EXPECT_EQ(enemyLayerPaused(), !c.resumedByTheAnswer) << c.stock;

        // Either way the big form's arrival resumes everything.
        ASSERT_TRUE(fixture.stepUntil([this] { return hero()->getChildByName("_changeBigArmature") != nullptr; }, 300));
        EXPECT_FALSE(enemyLayerPaused()) << c.stock;
    }
}

TEST_F(UltimateAndHintsTest, MagnetHintLetsTheHeroMoveButNotFire) {
    BattleSetup stocks;
    stocks.magnets = 1;
    ASSERT_NO_FATAL_FAILURE(openTutorial(stocks));
    showHint(14, hud()->magnetButton);

    tapNode(hud()->magnetButton);
    EXPECT_EQ(director()->tutorialHint, 14) << "answered in the call-back";
    EXPECT_FLOAT_EQ(timeOfMagnet, 15.0f);
    EXPECT_EQ(readStore(SavedKeys::Game_CiTieNum), "0");
    fixture.step(20);
    EXPECT_EQ(director()->tutorialHint, 0);
    EXPECT_TRUE(isPlayerMove);
    EXPECT_FALSE(hero()->fireEnabled);
    EXPECT_EQ(hud()->magnetButton->getChildByName("zhiYinXiaoShou"), nullptr);
    EXPECT_FALSE(enemyLayerPaused());
}

}  // namespace
