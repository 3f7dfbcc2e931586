// The HUD's set-up (hit points by hero and level, the hearts, the battle
// state every battle starts from, the stocks it reads) and the director's
// first services (its start values, the start of the level, the background
// speed ramp with its speed lines, the dark background, the fire switch, the
// result bookkeeping of a won level and the defeat's sound stop).
#include <gtest/gtest.h>

#include <string>

#include "BattleRootSupport.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolGameBackground.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

namespace {

using battleroot::BattleSetup;
using battleroot::openBattle;
using battleroot::readKey;
using battleroot::writeKey;
using Vantor::KolEnemyManager;
using Vantor::KolGameScene;
using Vantor::KolGameUiLayer;

// gtest builds a new object of this class for each test, so each test gets its own fixture. The
// battle state itself lives in globals that outlast that object.
class HudAndDirectorTest : public ::testing::Test {
protected:
    // The background speed is a global and the ramp test ends with it at 2, so it is put back to 1
    // here before the next test.
    void TearDown() override { BeiJingSpeed = 1.0f; }
    engine::test::Fixture fixture;
};

TEST_F(HudAndDirectorTest, StartingHitPointsByHeroAndLevel) {
    // Rows are heroes 1 to 6 and columns levels 1 to 5, hence the two minus ones in the lookup:
    // hero 4 at level 2 reads table[3][1], which is 1, and hero 5 at level 3 reads table[4][2],
    // which is 3.
    const int table[6][5] = {{1, 2, 2, 3, 3}, {1, 2, 2, 3, 4}, {1, 2, 2, 3, 4},
                             {1, 1, 2, 3, 4}, {1, 2, 3, 4, 5}, {1, 2, 3, 4, 5}};
    for (int hero = 1; hero <= 6; ++hero) {
        for (int level = 1; level <= 5; ++level) {
            EXPECT_EQ(KolGameUiLayer::startingHp(hero, level), table[hero - 1][level - 1])
                << "hero " << hero << " level " << level;
        }
    }
    struct Edge {
        int hero;
        int level;
        int hp;
    };
    // Leaving the table upwards does not keep the last column for heroes 1 to 4: hero 4 has 4
    // points at level 5 but 1 at level 9.
    const Edge edges[] = {
        {1, 6, 1}, {4, 9, 1},               // heroes 1 to 4 above level 5
        {5, 7, 7}, {6, 6, 6},               // heroes 5 and 6 take their level
        {0, 3, 1}, {7, 5, 1},  {-2, 2, 1},  // unknown heroes
        {5, 0, 1}, {6, -3, 1}, {2, 0, 1},   // a level below 1 counts as 1
    };
    for (const Edge& e : edges) {
        EXPECT_EQ(KolGameUiLayer::startingHp(e.hero, e.level), e.hp) << "hero " << e.hero << " level " << e.level;
    }
}

TEST_F(HudAndDirectorTest, HeartsShowTheHitPointsAndTheBattleStateIsReset) {
    // Each global gets a value that differs from its starting one before the battle opens, as if a
    // previous battle had left it behind. A reset that skipped one of them would then fail in the
    // checks below.
    currentScoreNum = 900;
    currentGoldNum = 5;
    currentHongBaoNum = 2;
    stars_now = 3;
    RWMB_playerHadBeHurt = true;
    RWMB_numOfEnemyTaoPao = 4;
    RWMB_numOfHelp = 1;
    RWMB_numOfCuiHun = 2;
    RWMB_numOfShouJi = 30;
    RWMB_secondOfTongGuan = 12;
    BeiJingSpeed = 3.0f;
    btnDown = true;
    BattleSetup setup;
    setup.hero = 2;
    setup.heroLevel = 5;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    KolGameUiLayer* hud = scene->uiLayer;
    // Hero 2 at level 5 has 4 in the table above. The set-up has to put the same number into the
    // HUD's own field and into the global the battle counts down.
    EXPECT_EQ(hud->initialHp, 4);
    EXPECT_FLOAT_EQ(playerHp, 4.0f);
    // There are five heart sprites whatever the hit points are, and visibility alone shows the
    // count. With 4 points, hearts 0 to 3 are visible and heart 4 is hidden. The size is asserted
    // first because at(i) needs a valid index.
    ASSERT_EQ(hud->heartSprites.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(hud->heartSprites.at(i)->isVisible(), i < 4) << i;
        EXPECT_EQ(hud->heartSprites.at(i)->getParent(), hud->heartPanel);
    }
    EXPECT_EQ(currentScoreNum, 0);
    EXPECT_EQ(currentGoldNum, 0);
    EXPECT_EQ(currentHongBaoNum, 0);
    EXPECT_EQ(stars_now, 0);
    EXPECT_FALSE(RWMB_playerHadBeHurt);
    EXPECT_EQ(RWMB_numOfEnemyTaoPao, 0);
    EXPECT_EQ(RWMB_numOfHelp, 0);
    EXPECT_EQ(RWMB_numOfCuiHun, 0);
    EXPECT_EQ(RWMB_numOfShouJi, 0);
    EXPECT_EQ(RWMB_secondOfTongGuan, 0);
    // An exact comparison works here because the expected speed is a plain 1, not the sum of ramp
    // steps.
    EXPECT_EQ(BeiJingSpeed, 1.0f);
    EXPECT_FALSE(btnDown);
    EXPECT_EQ(hud->shownScore, 0);
    EXPECT_FALSE(hud->ultimateActive);

    // Hearts follow a changed hit-point count (a float: 2.5 shows three).
    playerHp = 2.5f;
    // The global was written directly, so the hearts are brought up to date by hand instead of
    // waiting for the HUD to do it.
    hud->refreshHearts();
    int shown = 0;
    for (engine::Sprite* heart : hud->heartSprites) shown += heart->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 3);
}

