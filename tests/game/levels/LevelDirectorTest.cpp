// The director's step machine: the driver's frame count, the wave-clear
// advance with its minimum of 100 frames and 1-second pause, the level end
// with its banner, and the tutorial's frame held while a hint waits.
#include <gtest/gtest.h>

#include "BattleFixture.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"

namespace {

// An enemy that stays until the test takes it away.
class StubEnemy : public Vantor::KolEnemyBase {
public:
    static StubEnemy* make() {
        auto* enemy = new StubEnemy();
        enemy->init();
        enemy->autorelease();
        return enemy;
    }
};

// Each test starts from level 1 brought as far as the fight, then writes scriptStep, scriptFrame
// and the wave by hand instead of playing through waves. The director is fetched after
// stepToFight, and the ASSERT on it stops a test before it can use a null pointer.
class LevelDirectorTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    Vantor::KolEnemyManager* director = nullptr;

    void SetUp() override {
        battletest::BattleSetup setup;
        setup.level = 1;
        battletest::startBattle(fixture, setup);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        director = Vantor::KolGameScene::getInstance()->enemyManager;
        ASSERT_NE(director, nullptr);
    }
    // The enemy goes into the node tree and into the director's enemies list. Both are needed, as
    // removeEnemy undoes both.
    StubEnemy* addEnemy() {
        StubEnemy* enemy = StubEnemy::make();
        director->addChild(enemy);
        director->enemies.pushBack(enemy);
        return enemy;
    }
    // The list entry goes first, while the node is still a child of the director, so the pointer
    // is good for the second call. Callers must not use it afterwards.
    void removeEnemy(StubEnemy* enemy) {
        director->enemies.eraseObject(enemy);
        enemy->removeFromParent();
    }
    // The pause after a cleared wave takes the driver off the schedule, so the tests read "not
    // scheduled" as "the director is pausing before its next step".
    bool driverOn() const { return director->isScheduled(schedule_selector(Vantor::KolEnemyManager::QOM_guanKa)); }
    // Win and defeat share one armature name and differ only in the movement that plays: 0 for the
    // win, 1 for the defeat. The first match is returned, so this can't tell one banner from two.
    engine::Armature* banner() const {
        for (engine::Node* child : Vantor::KolGameScene::getInstance()->uiLayer->getChildren()) {
            auto* armature = dynamic_cast<engine::Armature*>(child);
            if (armature && armature->getArmatureName() == "Quell_yxz_shenglishibai") return armature;
        }
        return nullptr;
    }
};

