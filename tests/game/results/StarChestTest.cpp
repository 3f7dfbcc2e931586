// The chapter star chests: the chests of 5, 10 and 15 stars given once each,
// one per press, of the chapter's fragment kind, with the not-enough-stars
// popup when nothing is due; the bar and the contents on show.
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "assets/Texture2D.h"
#include "menus/levelflow/XingJiDuiHuanLayer.h"
#include "menus/title/XingXingBuZuTiShiLayer.h"
#include "storage/UserDefault.h"

namespace {

using battletest::readStore;
using battletest::writeStore;

// Drives the star-chest popup through taps on a running scene and checks what it writes to the
// stores and what it shows. A test stores a chapter's best stars and claim flags, open() builds
// the popup on the shared host layer, tapClaim() presses its button, and the balances and the
// popup's own fields are then read back. Stars, flags and Game_ZhangJie are put in place before
// the popup is created. The last three tests cover the choice of the next stage, the choice of the
// chapter, and the closing.
int prefsInt(const char* key) {
    return engine::UserDefault::getInstance()->getIntegerForKey(key);
}

class StarChestTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        host = engine::Layer::create();
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(host);
        fixture.runScene(scene);
        fixture.step();
        // The starting balances are not zero, so a reward that overwrote a balance instead of
        // adding to it would show.
        engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 100);
        engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_ZuanShiNum, 5);
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    // The chapter's five levels with these best stars, the popup open on it.
    XingJiDuiHuanLayer* open(int chapter, const int (&stars)[5]) {
        // Levels are numbered through the chapters, five to each: chapter 3 with i = 0 gives (3 -
        // 1) * 5 + 0 + 1 = 11, so its stars go to levels 11 to 15.
        for (int i = 0; i < 5; ++i)
            writeStore(SavedKeys::formatKey(SavedKeys::XingUnlock, (chapter - 1) * 5 + i + 1),
                       std::to_string(stars[i]));
        // Has to come before create(), because the factory without an argument takes its chapter
        // from this global.
        Game_ZhangJie = chapter;
        XingJiDuiHuanLayer* popup = XingJiDuiHuanLayer::create();
        host->addChild(popup, 99999999);
        fixture.stepSeconds(0.7);
        return popup;
    }
    void tapClaim(XingJiDuiHuanLayer* popup) {
        // The item's position is relative to its parent, while a tap needs a point in world space.
        fixture.tap(popup->claimItem->getParent()->convertToWorldSpace(popup->claimItem->getPosition()));
        fixture.step();
    }
    int notEnoughPopups() const { return static_cast<int>(fixture.findAllByType<XingXingBuZuTiShiLayer>().size()); }
    // A hidden slot reads as "-", so one string comparison checks both whether the slot shows and
    // which picture it has.
    static std::string icon(XingJiDuiHuanLayer* popup, int slot) {
        return popup->rewardIcons[slot]->isVisible() ? popup->rewardIcons[slot]->getTexture()->getName() : "-";
    }

    engine::test::Fixture fixture;
    engine::Layer* host = nullptr;
};

TEST_F(StarChestTest, EachPressGivesTheNextChestDueOfTheChaptersKind) {
    // The rows add up from single chests: 5 stars give 5 fragments, 10 stars give 10 fragments and
    // 800 coins, 15 stars give 15 fragments, 1000 coins and 50 diamonds. Three presses at 15 stars
    // thus give 30, 1800 and 50. In the third row 12 stars pay the 10-star chest at the first
    // press, and the second press finds nothing due.
    struct Case {
        int chapter;
        int stars[5];
        bool claimedBefore[3];  // the 5-, 10- and 15-star chests
        int presses;
        int kind;
        int fragments;
        int coins;
        int diamonds;
        int notEnough;
        // Turns false in the rows where the 15-star chest has been given; a press with too few
        // stars leaves the button on.
        bool claimEnabled;
    } cases[] = {
        {1, {3, 3, 3, 3, 3}, {false, false, false}, 3, 1, 30, 1800, 50, 0, false},
        {1, {3, 3, 3, 3, 3}, {false, false, false}, 2, 1, 15, 800, 0, 0, true},
        {3, {3, 3, 3, 3, 0}, {true, false, false}, 2, 2, 10, 800, 0, 1, true},
        {2, {1, 1, 1, 1, 0}, {false, false, false}, 1, 1, 0, 0, 0, 1, true},
        {6, {1, 1, 1, 1, 1}, {false, false, false}, 2, 3, 5, 0, 0, 1, true},
        {4, {3, 3, 3, 3, 3}, {true, true, false}, 1, 2, 15, 1000, 50, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "chapter " << c.chapter << ", " << c.presses << " presses");
        const char* flags[3] = {SavedKeys::Xing5Num, SavedKeys::Xing10Num, SavedKeys::Xing15Num};
        // Writes the zeros as well as the ones: chapter 1 comes up twice, and its second row needs
        // the flags set by the first cleared.
        for (int i = 0; i < 3; ++i)
            writeStore(SavedKeys::formatKey(flags[i], c.chapter), c.claimedBefore[i] ? "1" : "0");
        engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 100);
        engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_ZuanShiNum, 5);
        // The key is built from the fragment kind, not the chapter: chapters 1 and 2 both pay into
        // kind 1.
        const std::string fragmentKey = SavedKeys::formatKey(SavedKeys::JiaoSeSuiPian, c.kind);
        writeStore(fragmentKey, "2");
        XingJiDuiHuanLayer* popup = open(c.chapter, c.stars);
        // Counted before the presses so that the check below sees just the popups this row has
        // opened.
        const int before = notEnoughPopups();
        for (int i = 0; i < c.presses; ++i) tapClaim(popup);
        EXPECT_EQ(readStore(fragmentKey), std::to_string(2 + c.fragments));
        EXPECT_EQ(prefsInt(SavedKeys::Game_JinBiNum), 100 + c.coins);
        EXPECT_EQ(prefsInt(SavedKeys::Game_ZuanShiNum), 5 + c.diamonds);
        EXPECT_EQ(notEnoughPopups() - before, c.notEnough);
        EXPECT_EQ(popup->claimItem->isEnabled(), c.claimEnabled);
        if (!c.claimEnabled) {
            auto* disabled = static_cast<engine::Sprite*>(popup->claimItem->getDisabledImage());
            EXPECT_EQ(disabled->getTexture()->getName(), "MainUI/XingJiJiangLi/lingqu_xxjianglylw.png");
        }
        // Takes this row's popup away, so the next row's taps meet its own popup alone.
        host->removeAllChildren();
    }
}