TEST_F(HudAndDirectorTest, TutorialHeroAlwaysStartsWithHeroOnesHitPoints) {
    // Hero 5 at level 5 would have five; the tutorial flies hero 1 with the
    // chosen hero's level.
    BattleSetup setup;
    // Level 99 is the tutorial.
    setup.level = 99;
    setup.hero = 5;
    setup.heroLevel = 5;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    // Hero 1 at level 5 gives table[0][4], so 3. A 5 here would mean the chosen hero was used, and
    // a 1 would mean the hero's level was lost.
    EXPECT_EQ(scene->uiLayer->initialHp, 3);
}

TEST_F(HudAndDirectorTest, HeartPanelMovesDownWithBannerAdverts) {
    Global* global = Global::getInstance();
    // The advert flag sits in a singleton shared with the other tests, so its value is kept and
    // written back after the loop.
    const bool before = global->bannerAdsEnabled;
    for (bool banner : {true, false}) {
        SCOPED_TRACE(banner);
        // The flag has to be set before the battle opens, since the check looks at where a newly
        // opened HUD puts its panel.
        global->bannerAdsEnabled = banner;
        KolGameScene* scene = openBattle(fixture, BattleSetup{});
        ASSERT_NE(scene, nullptr);
        // With a banner the panel sits 75 lower, 772 - 75 = 697. The hearts are children of the
        // panel, so their own position is the same in both rounds.
        EXPECT_EQ(scene->uiLayer->heartPanel->getPosition(), engine::Vec2(75.0f, banner ? 697.0f : 772.0f));
        EXPECT_EQ(scene->uiLayer->heartSprites.at(2)->getPosition(), engine::Vec2(69.0f, 17.0f));
    }
    global->bannerAdsEnabled = before;
}

TEST_F(HudAndDirectorTest, StocksAreReadFromBothStores) {
    // The magnet stock goes into the key store and the three kinds of ultimates and the shields
    // into the preferences. All five numbers differ, so reading the wrong key or the wrong store
    // gives a wrong count.
    writeKey("Game_CiTieNum", 4);
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    preferences->setIntegerForKey("Game_HuDunNum", 2);
    preferences->setIntegerForKey("Game_DaZhao1Num", 1);
    preferences->setIntegerForKey("Game_DaZhao2Num", 7);
    preferences->setIntegerForKey("Game_DaZhao3Num", 9);
    struct Case {
        int hero;
        int ultimates;
    };
    // The hero decides which ultimate stock is read: heroes 1 and 4 use Game_DaZhao1Num (1), hero
    // 5 uses Game_DaZhao2Num (7) and hero 3 uses Game_DaZhao3Num (9).
    for (const Case& c : {Case{1, 1}, Case{5, 7}, Case{3, 9}, Case{4, 1}}) {
        SCOPED_TRACE(c.hero);
        BattleSetup setup;
        setup.hero = c.hero;
        KolGameScene* scene = openBattle(fixture, setup);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->uiLayer->magnetCount, 4);
        EXPECT_EQ(scene->uiLayer->shieldCount, 2);
        EXPECT_EQ(scene->uiLayer->ultimateCount, c.ultimates);
    }
}

