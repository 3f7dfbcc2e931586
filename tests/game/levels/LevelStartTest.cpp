// The level start: the special mode each level sets up, the battle marked as
// running (so the host's pause reaches it) until a result screen opens, the
// level trace, the engine's clock put back to normal speed when a director
// goes, and the tutorial's tap listener.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "JniTestHelper.h"
#include "PX_uiLayer/CommonFile.h"
#include "armature/Armature.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"

namespace {

using Vantor::KolEnemyManager;

// A level number without a script or a special mode.
constexpr int kPlainLevel = 50;

// Starts battles at chosen levels and checks what the director has set up by the time the fight
// begins, what it reports to the host and the level trace, and how it reacts to pauses, taps and
// its own removal. Every test goes through fight(), which replaces any running battle and returns
// the new director. State shared outside the director, such as isInLevel, stars_now and the
// clock's time scale, is set by the tests themselves where a check depends on it.
class LevelStartTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;

    // The reset comes first, since it would otherwise undo the switch set after it. With gift
    // packs off, no pack opens at the start and holds the battle.
    void SetUp() override {
        battletest::resetGlobal();
        Global::getInstance()->freeGiftPacks = false;
    }
    // Each call starts a new battle, so a director from an earlier call must not be used again.
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value; a
    // failed start therefore still returns, possibly with null.
    KolEnemyManager* fight(int level) {
        battletest::BattleSetup setup;
        setup.level = level;
        battletest::startBattle(fixture, setup);
        EXPECT_TRUE(battletest::stepToFight(fixture));
        return battletest::BattleLayers::director();
    }
    bool scheduled(KolEnemyManager* director, engine::SEL_SCHEDULE selector) const {
        return director->isScheduled(selector);
    }
};

