// The victory screen and its first-three-star reward: the coins of the stars
// stored with the level's result and counted out on the top bar (nothing lost
// when the player leaves as the buttons unlock), the stamping and the clamped
// star count, the whole reward stored at the press and shown on landing, once;
// the tutorial's victory and the level-1 step; the release of the battle's
// files and the host's calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "LoadingResourceLists.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "armature/ArmatureDataManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShengLiSanXingJiangLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/UpTiaoLayer.h"
#include "storage/UserDefault.h"

namespace {

using battletest::readStore;
using battletest::writeStore;

// Plays the end of a won battle and follows the coins from the store to the top bar. win() saves
// the level's result first and hands the coins it earned to the new victory scene, so the stored
// balance is ahead of the shown one until the count is over. settle() then steps until the screen
// accepts input. The tests compare three things along the way: the stored values, the labels on
// the bar and the screen's own fields. A reward popup, where one is due, holds the count back
// until it is collected.
const engine::Vec2 kNextLevel(377, 53);
// The spot that collects the first-three-star reward once its popup has opened.
const engine::Vec2 kCollect(240, 190);

int coins() {
    return engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_JinBiNum);
}
int diamonds() {
    return engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_ZuanShiNum);
}

class VictoryScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        // The banner moves the result panel, so it stays off except in the test that checks the
        // move.
        Global::getInstance()->bannerAdsEnabled = false;
        currentScoreNum = 1234;
        currentHongBaoNum = 0;
        isInLevel = true;
        // A tutorial step other than 5, the one at which a level-1 victory opens its overlay.
        writeStore(SavedKeys::GameZhiYin, "17");
    }
    void TearDown() override {
        screentest::resetToLaunch();
        // These globals outlive the test, so they are put back for whichever test runs next.
        currentLevelID = 3;
        stars_now = 0;
        isInLevel = false;
        engine::AutoreleasePool::instance().drain();
    }
    // The victory scene of a won level, run as the director runs it: the
    // level's result saved, then the screen.
    NewShengLiLayer* win(int level, int stars) {
        Game_GuanKa = level;
        currentLevelID = level;
        stars_now = stars;
        // Runs before the scene is made, as the screen needs the coins it returns. The local
        // variable hides the function coins() for the rest of this method.
        const int coins = Vantor::KolEnemyManager::saveLevelResult(level, stars, currentHongBaoNum);
        engine::Scene* scene = NewShengLiLayer::createScene(coins);
        fixture.runScene(scene);
        fixture.step();
        // Searches the new scene alone, so the victory screen of an earlier win cannot be returned
        // in its place.
        return fixture.findByType<NewShengLiLayer>(scene);
    }
    bool settle(NewShengLiLayer* victory) {
        // Gives up after 600 steps and returns false, which is why callers assert the result
        // before they go on.
        return fixture.stepUntil([victory] { return victory->inputEnabled; }, 600);
    }
    bool onLevelSelect() { return battletest::screenName(fixture) == "XuanGuanLayer"; }
    static std::string shownCoins() {
        UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer;
        // With no bar in place the answer is an empty string, so a comparison fails instead of
        // following a null pointer.
        return bar ? bar->coinLabel->getString() : std::string();
    }
    static std::string shownDiamonds() {
        UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer;
        return bar ? bar->diamondLabel->getString() : std::string();
    }

    engine::test::Fixture fixture;
};