TEST_F(HudAndDirectorTest, DirectorStartValuesAndTheStartOfTheLevel) {
    BattleSetup setup;
    setup.level = 25;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    // These are the values before the level has been started. The script frame is still 0 although
    // the battle is already open.
    KolEnemyManager* director = scene->enemyManager;
    EXPECT_EQ(director->enemies.size(), 0u);
    EXPECT_FALSE(director->levelOver);
    EXPECT_FALSE(director->bonus.awardFinished);
    EXPECT_EQ(director->scriptStep, 1);
    EXPECT_EQ(director->scriptFrame, 0);
    EXPECT_EQ(director->serialCounter, 0);
    EXPECT_EQ(director->tutorialHint, 0);
    EXPECT_FLOAT_EQ(director->carrierSpeedRight, 1.5f);
    EXPECT_FLOAT_EQ(director->carrierSpeedLeft, 0.5f);
    ASSERT_NE(director->speedLineA, nullptr);
    EXPECT_FALSE(director->speedLineA->isVisible());
    EXPECT_EQ(director->speedLineB->getPosition(), engine::Vec2(240.0f, 1200.0f));

    // A wrong value goes in first, so that the 70 below can only come from the call that starts
    // the level.
    director->countdown.secondsLeft = 12;
    director->externalCall();
    EXPECT_EQ(director->countdown.secondsLeft, 70);
    EXPECT_EQ(director->hammer.hammerBossKind, 5);
    // Once the level has started, its script counts one frame per step, so ten steps take it from
    // 0 to 10.
    fixture.step(10);
    EXPECT_EQ(director->scriptFrame, 10);
}

TEST_F(HudAndDirectorTest, BackgroundSpeedRampsInStepsAndShowsTheSpeedLines) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    KolEnemyManager* director = scene->enemyManager;
    // The integer argument picks the overload that sets the target. The speed itself does not
    // change until the next step.
    director->setBgSpeed(3);
    // The ramp steps before the speed lines scroll, by 10 x the new factor.
    fixture.step();
    EXPECT_FLOAT_EQ(BeiJingSpeed, 1.05f);
    EXPECT_TRUE(director->speedLineA->isVisible());
    // The first step raises the speed to 1.05 and the lines then scroll by 10 x 1.05 = 10.5, so B
    // stands at 1189.5. A must stay exactly 800 below it, at 389.5, or the pair would show a gap.
    EXPECT_FLOAT_EQ(director->speedLineB->getPositionY(), 1200.0f - 10.5f);
    EXPECT_FLOAT_EQ(director->speedLineA->getPositionY() + 800.0f, director->speedLineB->getPositionY());
    // From 1 to 3 in steps of 0.05: in single precision the 39th step stops
    // just short of 2.9 + 0.05, so the ramp lands on 3 in its 40th frame.
    fixture.step(38);
    EXPECT_GT(BeiJingSpeed, 2.9f);
    EXPECT_LT(BeiJingSpeed, 3.0f);
    fixture.step();
    // The comparison is exact on purpose: the ramp must end on the target itself, not on a sum of
    // steps close to it.
    EXPECT_EQ(BeiJingSpeed, 3.0f);
    // The name setBgSpeed is overloaded, so the inner cast selects the float version, which is the
    // one the scheduler runs. It must be gone once the target is reached.
    EXPECT_FALSE(director->isScheduled(static_cast<engine::SEL_SCHEDULE>(
        static_cast<void (KolEnemyManager::*)(float)>(&KolEnemyManager::setBgSpeed))));

    // Back to 1: the lines hide on the first ramp frame.
    director->setBgSpeed(1);
    fixture.step();
    EXPECT_FALSE(director->speedLineA->isVisible());
    EXPECT_FLOAT_EQ(BeiJingSpeed, 2.95f);
    // A second call while the ramp runs changes only the target.
    director->setBgSpeed(2);
    // From 2.95 down to the new target of 2 takes about 19 steps of 0.05. Running 60 leaves plenty
    // over, which shows that the ramp stops at 2 and does not go on to the old target of 1.
    fixture.step(60);
    EXPECT_EQ(BeiJingSpeed, 2.0f);
}

TEST_F(HudAndDirectorTest, DarkBackgroundFadesInAndOutOverASecond) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    engine::Sprite* overlay = scene->backgroundLayer->darkOverlay;
    scene->enemyManager->setBgBlack(true);
    // Halfway through the fade the opacity must lie strictly between its ends, which rules out a
    // sudden switch.
    fixture.stepSeconds(0.5);
    EXPECT_GT(overlay->getOpacity(), 0);
    EXPECT_LT(overlay->getOpacity(), 255);
    // This makes 1.05 s in all, a little more than the one-second fade, so that rounding to whole
    // frames cannot leave it unfinished.
    fixture.stepSeconds(0.55);
    EXPECT_EQ(overlay->getOpacity(), 255);
    scene->enemyManager->setBgBlack(false);
    fixture.stepSeconds(1.05);
    EXPECT_EQ(overlay->getOpacity(), 0);
}

