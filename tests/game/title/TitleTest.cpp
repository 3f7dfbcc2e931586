// The title menu, its about and story screens and the daily login reward on it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "StoreHelpers.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/GuanYuLayer.h"
#include "menus/title/JuQingLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/MeiRiLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "storage/UserDefault.h"

namespace {

using storetest::setStore;
using storetest::storeInt;

// Opens the title under a fixed date and a chosen last claim, then works its items by tap or
// direct callback and checks the saves, the host calls, the scenes and the globals. The date and
// streak written here decide whether the daily reward comes up; a claim dated today keeps it away,
// which the tests about other things rely on. They must be written before openTitle, since the
// title decides on the reward and the notice as it opens. Two tests begin on the about screen
// instead, and one of them goes on to the story.
void setLastClaim(int year, int month, int day, int streak) {
    setStore("yearMr", year);
    setStore("monthMr", month);
    setStore("dayMr", day);
    setStore("continue", streak);
}

class TitleTest : public ::testing::Test {
protected:
    // The toy notice and the adverts are off by default; the tests about them switch them on
    // before opening a title.
    void SetUp() override {
        screentest::resetToLaunch();
        Global::getInstance()->toyClaimShown = false;
        Global::getInstance()->bannerAdsEnabled = false;
        engine::Clock::setLocal(2026, 3, 10, 12, 0, 0);
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    MainScene* openTitle() {
        fixture.runScene(MainScene::createScene());
        // The reward holds the title from its first frame on.
        fixture.step(2);
        return fixture.findByType<MainScene>();
    }
    MeiRiLayer* reward() { return fixture.findByType<MeiRiLayer>(); }
    // The layer counts as open only when it has children, since it can be present with nothing to
    // show.
    bool rewardOpen() {
        MeiRiLayer* layer = reward();
        return layer && layer->getChildrenCount() > 0;
    }
    // Counts host events whose details contain the name anywhere. The fixture is new for each
    // test, so the count starts from 0 there.
    int hostCalls(const std::string& name) {
        int n = 0;
        for (const auto& e : fixture.events("host")) n += e.details.find(name) != std::string::npos;
        return n;
    }
    // Claims today's reward and closes the popup.
    void claimAndClose() {
        // A failed ASSERT leaves only this helper, so the caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop its own test as well.
        MeiRiLayer* layer = reward();
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->claimItem, nullptr);
        layer->menuSpriteCallback(layer->claimItem);
        // By the time closeShown is true the prize, the streak and the date have been saved, so
        // closing afterwards loses nothing.
        ASSERT_TRUE(fixture.stepUntil([layer] { return layer->closeShown; }, 120));
        layer->menuSpriteCallback(layer->closeItem);
        fixture.step();
    }
    engine::test::Fixture fixture;
};

TEST_F(TitleTest, TheRewardIsBuiltAfterTheTitleAndHoldsItUntilClaimedAndClosed) {
    MainScene* title = openTitle();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(Global::getInstance()->mainScene, title);
    ASSERT_TRUE(rewardOpen()) << "first launch: day 1 is offered";
    EXPECT_EQ(reward()->getParent(), title);
    EXPECT_EQ(reward()->getLocalZOrder(), 666);
    // The title is held in two ways, by its own touch flag and by its disabled items, and closing
    // the reward has to undo both.
    EXPECT_FALSE(title->touchEnabled);
    EXPECT_FALSE(title->startItem->isEnabled());

    // Buttons and Back key do nothing while the reward is open.
    title->menuCloseCallback(title->exitItem);
    fixture.pressBack();
    fixture.step();
    EXPECT_EQ(hostCalls("exitAppFunc"), 0);

    const int envelopes = storeInt("Game_HongBaoNum");
    MeiRiLayer* layer = reward();
    layer->menuSpriteCallback(layer->claimItem);
    // Checked before any step: the item is disabled within the callback itself, which leaves no
    // frame for a second claim.
    EXPECT_FALSE(layer->claimItem->isEnabled());
    fixture.step(30);
    EXPECT_EQ(storeInt("continue"), 0) << "nothing is recorded before the prize is granted";
    ASSERT_TRUE(fixture.stepUntil([layer] { return layer->closeShown; }, 120));
    EXPECT_EQ(storeInt("Game_HongBaoNum"), envelopes + 3);
    EXPECT_EQ(storeInt("continue"), 1);
    EXPECT_EQ(storeInt("yearMr"), 2026);
    EXPECT_EQ(storeInt("monthMr"), 3);
    EXPECT_EQ(storeInt("dayMr"), 10);

    layer->menuSpriteCallback(layer->closeItem);
    fixture.step();
    EXPECT_EQ(reward(), nullptr);
    EXPECT_TRUE(title->touchEnabled);
    EXPECT_TRUE(title->startItem->isEnabled());
    // The same key that did nothing above now reaches the host, so it was the open reward that
    // held it back.
    fixture.pressBack();
    fixture.step();
    EXPECT_EQ(hostCalls("exitAppFunc"), 1);
}

// Today is the second date; the last claim the first.
struct StreakCase {
    int lastYear, lastMonth, lastDay, streak;
    int year, month, day;
    bool popup;
    int offeredDay;  // the "continue" + 1 the popup offers (when shown)
    // In the table this is true just for a later day of the same month and year. A new month
    // brings the popup without the refill.
    bool staminaRefill;
};

TEST_F(TitleTest, TheCalendarRulesDecideThePopupTheStreakAndTheStaminaRefill) {
    const StreakCase cases[] = {
        {2026, 3, 10, 1, 2026, 3, 10, false, 0, false},  // claimed today
        {2026, 3, 10, 1, 2026, 3, 11, true, 2, true},    // next day
        {2026, 3, 10, 3, 2026, 3, 13, true, 1, true},    // a day missed: reset, still refilled
        {2026, 1, 31, 2, 2026, 3, 1, true, 3, false},    // the 1st of a later month
        {2026, 1, 30, 2, 2026, 2, 2, true, 1, false},    // 30 of a 31-day month is not its end
        {2026, 1, 31, 2, 2026, 2, 2, true, 3, false},
        {2024, 2, 28, 2, 2024, 3, 2, true, 3, false},    // 28 February ends the month in leap years too
        {2025, 12, 15, 4, 2026, 1, 20, true, 5, false},  // January of a later year
        {2025, 12, 15, 4, 2026, 2, 20, true, 1, false},
        {2026, 3, 10, 4, 2025, 6, 1, false, 0, false},   // clock set back a year
        {2026, 3, 10, 4, 2026, 2, 20, false, 0, false},  // an earlier month
        {2026, 3, 10, 4, 2026, 3, 9, false, 0, false},   // an earlier day
        {2026, 3, 10, 7, 2026, 3, 11, true, 7, true},    // day 7 repeats
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastYear << "-" << c.lastMonth << "-" << c.lastDay << " -> " << c.year
                                        << "-" << c.month << "-" << c.day);
        setLastClaim(c.lastYear, c.lastMonth, c.lastDay, c.streak);
        // A value other than the full 120, so that a refill and its absence can both be seen.
        setStore("GameTiLi", 7);
        engine::Clock::setLocal(c.year, c.month, c.day, 9, 0, 0);
        MainScene* title = openTitle();
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(rewardOpen(), c.popup);
        EXPECT_EQ(title->touchEnabled, !c.popup);
        if (c.popup) {
            // Reads the streak as the title has left it in the store, after any reset. A streak of
            // 2 offers day 3, while 7 offers day 7 again and not 8.
            EXPECT_EQ(MeiRiLayer::rewardDayAfter(storeInt("continue")), c.offeredDay);
        }
        EXPECT_EQ(storeInt("GameTiLi"), c.staminaRefill ? 120 : 7);
        // Leaves this title before the next row changes the date and the saves.
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        fixture.step();
    }
}