TEST_F(StarChestTest, TheBarAndTheContentsFollowTheChaptersStarsAndClaims) {
    // The bar shows the stars out of 15 as a whole percentage, rounded down: 4 stars are 26.67
    // percent and read 26. The contents are those of the chest next in line: with the 5-star chest
    // unclaimed just the middle slot is filled, once it is claimed the first slot joins it, and
    // chapter 7 shows nothing.
    struct Case {
        int chapter;
        int stars[5];
        const char* claimed5;
        float percent;
        const char* icons[3];
    } cases[] = {
        {1, {3, 3, 3, 0, 0}, "0", 60, {"-", "MainUI/XingJiJiangLi/xxjiangli_xx_01.png", "-"}},
        {3, {1, 1, 1, 1, 0}, "0", 26, {"-", "MainUI/XingJiJiangLi/xxjiangli_xx_02.png", "-"}},
        {5,
         {3, 3, 3, 3, 0},
         "1",
         80,
         {"MainUI/XingJiJiangLi/xxjiangli_xx_010.png", "MainUI/XingJiJiangLi/xxjiangli_xx_04.png", "-"}},
        {7, {3, 3, 3, 3, 3}, "0", 100, {"-", "-", "-"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chapter);
        writeStore(SavedKeys::formatKey(SavedKeys::Xing5Num, c.chapter), c.claimed5);
        XingJiDuiHuanLayer* popup = open(c.chapter, c.stars);
        EXPECT_FLOAT_EQ(popup->starBar->getPercentage(), c.percent);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(icon(popup, i), c.icons[i]) << "slot " << i + 1;
        host->removeAllChildren();
    }
}

TEST_F(StarChestTest, TheStageOfTheNextChest) {
    // An unclaimed 5-star chest comes first, even at 15 stars with the 10-star one claimed, and
    // below 5 stars the stage is 0. After it the stage is 2 until the 10-star chest is claimed and
    // at least 10 stars are held, so 9 stars with both claims still give 2.
    struct Case {
        int stars;
        bool claimed5;
        bool claimed10;
        int stage;
    } cases[] = {{4, false, false, 0}, {5, false, false, 1}, {15, false, true, 1}, {9, true, false, 2},
                 {10, true, false, 2}, {9, true, true, 2},   {10, true, true, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(XingJiDuiHuanLayer::nextChestStage(c.stars, c.claimed5, c.claimed10), c.stage) << c.stars;
    EXPECT_EQ(XingJiDuiHuanLayer::fragmentKind(2), 1);
    EXPECT_EQ(XingJiDuiHuanLayer::fragmentKind(3), 2);
    EXPECT_EQ(XingJiDuiHuanLayer::fragmentKind(6), 3);
    // Chapter 7 has no fragment kind, which agrees with its empty slots in the test of the
    // contents.
    EXPECT_EQ(XingJiDuiHuanLayer::fragmentKind(7), 0);
}

TEST_F(StarChestTest, ThePopupShowsTheChapterHandedOverOrGameZhangJieAndReadsABadOneAsChapterOne) {
    struct Case {
        int handed;  // 0: the plain factory
        int zhangJie;
        int shown;
        bool logged;
    } cases[] = {{0, 3, 3, false}, {4, 3, 4, false}, {0, 11, 1, true}, {12, 3, 1, true}, {-1, 3, 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "handed " << c.handed << ", Game_ZhangJie " << c.zhangJie);
        Game_ZhangJie = c.zhangJie;
        // Without this the message of the third row would still be found in the rows after it.
        fixture.clearLogs();
        // Zero picks the factory without an argument; -1 is not zero, so it is handed over and has
        // to be rejected by the popup itself.
        XingJiDuiHuanLayer* popup = c.handed ? XingJiDuiHuanLayer::create(c.handed) : XingJiDuiHuanLayer::create();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->chapter, c.shown);
        EXPECT_EQ(fixture.logged("shown as chapter 1"), c.logged);
        EXPECT_EQ(Game_ZhangJie, c.zhangJie) << "left as it was";
    }
}

TEST_F(StarChestTest, ClosingPopsThePanelOutAndRemovesThePopupOnce) {
    XingJiDuiHuanLayer* popup = open(1, {0, 0, 0, 0, 0});
    // Worked out before the first tap, since closing sets the panel moving and the second tap must
    // hit the same point.
    const engine::Vec2 close = popup->closeItem->getParent()->convertToWorldSpace(popup->closeItem->getPosition());
    fixture.tap(close);
    fixture.tap(close);
    fixture.stepSeconds(0.3);
    EXPECT_EQ(fixture.findByType<XingJiDuiHuanLayer>(), nullptr);
    // A second run of the closing would play the sound twice, so the count shows that the second
    // tap was ignored.
    EXPECT_EQ(battletest::countEvents(fixture, "sound", "effect play MainUI/sound/tankuang2.ogg"), 1);
}

}  // namespace