TEST_F(LevelDirectorTest, DriverCountsFramesAndReportsAMissingScriptOnce) {
    ASSERT_TRUE(driverOn());
    // A level number past the last level.
    currentLevelID = 31;
    // The count is compared with its value here and not with 0, so frames that ran on the way to
    // the fight do not matter.
    const int before = director->scriptFrame;
    fixture.step(10);
    EXPECT_EQ(director->scriptFrame, before + 10);
    EXPECT_EQ(director->scriptStep, 1);
    int reports = 0;
    // Ten frames ran with the unknown level, so a report on each of them would give 10 here
    // instead of 1.
    for (const std::string& line : fixture.logs())
        if (line.find("no script for level 31") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
}

TEST_F(LevelDirectorTest, TipCoolDownCountsDownToZero) {
    // Three frames bring 3 down to 0; the other two show that it stops there and does not go
    // negative.
    director->tipCooldown = 3;
    fixture.step(5);
    EXPECT_EQ(director->tipCooldown, 0);
}

TEST_F(LevelDirectorTest, CheckNowAdvancesOnlyPastFrame100WithTheWaveCleared) {
    // The pairs sit on the edge of the rule: with no enemy left, frame 100 does not pause and
    // frame 101 does. With an enemy left, even frame 400 does not.
    struct Case {
        int frame;
        bool enemyLeft;
        bool pauses;
    } cases[] = {{30, false, false}, {100, false, false}, {101, false, true},
                 {101, true, false}, {400, true, false},  {400, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "frame " << c.frame << " enemy " << c.enemyLeft);
        // A case that paused leaves its waiting action behind and the driver off. Both are put
        // right here, or the next case would read the pause of the one before it.
        director->stopAllActions();
        director->schedule(schedule_selector(Vantor::KolEnemyManager::QOM_guanKa));
        StubEnemy* enemy = c.enemyLeft ? addEnemy() : nullptr;
        director->scriptFrame = c.frame;
        director->checkNow();
        EXPECT_EQ(!driverOn(), c.pauses);
        // An enemy left in the list would keep the following cases from pausing.
        if (enemy) removeEnemy(enemy);
    }
    // The last case pauses, so its pending advance is cancelled as well.
    director->stopAllActions();
}

TEST_F(LevelDirectorTest, StepAdvancesAfterOneSecondPauseWithoutCountingFrames) {
    director->scriptFrame = 150;
    const int step = director->scriptStep;
    director->checkNow();
    ASSERT_FALSE(driverOn());
    int frames = 0;
    // The limit of 120 ends the loop if the step never changes; the upper bound of 62 below then
    // fails the test.
    while (director->scriptStep == step && frames < 120) {
        fixture.step();
        ++frames;
        // The frame on which the step changes is left out, because scriptFrame is already back at
        // 0 by then.
        if (director->scriptStep == step) {
            EXPECT_EQ(director->scriptFrame, 150);
        }
    }
    // One second is 60 frames; up to two more are allowed for the frames on which the pause starts
    // and ends.
    EXPECT_GE(frames, 60);
    EXPECT_LE(frames, 62);
    EXPECT_EQ(director->scriptStep, step + 1);
    EXPECT_EQ(director->scriptFrame, 0);
    EXPECT_TRUE(driverOn());
    fixture.step();
    EXPECT_EQ(director->scriptFrame, 1);  // the new step's first frame
}

TEST_F(LevelDirectorTest, AnEnemyLeavingClearsTheWave) {
    StubEnemy* enemy = addEnemy();
    // Frame 200 is well past the minimum of 100, so the enemy alone decides between the two calls
    // to checkNow.
    director->scriptFrame = 200;
    director->checkNow();
    EXPECT_TRUE(driverOn());
    removeEnemy(enemy);  // escaped or destroyed, the same to the director
    director->checkNow();
    EXPECT_FALSE(driverOn());
}

TEST_F(LevelDirectorTest, CheckWinWaitsForTheLastEnemyThenEndsOnce) {
    StubEnemy* enemy = addEnemy();
    director->checkWin();
    EXPECT_FALSE(director->levelOver);
    removeEnemy(enemy);
    // Values far from -1 and 0 are written first, so the reset made by checkWin can be seen.
    director->scriptStep = 5;
    director->scriptFrame = 300;
    director->checkWin();
    EXPECT_TRUE(director->levelOver);
    EXPECT_EQ(director->scriptStep, -1);
    EXPECT_EQ(director->scriptFrame, 0);
    director->checkWin();  // no second sequence
    // The count was 0 after the win, so 30 frames give exactly 30. The step stays at -1, so the
    // director does not go on to another wave.
    fixture.step(30);
    EXPECT_EQ(director->scriptFrame, 30);  // the driver counts on, without effect
    EXPECT_EQ(director->scriptStep, -1);
}

TEST_F(LevelDirectorTest, WonLevelStopsFireThenShowsTheWinBanner) {
    // One star makes the ending a win; the defeat test below sets 0.
    stars_now = 1;
    director->checkWin();
    director->checkWin();
    Vantor::KolPlayerLayer* hero = Vantor::KolGameScene::getInstance()->playerLayer;
    // After 63 frames, just over a second, the hero's fire is off but the banner is not there yet.
    // It has to come within the next 62 frames.
    fixture.step(63);
    EXPECT_FALSE(hero->fireEnabled);
    EXPECT_EQ(banner(), nullptr);
    ASSERT_TRUE(fixture.stepUntil([&] { return banner() != nullptr; }, 62));
    EXPECT_EQ(banner()->getPosition(), engine::Vec2(240, 400));
    EXPECT_EQ(banner()->getLocalZOrder(), 100);
    EXPECT_EQ(banner()->getAnimation()->getCurrentMovementIndex(), 0);
    bool voice = false;
    for (const std::string& sound : battletest::eventDetails(fixture, "sound"))
        voice = voice || sound.find("qom_audio/Sfx/sfx_RWWC.ogg") != std::string::npos;
    EXPECT_TRUE(voice);
    // checkWin was called twice, and banner() stops at the first match, so the banners are counted
    // one by one.
    size_t banners = 0;
    for (engine::Node* child : Vantor::KolGameScene::getInstance()->uiLayer->getChildren()) {
        auto* armature = dynamic_cast<engine::Armature*>(child);
        if (armature && armature->getArmatureName() == "Quell_yxz_shenglishibai") ++banners;
    }
    EXPECT_EQ(banners, 1u);
    // Five more seconds pass to show that a win does not run on into the defeat screen.
    fixture.step(5 * 60);
    EXPECT_FALSE(director->failSceneShown);
}

TEST_F(LevelDirectorTest, LostLevelShowsTheDefeatWhenTheFailBannerEnds) {
    stars_now = 0;
    // The goal counts as judged and missed, so no star comes at the end.
    Vantor::KolGameScene::getInstance()->playerLayer->taskDone = true;
    director->checkWin();
    ASSERT_TRUE(fixture.stepUntil([&] { return banner() != nullptr; }, 3 * 60));
    EXPECT_EQ(banner()->getAnimation()->getCurrentMovementIndex(), 1);
    // The defeat must not open together with the banner; it follows within the next five seconds.
    EXPECT_FALSE(director->failSceneShown);
    EXPECT_TRUE(fixture.stepUntil([&] { return director->failSceneShown; }, 5 * 60));
    // Three seconds more give an award time to finish if one had been started by mistake.
    fixture.step(3 * 60);
    EXPECT_FALSE(director->bonus.awardFinished);
}

TEST_F(LevelDirectorTest, TutorialHoldsItsFrameWhileAHintWaits) {
    currentLevelID = kTutorialLevel;
    // Frames of step 4 on which the tutorial script has no row.
    director->scriptStep = 4;
    director->scriptFrame = 10;
    director->tutorialHint = 12;
    const int frame = director->scriptFrame;
    fixture.step(20);
    EXPECT_EQ(director->scriptFrame, frame);
    director->tutorialHint = 0;
    fixture.step(3);
    EXPECT_EQ(director->scriptFrame, frame + 3);
}

TEST_F(LevelDirectorTest, LevelsWithoutAScriptStayIdle) {
    // 150 frames is past the minimum of 100. A script that called checkNow on a cleared wave would
    // take the driver off at frame 101, and the count would stop short of 150.
    for (int level : {3, 10, 18, 25, 28, 31, 0}) {
        SCOPED_TRACE(level);
        currentLevelID = level;
        director->scriptStep = 1;
        director->scriptFrame = 0;
        fixture.step(150);
        EXPECT_EQ(director->scriptStep, 1);
        EXPECT_EQ(director->scriptFrame, 150);
    }
}

}  // namespace
