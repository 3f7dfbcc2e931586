// The tutorial level 99 played headless: the hints' order with step 4's
// enemies alive past its frame 630 and with them gone early, the script's
// frame held while a hint is up, one close for a double tap during the fade,
// the bonus stage held until the magnet is pressed, and the win that moves
// the tutorial on to the menus.
#include <gtest/gtest.h>

#include <vector>

#include "BattleFixture.h"
#include "LevelPilot.h"
#include "PX_uiLayer/SavedKeys.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "ui/Button.h"

namespace {

using battletest::BattleLayers;

class TutorialLevelTest : public testing::Test {
protected:
    void SetUp() override {
        // A fresh install: one shield, ultimate and magnet to be taught with.
        SavedKeys::writeFirstRunDefaults();
        battletest::writeStore("GameZhiYin", "0");
        battletest::writeStore("LevelUnlock", "1");
        battletest::BattleSetup setup;
        setup.level = kTutorialLevel;
        battletest::startBattle(fixture, setup);
    }

    // Steps until the script requests hint `hint` (true) or `maxFrames` run out.
    bool stepToHint(int hint, int maxFrames) {
        return fixture.stepUntil(
            [&] {
                Vantor::KolEnemyManager* director = BattleLayers::director();
                return director && director->tutorialHint == 10 + hint;
            },
            maxFrames);
    }

    std::vector<int> hintsShown() const {
        std::vector<int> hints;
        for (const std::string& details : battletest::eventDetails(fixture, "level"))
            if (details.rfind("hint ", 0) == 0) hints.push_back(std::stoi(details.substr(5)));
        return hints;
    }

    // Plays the level with the pilot until the victory screen (true) or for
    // twenty game minutes; `eachFrame` runs before every frame of the battle.
    bool playToVictory(const std::function<void(Vantor::KolEnemyManager&)>& eachFrame = nullptr) {
        battletest::LevelPilot pilot;
        for (long frame = 0; frame < 20 * 60 * 60; ++frame) {
            if (Vantor::KolEnemyManager* director = BattleLayers::director())
                if (eachFrame) eachFrame(*director);
            pilot.beforeFrame();
            fixture.step();
            if (battletest::screenName(fixture) == "NewShengLiLayer") return true;
        }
        return false;
    }