TEST_F(LevelStartTest, EachLevelSetsUpItsSpecialMode) {
    // The hammer levels have the combo box too, while 7, 13 and 21 have the combo box alone. The
    // hammer kind does not rise with the level: 25 has kind 5 and 28 has kind 4.
    struct Case {
        int level;
        bool combo;
        bool hammer;
        int hammerKind;
        int countdown;  // seconds, 0 for none
    } cases[] = {
        {3, true, true, 1, 0},     {10, true, true, 2, 0},    {18, true, true, 3, 0},  {25, true, true, 5, 0},
        {28, true, true, 4, 0},    {7, true, false, 0, 0},    {13, true, false, 0, 0}, {21, true, false, 0, 0},
        {11, false, false, 0, 60}, {26, false, false, 0, 60}, {1, false, false, 0, 0}, {99, false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        KolEnemyManager* director = fight(c.level);
        ASSERT_NE(director, nullptr);
        EXPECT_TRUE(scheduled(director, schedule_selector(KolEnemyManager::QOM_guanKa)));
        EXPECT_EQ(director->combo.comboBox != nullptr, c.combo);
        EXPECT_EQ(scheduled(director, schedule_selector(KolEnemyManager::showLianJiBox)), c.combo);
        EXPECT_EQ(scheduled(director, schedule_selector(KolEnemyManager::updateHammer)), c.hammer);
        EXPECT_EQ(director->hammer.hammerBossKind, c.hammerKind);
        EXPECT_EQ(director->countdown.countdownArmature != nullptr, c.countdown > 0);
        EXPECT_EQ(scheduled(director, schedule_selector(KolEnemyManager::jiShiQi)), c.countdown > 0);
        // Without a countdown the field reads 70, so secondsLeft alone does not tell whether a
        // countdown is running; the armature and the schedule do.
        EXPECT_EQ(director->countdown.secondsLeft, c.countdown > 0 ? c.countdown : 70);
        if (c.hammer) {
            // The mode sets itself up on the driver's first frame.
            fixture.step(3);
            EXPECT_NE(director->hammer.hammerBoss, nullptr);
            EXPECT_EQ(director->hammer.hammerEnergy, -1);
        }
    }
}

TEST_F(LevelStartTest, TheLevelStartReportsAndMarksTheBattleAsRunning) {
    // The tutorial, level 99, is reported to the host as level 0, while the other levels go out
    // under their own number.
    struct Case {
        int level;
        const char* report;
    } cases[] = {{5, "UmengLevel(5, 0)"}, {99, "UmengLevel(0, 0)"}, {30, "UmengLevel(30, 0)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The flag and the record are cleared for each case, so what is found below comes from
        // this start and not from the one before.
        isInLevel = false;
        engine::Recorder::instance().clear();
        fight(c.level);
        EXPECT_TRUE(isInLevel);
        const std::vector<std::string> host = battletest::eventDetails(fixture, "host");
        auto has = [&](const std::string& fragment) {
            for (const std::string& call : host)
                if (call.find(fragment) != std::string::npos) return true;
            return false;
        };
        // The bare name is looked for first, so a missing report can be told from one with the
        // wrong level.
        EXPECT_TRUE(has("UmengLevel")) << "no analytics report";
        EXPECT_TRUE(has(c.report));
        EXPECT_TRUE(has("GuangGaoTanChu_ChaPing(0)"));
        // (The battle it replaced may still have run one frame of the new level.)
        EXPECT_EQ(battletest::countEvents(fixture, "level", "start " + std::to_string(c.level)), 1);
    }
}

TEST_F(LevelStartTest, TheHostPausesARunningBattleUntilAResultScreenOpens) {
    KolEnemyManager* director = fight(kPlainLevel);
    JniTestHelper::GamePause();
    // Two frames pass before the count is read, so that the pause has taken hold.
    fixture.step(2);
    const int frame = director->scriptFrame;
    fixture.step(10);
    EXPECT_EQ(director->scriptFrame, frame);
    JniTestHelper::GameResume();
    fixture.step(10);
    EXPECT_GT(director->scriptFrame, frame);

    // Either result screen ends the battle for the host.
    for (int screen = 0; screen < 2; ++screen) {
        SCOPED_TRACE(screen);
        // The previous result screen has cleared the flag, so it is set again for each screen.
        isInLevel = true;
        engine::Node* result = screen == 0 ? static_cast<engine::Node*>(NewShiBaiLayer::create())
                                           : static_cast<engine::Node*>(NewShengLiLayer::create());
        battletest::BattleLayers::hud()->addChild(result);
        // The victory ends it on the fifth tick of its coin count.
        if (screen == 1) {
            EXPECT_TRUE(fixture.stepUntil([] { return !isInLevel; }, 300));
        }
        EXPECT_FALSE(isInLevel);
        result->removeFromParent();
    }
    // The battle is paused directly here, with isInLevel already false from the result screens.
    // That flag is what keeps GameResume from setting the count going again.
    Vantor::KolGameScene::getInstance()->setPauseState(true);
    const int held = director->scriptFrame;
    JniTestHelper::GameResume();
    fixture.step(10);
    EXPECT_EQ(director->scriptFrame, held) << "a resume after the result must not restart the battle";
}

TEST_F(LevelStartTest, TheTraceFollowsTheStepsAndTheEnd) {
    KolEnemyManager* director = fight(kPlainLevel);
    // Frame 150 is past the minimum, so checkNow starts the one-second pause, and 62 frames cover
    // it. Doing this twice takes the step from 1 to 3.
    director->scriptFrame = 150;
    director->checkNow();
    fixture.step(62);
    director->scriptFrame = 150;
    director->checkNow();
    fixture.step(62);
    ASSERT_EQ(director->scriptStep, 3);
    // A script that writes its step itself (the balloon levels) is traced too.
    director->scriptStep = 4;
    // The driver has to run once to notice the step that was written from outside.
    fixture.step();
    director->showFailScene();
    // The second call must not add a second "end lost 0" to the trace.
    director->showFailScene();
    const std::vector<std::string> expected = {"start 50", "step 2", "step 3", "step 4", "end lost 0"};
    EXPECT_EQ(battletest::eventDetails(fixture, "level"), expected);

    // A won level's end carries its stars.
    director = fight(kPlainLevel);
    currentLevelID = 5;  // whose extra missions are an unhurt hero and few escapes
    // One star is already held, and the unhurt hero and the zero escapes add one each: 1 + 1 + 1
    // gives the 3 in "end won 3".
    stars_now = 1;
    RWMB_playerHadBeHurt = false;
    RWMB_numOfEnemyTaoPao = 0;
    director->showWinScene();
    // The record still holds the first battle's trace, so only its last entry is compared.
    EXPECT_EQ(battletest::eventDetails(fixture, "level").back(), "end won 3");
}

TEST_F(LevelStartTest, TheClockIsBackToNormalSpeedWhenADirectorGoes) {
    fight(kPlainLevel);
    engine::Director::getInstance()->setTimeScale(0.2f);
    // The empty scene takes the battle's place, and the director goes with it. The frames that
    // follow let the change happen before the clock is read.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    fixture.step(2);
    EXPECT_EQ(battletest::BattleLayers::director(), nullptr);
    EXPECT_FLOAT_EQ(engine::Director::getInstance()->getTimeScale(), 1.0f);
}

TEST_F(LevelStartTest, TheTutorialTapClosesTheHintThatWaitsForIt) {
    // Three things must hold for a tap to close the hint: the tutorial level, hint 11 or 15, and
    // taps enabled. Each of the last three cases breaks just one of them.
    struct Case {
        int level;
        int hint;
        bool tapEnabled;
        bool closes;
    } cases[] = {{99, 11, true, true},
                 {99, 15, true, true},
                 {99, 12, true, false},
                 {99, 11, false, false},
                 {5, 11, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.hint << "/" << c.tapEnabled);
        KolEnemyManager* director = fight(c.level);
        // The hint here is the test's own, not the tutorial script's.
        battletest::holdLevelScript();
        auto* dim = engine::LayerColor::create(engine::Color4B(0, 0, 0, 150));
        battletest::BattleLayers::hud()->addChild(dim);
        engine::Node* tip = engine::Node::create();
        // The name matters: it is how the check below finds the tip, which must be gone once the
        // hint is closed.
        tip->setName("spr_zhiYin_tips");
        dim->addChild(tip);
        director->tutorialDimLayer = dim;
        director->tutorialHint = c.hint;
        director->tapEnabled = c.tapEnabled;
        // Cleared first, so a true value afterwards can only come from the hint being closed.
        isPlayerMove = false;
        fixture.tap(engine::Vec2(240, 300));
        fixture.step(30);
        EXPECT_EQ(director->tutorialHint, c.closes ? 0 : c.hint);
        EXPECT_EQ(isPlayerMove, c.closes);
        EXPECT_EQ(dim->getChildByName("spr_zhiYin_tips") == nullptr, c.closes);
        // In the tutorial tapEnabled ends false even for hint 12, which stays open. In level 5 it
        // keeps the value it was given.
        EXPECT_EQ(director->tapEnabled, c.level == 99 ? false : c.tapEnabled);
    }
}

}  // namespace