TEST_F(TitleTest, EachRewardDayGrantsItsPrizeAndLeavesTheRest) {
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    for (int day = 1; day <= 7; ++day) {
        SCOPED_TRACE(day);
        // A claim made yesterday with a streak of day - 1 makes the title offer exactly this day:
        // a streak of 3 offers day 4.
        setLastClaim(2026, 3, 9, day - 1);
        // The amounts are set again in each round, so a prize does not carry over into the next
        // check. Day 3 then adds 5000 coins to 1000, and day 5 adds 200 diamonds to 50.
        setStore("Game_HongBaoNum", 10);
        prefs->setIntegerForKey("Game_JinBiNum", 1000);
        prefs->setIntegerForKey("Game_ZuanShiNum", 50);
        prefs->setIntegerForKey("Game_DaZhao1Num", 1);
        // Put back to 0 each time, so that days 1 to 6 can be seen to leave it alone.
        prefs->setIntegerForKey("JieSuo6", 0);
        openTitle();
        ASSERT_NO_FATAL_FAILURE(claimAndClose());
        EXPECT_EQ(storeInt("continue"), day);
        EXPECT_EQ(storeInt("Game_HongBaoNum"), day == 1 ? 13 : 10);
        EXPECT_EQ(prefs->getIntegerForKey("Game_JinBiNum", 0), day == 3 ? 6000 : 1000);
        EXPECT_EQ(prefs->getIntegerForKey("Game_ZuanShiNum", 0), day == 4 ? 150 : day == 5 ? 250 : 50);
        EXPECT_EQ(prefs->getIntegerForKey("Game_DaZhao1Num", 0), day == 7 ? 6 : 1);
        EXPECT_EQ(prefs->getIntegerForKey("JieSuo6", 0), day == 7 ? 1 : 0);
        // Checked on its own day only: the key is not put back, so it would still be set in the
        // later rounds.
        if (day == 2) {
            EXPECT_EQ(prefs->getIntegerForKey("JieSuo2", 0), 1);
        }
        if (day == 6) {
            EXPECT_EQ(storeInt("CW_JieSuo2"), 1);
        }
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        fixture.step();
    }
}