    engine::test::Fixture fixture;
};

// A player who holds fire in step 4 until its last waves have come.
void holdFireInStepFour(Vantor::KolEnemyManager& director) {
    if (director.scriptStep == 4 && director.tutorialHint == 0)
        if (Vantor::KolPlayerLayer* hero = BattleLayers::hero()) hero->fireEnabled = false;
}

TEST_F(TutorialLevelTest, HintsComeOneThreeTwoFiveFourAndTheWinEndsTheTutorialStep) {
    bool ultimateShown = false;
    ASSERT_TRUE(playToVictory([&](Vantor::KolEnemyManager& director) {
        holdFireInStepFour(director);
        if (BattleLayers::hud()) ultimateShown = ultimateShown || BattleLayers::hud()->ultimateButton->isVisible();
    }));
    EXPECT_EQ(hintsShown(), (std::vector<int>{1, 3, 2, 5, 4}));
    EXPECT_TRUE(ultimateShown);
    EXPECT_EQ(battletest::countEvents(fixture, "level", "end won 3"), 1);
    EXPECT_EQ(battletest::readStore("GameZhiYin"), "1");
    EXPECT_EQ(battletest::readStore("XingUnlock99"), "3");
    EXPECT_EQ(battletest::readStore("LevelUnlock"), "1");
}

TEST_F(TutorialLevelTest, StepFourClearedAfterFrame400SkipsTheUltimateHint) {
    bool ultimateShown = false;
    ASSERT_TRUE(playToVictory([&](Vantor::KolEnemyManager& director) {
        // Every enemy of step 4 gone on frame 401, before its later waves.
        if (director.scriptStep == 4 && director.scriptFrame == 400) {
            std::vector<Vantor::KolEnemyBase*> all(director.enemies.begin(), director.enemies.end());
            for (Vantor::KolEnemyBase* enemy : all) {
                director.enemies.eraseObject(enemy);
                enemy->removeFromParent();
            }
        }
        if (BattleLayers::hud()) ultimateShown = ultimateShown || BattleLayers::hud()->ultimateButton->isVisible();
    }));
    EXPECT_EQ(hintsShown(), (std::vector<int>{1, 2, 5, 4}));
    EXPECT_FALSE(ultimateShown);
    EXPECT_EQ(battletest::readStore("GameZhiYin"), "1");
}

TEST_F(TutorialLevelTest, FirstHintHoldsFrameTwoAndPausesNothingUntilItsTapHasFaded) {
    ASSERT_TRUE(stepToHint(1, 900));
    Vantor::KolEnemyManager* director = BattleLayers::director();
    Vantor::KolPlayerLayer* hero = BattleLayers::hero();
    fixture.step(300);
    EXPECT_EQ(director->scriptFrame, 1);  // seen as 2 on every frame
    EXPECT_EQ(director->scriptStep, 1);
    EXPECT_FALSE(isPlayerMove);
    EXPECT_FALSE(hero->fireEnabled);
    ASSERT_NE(director->tutorialDimLayer->getChildByName("spr_zhiYin_tips"), nullptr);

    // Two taps during the fade: one close, 0.3 s after the first.
    fixture.tap({240, 600});
    fixture.step(6);
    fixture.tap({240, 600});
    EXPECT_EQ(director->tutorialDimLayer->getChildByName("spr_zhiYin_tips"), nullptr);
    EXPECT_EQ(director->tutorialHint, 11);
    EXPECT_FALSE(isPlayerMove);
    fixture.step(20);
    EXPECT_EQ(director->tutorialHint, 0);
    EXPECT_TRUE(isPlayerMove);
    EXPECT_TRUE(hero->fireEnabled);
    EXPECT_FALSE(director->tapEnabled);
    EXPECT_EQ(battletest::countEvents(fixture, "level", "hint 1"), 1);

    // The count goes on from frame 2: the first wave on frame 100.
    const int frame = director->scriptFrame;
    EXPECT_LE(frame, 3 + 20);
    EXPECT_TRUE(director->enemies.empty());
    fixture.stepUntil([&] { return !director->enemies.empty(); }, 200);
    EXPECT_EQ(director->scriptFrame, 100);
}

TEST_F(TutorialLevelTest, ButtonHintFreezesItsFrameAndTheEnemiesUntilItsButtonIsPressed) {
    battletest::LevelPilot pilot;
    ASSERT_TRUE(fixture.stepUntil(
        [&] {
            pilot.beforeFrame();
            Vantor::KolEnemyManager* director = BattleLayers::director();
            if (director && director->scriptStep == 5 && director->scriptFrame == 119) return true;
            return false;
        },
        20 * 60 * 60));
    Vantor::KolEnemyManager* director = BattleLayers::director();
    Vantor::KolGameUiLayer* hud = BattleLayers::hud();
    fixture.step();
    ASSERT_EQ(director->tutorialHint, 12);
    ASSERT_FALSE(director->enemies.empty());
    Vantor::KolEnemyBase* enemy = director->enemies.at(0);
    const engine::Vec2 where = enemy->getPosition();
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    EXPECT_TRUE(scheduler->isTargetPaused(enemy));
    EXPECT_FALSE(scheduler->isTargetPaused(director));
    EXPECT_TRUE(hud->shieldButton->isVisible());
    EXPECT_NE(hud->shieldButton->getChildByName("zhiYinXiaoShou"), nullptr);
    fixture.step(240);
    EXPECT_EQ(director->scriptFrame, 120);
    EXPECT_EQ(enemy->getPosition(), where);
    EXPECT_FALSE(isPlayerMove);

    // A tap elsewhere leaves the hint up; the shield button closes it.
    fixture.tap({240, 600});
    fixture.step(30);
    EXPECT_EQ(director->tutorialHint, 12);
    fixture.tap(battletest::onScreen(hud->shieldButton));
    fixture.step();
    EXPECT_EQ(director->tutorialHint, 0);
    fixture.step(30);
    EXPECT_TRUE(isPlayerMove);
    EXPECT_EQ(hud->shieldButton->getChildByName("zhiYinXiaoShou"), nullptr);
    EXPECT_GT(director->scriptFrame, 121);
    EXPECT_FALSE(scheduler->isTargetPaused(enemy));
}

TEST_F(TutorialLevelTest, BonusStageHoldsUntilTheMagnetIsPressed) {
    battletest::LevelPilot pilot;
    ASSERT_TRUE(fixture.stepUntil(
        [&] {
            Vantor::KolEnemyManager* director = BattleLayers::director();
            if (director && director->tutorialHint == 14) return true;
            pilot.beforeFrame();
            return false;
        },
        20 * 60 * 60));
    Vantor::KolEnemyManager* director = BattleLayers::director();
    Vantor::KolGameUiLayer* hud = BattleLayers::hud();
    EXPECT_TRUE(director->levelOver);
    EXPECT_TRUE(hud->magnetButton->isVisible());
    const int held = director->bonus.awardFrame;
    EXPECT_EQ(held, 2);
    fixture.step(600);
    EXPECT_EQ(director->bonus.awardFrame, held);
    EXPECT_NE(battletest::screenName(fixture), "NewShengLiLayer");
    fixture.tap(battletest::onScreen(hud->magnetButton));
    fixture.step(60);
    EXPECT_EQ(director->tutorialHint, 0);
    EXPECT_GT(director->bonus.awardFrame, held);
    EXPECT_TRUE(isPlayerMove);
}

}  // namespace