TEST_F(VictoryScreenTest, TheRewardByStarsIsStoredAtTheVictoryAndCountedOutOnTheBarAlsoWhenThePlayerLeaves) {
    // One star pays 80 coins, two pay 160 and three pay 280. Counts outside 1 to 3 are brought to
    // the nearer end: 0 is shown and paid as one star, 7 as three.
    struct Case {
        int stars;  // stars_now as the battle left it
        int shown;
        int reward;
        bool leaveAtUnlock;
    } cases[] = {{1, 1, 80, false},  {2, 2, 160, true}, {3, 3, 280, true},
                 {3, 3, 280, false}, {0, 1, 80, true},  {7, 3, 280, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stars << " stars, leave at unlock " << c.leaveAtUnlock);
        // Marks the three-star reward of level 4 as already paid; otherwise the three-star rows
        // would open its popup and hold up the count.
        writeStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, 4), "1");
        engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 1000);
        // Set again in each row, because the count of the row before has switched it off.
        isInLevel = true;
        fixture.clearLogs();
        NewShengLiLayer* victory = win(4, c.stars);
        ASSERT_NE(victory, nullptr);
        EXPECT_EQ(coins(), 1000 + c.reward) << "stored with the level's result";
        EXPECT_EQ(shownCoins(), "1000") << "the bar counts them out";
        EXPECT_FALSE(victory->inputEnabled) << "off from the start";
        EXPECT_EQ(victory->coinRewardLabel->getString(), std::to_string(c.reward));
        // Both sides are booleans, so this fails when an odd count goes unlogged and also when a
        // normal one is logged.
        EXPECT_EQ(c.stars != c.shown, fixture.logged("stars won, shown as")) << "an odd count is logged";

        fixture.stepSeconds(0.1);
        // Pressed while the count has barely begun; the tap has to be lost, not kept for later.
        fixture.tap(kNextLevel);
        fixture.step(2);
        EXPECT_FALSE(onLevelSelect()) << "the buttons wait for the count";
        EXPECT_TRUE(isInLevel) << "the battle ends for the host only on the fifth tick";

        // The unlock comes at the end of the count, so the battle flag, the coins left to pay and
        // the label must all have run down by now.
        ASSERT_TRUE(settle(victory));
        EXPECT_FALSE(isInLevel);
        EXPECT_EQ(victory->coinsToPay, 0);
        EXPECT_EQ(victory->coinRewardLabel->getString(), "0");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(victory->starSprites[i]->getOpacity(), i < c.shown ? 255 : 0) << "star " << i + 1;
        EXPECT_EQ(fixture.findByType<NewShengLiSanXingJiangLiLayer>(), nullptr) << "the reward was paid before";
        // Leaving here tests the gap between unlock and landing. With two stars the bar does not
        // yet read 1160, but the bar on the level select must, since the store has held that sum
        // since the victory.
        if (c.leaveAtUnlock) {
            EXPECT_NE(shownCoins(), std::to_string(1000 + c.reward)) << "the last coins are still flying";
            fixture.tap(kNextLevel);
            fixture.step(2);
            ASSERT_TRUE(onLevelSelect());
        } else {
            // Staying on the screen gives the last coins time to land, so both ways out meet the
            // same checks below.
            fixture.stepSeconds(2);
        }
        EXPECT_EQ(coins(), 1000 + c.reward);
        EXPECT_EQ(shownCoins(), std::to_string(1000 + c.reward));
        // Two more seconds would bring out a payment that kept running after the count.
        fixture.stepSeconds(2);
        EXPECT_EQ(coins(), 1000 + c.reward) << "nothing more after the fifth tick";
        EXPECT_EQ(MainMenu_music_type, 1);
    }
}