TEST_F(TitleTest, EveryThirdLogoTapOpensThePartnerPageAndANewTitleStartsAgain) {
    setLastClaim(2026, 3, 10, 1);  // no reward today
    MainScene* title = openTitle();
    ASSERT_TRUE(title->touchEnabled);
    // Six taps reach the host twice, at the third and at the sixth.
    for (int i = 0; i < 6; ++i) title->menuCloseCallback(title->logoTapItem);
    EXPECT_EQ(hostCalls("VastelLoGo"), 2);
    // A seventh tap leaves the count partway, so the 0 on the new title cannot be a count that had
    // just come round.
    title->menuCloseCallback(title->logoTapItem);
    title = openTitle();
    EXPECT_EQ(title->logoTapCount, 0);
}

TEST_F(TitleTest, TheHostSwitchesShapeTheScreen) {
    setLastClaim(2026, 3, 10, 1);
    // The buttons' switches as a fresh launch has them: both host buttons show.
    MainScene* title = openTitle();
    EXPECT_TRUE(title->moreGameItem->isVisible());
    EXPECT_TRUE(title->moreGameItem->isEnabled());
    // This item is hidden by its scale and the more-games item by its visibility, so the two need
    // different checks.
    EXPECT_EQ(title->complaintItem->getScale(), 1);
    EXPECT_EQ(title->complaintAnimation->getScale(), 1);

    Global* g = Global::getInstance();
    g->moreGameShown = false;
    g->customerServiceShown = false;
    g->bannerAdsEnabled = true;
    // The switches are set before a new title is opened, since the check is on how the screen is
    // built.
    title = openTitle();
    EXPECT_FALSE(title->moreGameItem->isVisible());
    EXPECT_FALSE(title->moreGameItem->isEnabled());
    EXPECT_EQ(title->complaintItem->getScale(), 0);
    EXPECT_EQ(title->complaintAnimation->getScale(), 0);
    EXPECT_FLOAT_EQ(title->exitItem->getParent()->getPositionY(), 698);
    EXPECT_FLOAT_EQ(title->settingsPanel->getPositionY(), 700);
    // A tap on the (lowered) settings button.
    fixture.tap(engine::Vec2(445, 698));
    fixture.step();
    EXPECT_EQ(title->complaintAnimation->getScale(), 0) << "touch end leaves the absent animation alone";
    // With no more-games button a tap there starts the game.
    MainMenu_music_type = 0;
    // Any value other than 0 would do; the 0 expected below must then have been written by the
    // tap.
    FanHuiXuanMurra = 5;
    fixture.tap(engine::Vec2(440, 130));
    fixture.step();
    EXPECT_EQ(MainMenu_music_type, 1);
    EXPECT_EQ(FanHuiXuanMurra, 0);
    EXPECT_EQ(hostCalls("DaTing"), 0);
    EXPECT_NE(fixture.findByType<XuanMurraLayer>(), nullptr);
}