TEST_F(HudAndDirectorTest, FireSwitchWritesTheHeroLayer) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    // Switching on and then off means at least one of the two calls changes the flag, whatever it
    // was when the battle opened.
    scene->enemyManager->setPlayerFire(true);
    EXPECT_TRUE(scene->playerLayer->fireEnabled);
    scene->enemyManager->setPlayerFire(false);
    EXPECT_FALSE(scene->playerLayer->fireEnabled);
}

TEST_F(HudAndDirectorTest, WonLevelAddsTheExtraStarsAndSavesTheResult) {
    // The stored results are compared as text because readKey returns strings, while the values
    // put in beforehand are numbers.
    struct Case {
        const char* what;
        int level;
        bool hurt;
        int escaped;
        int score;
        int previousUnlock;
        int previousBest;
        int stars;
        const char* unlockAfter;
        const char* bestAfter;
    };
    // Each case starts from one star, so the expected stars less one are the extras earned. A win
    // opens the next level unless a later one is already open: level 7 with 7 open gives 8, but
    // level 3 with 8 open leaves 8.
    const Case cases[] = {
        {"first level, unhurt, from a fresh unlock", 1, false, 2, 0, 0, 0, 3, "2", "3"},
        {"replaying an older level unlocks nothing", 3, false, 0, 6500, 8, 2, 2, "8", "2"},
        {"escapes on level 7: three gets two", 7, true, 2, 0, 7, 1, 2, "8", "2"},
        {"escapes on level 7: three keeps one", 7, true, 3, 0, 7, 0, 1, "8", "1"},
        {"hurt and many escapes", 12, true, 6, 0, 12, 0, 1, "13", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stores keep what the previous round saved, so the keys are written anew for each
        // case.
        writeKey("LevelUnlock", c.previousUnlock);
        writeKey("XingUnlock" + std::to_string(c.level), c.previousBest);
        writeKey("Game_HongBaoNum", 5);
        BattleSetup setup;
        setup.level = c.level;
        KolGameScene* scene = openBattle(fixture, setup);
        ASSERT_NE(scene, nullptr);
        // These values must be set after openBattle, since opening a battle resets them to zero.
        stars_now = 1;
        RWMB_playerHadBeHurt = c.hurt;
        RWMB_numOfEnemyTaoPao = c.escaped;
        currentScoreNum = c.score;
        currentHongBaoNum = 2;
        scene->enemyManager->showWinScene();
        EXPECT_EQ(stars_now, c.stars);
        EXPECT_EQ(readKey("LevelUnlock"), c.unlockAfter);
        EXPECT_EQ(readKey("XingUnlock" + std::to_string(c.level)), c.bestAfter);
        // The 2 collected in the battle are added to the 5 in the store.
        EXPECT_EQ(readKey("Game_HongBaoNum"), "7");
    }
}

TEST_F(HudAndDirectorTest, WonTutorialGivesThreeStarsAndEndsTheTutorialStep) {
    writeKey("LevelUnlock", 1);
    writeKey("GameZhiYin", 0);
    BattleSetup setup;
    setup.level = 99;
    KolGameScene* scene = openBattle(fixture, setup);
    ASSERT_NE(scene, nullptr);
    // As in the test above, the star is given after opening. The tutorial then ends on three,
    // whatever else the battle counted.
    stars_now = 1;
    scene->enemyManager->showWinScene();
    EXPECT_EQ(stars_now, 3);
    EXPECT_EQ(readKey("GameZhiYin"), "1");
    EXPECT_EQ(readKey("XingUnlock99"), "3");
    // The tutorial's number must not count as progress: treated like an ordinary level, 99 would
    // open level 100.
    EXPECT_EQ(readKey("LevelUnlock"), "1");
}

TEST_F(HudAndDirectorTest, DefeatStopsEveryBattleSoundAtTheNextStepEvenWhilePaused) {
    KolGameScene* scene = openBattle(fixture, BattleSetup{});
    ASSERT_NE(scene, nullptr);
    fixture.stepSeconds(2.0);
    scene->setPauseState(true);
    // Sounds from opening and running the battle are dropped, so the counts below cover the defeat
    // alone.
    engine::Recorder::instance().clear();
    scene->enemyManager->showFailScene();
    // The call itself stops nothing yet. The stop is left to a later step, which has to run
    // although the scene is paused.
    EXPECT_EQ(battleroot::countSound(fixture, "stopAll"), 0);
    // Two steps are run so that a stop repeated on each step would be counted twice and fail.
    fixture.step(2);
    EXPECT_EQ(battleroot::countSound(fixture, "stopAll"), 1);
}

}  // namespace