TEST_F(VictoryScreenTest, TheFirstThreeStarWinStoresItsWholeRewardAtThePressAndShowsItOnLandingOnce) {
    // Starts without keys, so the badge is hidden at first and the reward's single key makes it
    // appear.
    writeStore(SavedKeys::Game_YaoShi, "0");
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 500);
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_ZuanShiNum, 7);
    // No paid flag is written for level 6, so this three-star win is due its reward. Coins go from
    // 500 to 780 at the victory and to 980 at the press; diamonds go from 7 to 17.
    NewShengLiLayer* victory = win(6, 3);
    EXPECT_FALSE(victory->keyBadge->isVisible()) << "no keys owned yet";

    NewShengLiSanXingJiangLiLayer* reward = nullptr;
    ASSERT_TRUE(fixture.stepUntil(
        [&] { return (reward = fixture.findByType<NewShengLiSanXingJiangLiLayer>()) != nullptr; }, 120));
    // Lets the popup finish opening, so that the tap finds its button in place.
    fixture.stepSeconds(0.7);
    EXPECT_EQ(victory->coinsToPay, 280) << "the count waits for the reward";
    EXPECT_EQ(coins(), 500 + 280) << "the victory's coins are stored";
    fixture.tap(kCollect);
    // Read straight after the press: key, flag, coins and diamonds must be stored before anything
    // has flown to the bar.
    EXPECT_EQ(readStore(SavedKeys::Game_YaoShi), "1");
    EXPECT_EQ(readStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, 6)), "1");
    EXPECT_EQ(coins(), 500 + 280 + 200);
    EXPECT_EQ(diamonds(), 7 + 10);
    fixture.step(3);
    // The bar still has the old totals three steps after the press, as it changes on landing.
    EXPECT_EQ(shownCoins(), "500");
    EXPECT_EQ(shownDiamonds(), "7");
    fixture.tap(kCollect);
    EXPECT_EQ(readStore(SavedKeys::Game_YaoShi), "1") << "a second press does nothing";

    ASSERT_TRUE(settle(victory));
    EXPECT_EQ(fixture.findByType<NewShengLiSanXingJiangLiLayer>(), nullptr) << "the popup has handed over";
    EXPECT_TRUE(victory->keyBadge->isVisible());
    EXPECT_EQ(victory->keyBadgeLabel->getString(), "1");
    // The reward's coins have landed, the victory's are being counted.
    EXPECT_GE(std::stoi(shownCoins()), 700);
    // 500 + 200 = 700 is the bar with the reward landed, and 980 is the final sum, so a value
    // between them shows a victory count still under way.
    EXPECT_LT(std::stoi(shownCoins()), 980);
    EXPECT_EQ(shownDiamonds(), "17");
    fixture.stepSeconds(2);
    EXPECT_EQ(coins(), 500 + 200 + 280);
    EXPECT_EQ(diamonds(), 7 + 10);
    EXPECT_EQ(shownCoins(), "980");

    // The same level won again with three stars: no reward any more.
    NewShengLiLayer* again = win(6, 3);
    // Settling needs no press on a popup this time, because the first win has set the paid flag
    // for level 6.
    ASSERT_TRUE(settle(again));
    EXPECT_EQ(fixture.findByType<NewShengLiSanXingJiangLiLayer>(), nullptr);
    EXPECT_EQ(readStore(SavedKeys::Game_YaoShi), "1");
}

TEST_F(VictoryScreenTest, TheTutorialVictoryPaysItsKeyAndLeadsOnOnlyThroughTheOverlay) {
    // Makes the reward due, so the tutorial victory goes through the same popup as a normal level.
    writeStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, kTutorialLevel), "0");
    engine::Recorder::instance().clear();
    NewShengLiLayer* victory = win(kTutorialLevel, 3);
    const std::vector<std::string> host = battletest::eventDetails(fixture, "host");
    // The 2 is not the star count: this win has three stars, and the two-star win of level 12
    // reports a 2 as well.
    EXPECT_NE(std::find(host.begin(), host.end(), "UmengLevel(0, 2)"), host.end());

    NewShengLiSanXingJiangLiLayer* reward = nullptr;
    ASSERT_TRUE(fixture.stepUntil(
        [&] { return (reward = fixture.findByType<NewShengLiSanXingJiangLiLayer>()) != nullptr; }, 120));
    fixture.stepSeconds(0.7);
    fixture.tap(kCollect);
    EXPECT_EQ(readStore(SavedKeys::Game_YaoShi), "1") << "the key for the tutorial's first building";
    EXPECT_EQ(readStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, kTutorialLevel)), "1");

    // A fixed wait takes the place of settle(), which would time out here because input is never
    // switched on.
    fixture.stepSeconds(4);
    EXPECT_FALSE(victory->inputEnabled) << "the buttons stay off";
    // Looked up below the victory screen: this overlay belongs to the screen, while the one of
    // level 1 hangs on the running scene.
    JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(victory);
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getLocalZOrder(), 999999);
    fixture.tap(kNextLevel);
    UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer;
    ASSERT_NE(bar, nullptr);
    // Calls the handler directly, past the overlay that would catch a tap, so the way back has to
    // be refused by the code behind the button.
    bar->menuSpriteCallback(bar->backItem);
    fixture.step(2);
    EXPECT_EQ(battletest::screenName(fixture), "NewShengLiLayer");
    // Fetched again, since the first list was copied right after the win and does not grow with
    // later calls.
    const std::vector<std::string> calls = battletest::eventDetails(fixture, "host");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "GuangGaoTanChu_ChaPing(2)"), calls.end());
}