TEST_F(TitleTest, TheToyNoticeIsChosenByTheSecondDayKeyShownOverTheRewardAndOncePerDay) {
    setLastClaim(2026, 3, 9, 1);  // the reward is due today as well
    // The notice needs this key at 1; the end of the test sets it to 0 and expects no notice.
    setStore("GameZhiYin", 1);
    Global::getInstance()->toyClaimShown = true;
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    const struct {
        int secondDay;
        int type;
    } cases[] = {{0, 2}, {1, 3}};
    for (const auto& c : cases) {
        // Showing the notice sets this key to 1, which would keep the second row's notice away if
        // it were not cleared.
        prefs->setIntegerForKey("WanJuLingMei", 0);
        prefs->setIntegerForKey("diertian", c.secondDay);
        // Neither row expects 0, so the type checked below has to come from the new title.
        GongGao_type = 0;
        MainScene* title = openTitle();
        EXPECT_EQ(GongGao_type, c.type);
        GongGaoLayer* notice = fixture.findByType<GongGaoLayer>();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->getParent(), title);
        EXPECT_EQ(notice->getLocalZOrder(), 888);
        ASSERT_TRUE(rewardOpen());
        EXPECT_GT(notice->getLocalZOrder(), reward()->getLocalZOrder());
        EXPECT_EQ(prefs->getIntegerForKey("WanJuLingMei", 0), 1);
    }
    // Seen today: the next title shows none; nor does one before the tutorial is done.
    openTitle();
    EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr);
    prefs->setIntegerForKey("WanJuLingMei", 0);
    setStore("GameZhiYin", 0);
    openTitle();
    EXPECT_EQ(fixture.findByType<GongGaoLayer>(), nullptr);
    // With no notice shown the key must stay at 0, so that the day's notice is not used up.
    EXPECT_EQ(prefs->getIntegerForKey("WanJuLingMei", 0), 0);
}

TEST_F(TitleTest, TheMusicSwitchAndTheSettingsPanelKeepTheirStateAcrossVisits) {
    setLastClaim(2026, 3, 10, 1);
    MainScene* title = openTitle();
    title->menuCloseCallback(title->settingsItem);
    EXPECT_TRUE(SheZhi_visbale);
    title->menuCloseCallback(title->musicItem);
    // One press turns off the flag as well as both switches in Global, for music and for sound
    // effects.
    EXPECT_FALSE(ShengYin);
    EXPECT_FALSE(Global::getInstance()->getIsMusicOpen());
    EXPECT_FALSE(Global::getInstance()->getIsSoubdEffectOpen());

    title->menuCloseCallback(title->aboutItem);
    fixture.step(2);
    ASSERT_NE(fixture.findByType<GuanYuLayer>(), nullptr);
    // A corner with no button of its own is enough: a touch on the about screen leads back to the
    // title.
    fixture.tap(engine::Vec2(10, 10));
    fixture.step(2);
    title = fixture.findByType<MainScene>();
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(MainMenu_music_type, 0) << "the about screen leaves the title music as it is";
    // This is a new title, so the open panel has to come from the remembered state and not from
    // the old one.
    EXPECT_FLOAT_EQ(title->settingsPanel->getScaleX(), 1);
}

TEST_F(TitleTest, TwoButtonsLiftedInOneFrameLeaveOnceByTheFirst) {
    // Finger 0 on the start area, finger 1 on the settings panel's about
    // button; the one lifted first decides where the title goes.
    for (const bool startFirst : {true, false}) {
        SCOPED_TRACE(startFirst ? "start lifted first" : "about lifted first");
        setLastClaim(2026, 3, 10, 1);
        MainMenu_music_type = 0;
        MainScene* title = openTitle();
        ASSERT_NE(title, nullptr);
        ASSERT_FALSE(rewardOpen());
        // The flag outlives the scene, so the panel may already be open in the second round;
        // pressing the item again would then close it.
        if (!SheZhi_visbale) title->menuCloseCallback(title->settingsItem);
        fixture.stepSeconds(0.5);
        const engine::Vec2 start(240, 300);
        // Taken after the wait, because the button moves with its panel while that opens.
        const engine::Vec2 about = title->aboutItem->convertToWorldSpaceAR(engine::Vec2(0, 0));
        // The log also holds the music of the first round, so only the events from this index on
        // are counted.
        const size_t musicBefore = fixture.events("music").size();
        fixture.touchDown(start, 0);
        fixture.touchDown(about, 1);
        fixture.step();
        // Both fingers are down before either is lifted, and no step comes between the lifts. The
        // second release therefore reaches a title that is already leaving.
        if (startFirst) {
            fixture.touchUp(start, 0);
            fixture.touchUp(about, 1);
        } else {
            fixture.touchUp(about, 1);
            fixture.touchUp(start, 0);
        }
        fixture.step(3);
        EXPECT_EQ(fixture.findByType<XuanMurraLayer>() != nullptr, startFirst);
        EXPECT_EQ(fixture.findByType<GuanYuLayer>() != nullptr, !startFirst);
        EXPECT_EQ(fixture.findByType<MainScene>(), nullptr);
        int heroSelectMusic = 0;
        const auto music = fixture.events("music");
        for (size_t i = musicBefore; i < music.size(); ++i)
            heroSelectMusic += music[i].details.find("xuanrenMusic") != std::string::npos;
        EXPECT_EQ(heroSelectMusic, startFirst ? 1 : 0);
    }
}