TEST_F(VictoryScreenTest, LevelOneOpensTheEnvelopeStepOnlyAtItsTutorialStep) {
    // Step 5 opens the overlay and moves the stored step on to 6. Its neighbour 4 and the later 7
    // open nothing and stay as they are.
    struct Case {
        const char* step;
        bool overlay;
        const char* after;
    } cases[] = {{"5", true, "6"}, {"7", false, "7"}, {"4", false, "4"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        writeStore(SavedKeys::GameZhiYin, c.step);
        // Keeps the reward popup out of the way, so an overlay that appears comes from the
        // tutorial step alone.
        writeStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, 1), "1");
        NewShengLiLayer* victory = win(1, 2);
        ASSERT_TRUE(settle(victory));
        JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>();
        EXPECT_EQ(overlay != nullptr, c.overlay);
        if (overlay) {
            EXPECT_EQ(overlay->getParent(), fixture.runningScene()) << "on the running scene";
        }
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), c.after);
    }
}

TEST_F(VictoryScreenTest, TheEnvelopesOfTheBattleFlyToTheirButtonAndTheBannerLowersThePanel) {
    struct Case {
        int envelopes;
        bool banner;
    } cases[] = {{0, false}, {3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.envelopes);
        Global::getInstance()->bannerAdsEnabled = c.banner;
        currentHongBaoNum = c.envelopes;
        // Written before win(), which saves the battle's envelopes with the result: 5 owned and 3
        // won make 8 on the badge at the end.
        writeStore(SavedKeys::Game_HongBaoNum, "5");
        NewShengLiLayer* victory = win(8, 1);
        EXPECT_EQ(victory->battleEnvelopeLabel->getString(), std::to_string(c.envelopes));
        // The banner puts the panel 45 units lower, at 292 instead of 337. Checked before the
        // count starts shaking it.
        EXPECT_EQ(victory->resultPanel->getPosition(), c.banner ? engine::Vec2(228, 292) : engine::Vec2(228, 337));
        ASSERT_TRUE(settle(victory));
        EXPECT_EQ(victory->resultPanel->getPosition(), victory->panelHome) << "the shakes end at home";
        EXPECT_EQ(victory->battleEnvelopeLabel->getString(), "0");
        EXPECT_EQ(victory->redEnvelopeBadgeLabel->getString(), std::to_string(5 + c.envelopes));
    }
}

TEST_F(VictoryScreenTest, TheScreenReleasesTheBattleFilesInLoadOrderAndReportsTheWin) {
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    // The history keeps growing over the life of the manager, so its length now marks where the
    // removals of this win begin.
    const size_t before = manager->getRemoveHistory().size();
    engine::Recorder::instance().clear();
    win(12, 2);
    const std::vector<std::string> removed(manager->getRemoveHistory().begin() + before,
                                           manager->getRemoveHistory().end());
    // Pins the length by itself; the comparison below would still pass if the list and the
    // removals shrank together.
    EXPECT_EQ(removed.size(), 67u);
    // Comparing vectors checks the order as well as the names.
    EXPECT_EQ(removed, LoadingResourceLists::battleArmatureExports());
    const std::vector<std::string> host = battletest::eventDetails(fixture, "host");
    EXPECT_NE(std::find(host.begin(), host.end(), "UmengLevel(12, 2)"), host.end());
}

}  // namespace