TEST_F(TitleTest, TwoTouchesEndingInOneFrameOnTheAboutScreenBuildOneTitle) {
    setLastClaim(2026, 3, 10, 1);
    fixture.runScene(GuanYuLayer::createScene());
    fixture.step();
    fixture.touchDown(engine::Vec2(100, 100), 0);
    fixture.touchDown(engine::Vec2(300, 500), 1);
    // No step separates the two lifts, so the second comes before the first has had a frame to
    // change the scene.
    fixture.touchUp(engine::Vec2(100, 100), 0);
    fixture.touchUp(engine::Vec2(300, 500), 1);
    fixture.step(2);
    ASSERT_NE(fixture.findByType<MainScene>(), nullptr);
    int clicks = 0;
    for (const auto& e : fixture.events("sound")) clicks += e.details.find("logo2") != std::string::npos;
    EXPECT_EQ(clicks, 1) << "one click and one title for both touches";
}

TEST_F(TitleTest, TheCreditsLoopAndTheStoryEndsInOneTitle) {
    fixture.runScene(GuanYuLayer::createScene());
    GuanYuLayer* about = fixture.findByType<GuanYuLayer>();
    ASSERT_NE(about, nullptr);
    const float start = about->creditsSprite->getPositionY();
    fixture.step(10);
    // Ten steps move the credits up by about 13, or 1.3 a step; the tolerance allows for one step
    // more or less.
    EXPECT_NEAR(about->creditsSprite->getPositionY() - start, 13, 1.4);
    ASSERT_TRUE(fixture.stepUntil([about] { return about->creditsSprite->getPositionY() > 1490; }, 1800));
    // At 1.3 a step, 20 steps cover only 26, so a negative height within them can only come from
    // the jump back to the start.
    ASSERT_TRUE(fixture.stepUntil([about] { return about->creditsSprite->getPositionY() < 0; }, 20));
    // Exact only because the wait ends on the very step of the jump; one step later the credits
    // would already have moved up.
    EXPECT_FLOAT_EQ(about->creditsSprite->getPositionY(), -682);

    setLastClaim(2026, 3, 10, 1);
    fixture.runScene(JuQingLayer::createScene());
    fixture.step();
    JuQingLayer* story = fixture.findByType<JuQingLayer>();
    ASSERT_NE(story, nullptr);
    fixture.step(3);
    story->menuCloseCallback(story->skipItem);
    // Pressed again before any step, while the first change of scene is still pending; it must not
    // build a second title.
    story->menuCloseCallback(story->skipItem);
    fixture.step(2);
    EXPECT_EQ(fixture.findAllByType<MainScene>().size(), 1u);
    EXPECT_EQ(fixture.findByType<JuQingLayer>(), nullptr);

    // Played to its end, the story also builds exactly one title.
    fixture.runScene(JuQingLayer::createScene());
    fixture.step();
    ASSERT_NE(fixture.findByType<JuQingLayer>(), nullptr);
    // A limit of 7200 steps, two minutes at 60 steps a second, for the story to play to its end
    // untouched.
    ASSERT_TRUE(fixture.stepUntil([this] { return fixture.findByType<MainScene>() != nullptr; }, 60 * 120));
    // Gives a late second title time to appear before the count.
    fixture.step(5);
    EXPECT_EQ(fixture.findAllByType<MainScene>().size(), 1u);
}

}  // namespace
