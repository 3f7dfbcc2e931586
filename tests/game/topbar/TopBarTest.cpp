// The top bar: its slide-in and resting place, the counters that follow the
// preferences every frame, the tick it carries only on some hosts, the flying
// currency icons that show a granted amount as they land (and write nothing),
// the light sweep, and the back button by host screen.
#include <gtest/gtest.h>

#include <string>

#include "ClippLight.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/rewards/NewHongBaoLayer.h"
#include "menus/rewards/NewJianZaoLayer.h"
#include "menus/title/DaoJiShiPackLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "storage/UserDefault.h"

namespace {

// Sets up a running scene for a top bar and gives the tests their common tools. A test picks the
// host screen with addBar, lets simulated time pass through the fixture, and then reads the bar's
// labels, the stored preferences, the recorded sounds and the globals that a back press writes.
// Bar, host screens and tests share state through Global and the screen globals, so these are
// reset on both sides of each test.
class TopBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        // Without the banner the bar comes to rest at y 0. The tests that tap the back button at
        // (35, 762) use that position.
        Global::getInstance()->bannerAdsEnabled = false;
        fixture.runScene();
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    UpTiaoLayer* addBar(int host) {
        // The bar takes its host from this global and not from an argument, so it has to be set
        // before create().
        up_tiao_type = host;
        UpTiaoLayer* bar = UpTiaoLayer::create();
        fixture.runningScene()->addChild(bar, 88);
        return bar;
    }
    // Counts since the recorder was last cleared, and matches the whole text, so a looping play of
    // the same file would not count. Tests that go through several hosts take the count before the
    // press and compare the difference.
    int soundsPlaying(const std::string& file) const {
        int n = 0;
        for (const auto& e : fixture.events("sound"))
            if (e.details == "effect play " + file) ++n;
        return n;
    }
    // Reads the store itself, so that a test can tell a change of the stored amount from a change
    // of the number shown.
    static int prefs(const char* key) { return engine::UserDefault::getInstance()->getIntegerForKey(key); }
    engine::test::Fixture fixture;
};

TEST_F(TopBarTest, SlidesInAndRestsHigherOrLowerByTheBannerSwitch) {
    for (bool banner : {false, true}) {
        SCOPED_TRACE(banner ? "banner adverts" : "no banner");
        Global::getInstance()->bannerAdsEnabled = banner;
        UpTiaoLayer* bar = addBar(1);
        EXPECT_EQ(Global::getInstance()->upTiaoLayer, bar);
        // No frame has run yet, so this is the starting place, 160 above the resting place without
        // a banner.
        EXPECT_EQ(bar->getPosition(), engine::Vec2(0, 160));
        fixture.stepSeconds(1.0);
        EXPECT_EQ(bar->getPosition(), engine::Vec2(0, banner ? -64.0f : 0.0f));
        // Both cases use the same scene, so the first bar has to go before the second is added.
        bar->removeFromParent();
    }
}

TEST_F(TopBarTest, CountersFollowThePreferencesEveryFrame) {
    engine::UserDefault::getInstance()->setIntegerForKey("Game_JinBiNum", 1234);
    engine::UserDefault::getInstance()->setIntegerForKey("Game_ZuanShiNum", 7);
    UpTiaoLayer* bar = addBar(8);
    // The labels are already right before the first frame. The later change to 5 needs one step to
    // show.
    EXPECT_EQ(bar->coinLabel->getString(), "1234");
    EXPECT_EQ(bar->diamondLabel->getString(), "7") << "no leading zero";
    engine::UserDefault::getInstance()->setIntegerForKey("Game_JinBiNum", 5);
    fixture.step();
    EXPECT_EQ(bar->coinLabel->getString(), "5");
    EXPECT_EQ(bar->shownCoins, 5);
}

TEST_F(TopBarTest, OnlyTheStaminaScreensCarryTheTick) {
    const struct {
        int host;
        bool tick;
    } cases[] = {{1, true}, {8, true}, {9, true}, {12, true}, {13, true}, {15, false}, {16, false}, {17, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE("host " + std::to_string(c.host));
        Global* g = Global::getInstance();
        g->staminaMinutes = 3;
        g->staminaSeconds = 30;
        UpTiaoLayer* bar = addBar(c.host);
        EXPECT_EQ(fixture.findByType<DaoJiShiPackLayer>(bar) != nullptr, c.tick);
        // Two ticks take 3:30 to 3:28. The extra 0.05 s puts the check clearly past the second
        // tick and far from the third.
        fixture.stepSeconds(2.05);
        EXPECT_EQ(g->staminaSeconds, c.tick ? 28 : 30);
        // The tick is found under the bar and goes with it. If it stayed, the next host's
        // countdown would be moved by two ticks at once.
        bar->removeFromParent();
    }
}

TEST_F(TopBarTest, FlyingIconsShowWhatIsHeldBackAsTheyLandAndWriteNothing) {
    // A reward of 25 coins and 3 diamonds, granted before its icons fly.
    engine::UserDefault::getInstance()->setIntegerForKey("Game_JinBiNum", 125);
    engine::UserDefault::getInstance()->setIntegerForKey("Game_ZuanShiNum", 3);
    UpTiaoLayer* bar = addBar(17);
    // Type 1 is coins and 2 is diamonds. The counter shows the store less what is held back: 125 -
    // 25 = 100 coins and 3 - 3 = 0 diamonds.
    bar->holdBack(1, 25);
    bar->holdBack(2, 3);
    fixture.step();
    EXPECT_EQ(bar->coinLabel->getString(), "100") << "the count before the reward";
    EXPECT_EQ(bar->diamondLabel->getString(), "0");
    // This icon carries 10 and the next one 15, together the 25 held back. Each landing gives its
    // own share free.
    bar->Create_CaiFu(1, engine::Vec2(145, 260), engine::Vec2(125, 767), 1, 1, 10, 0, 0);
    fixture.stepSeconds(0.1);
    bar->Create_CaiFu(1, engine::Vec2(145, 260), engine::Vec2(125, 767), 1, 1, 15, 0, 0);
    fixture.stepSeconds(0.5);
    EXPECT_EQ(bar->coinLabel->getString(), "100") << "nothing shows before the icon lands";
    EXPECT_EQ(bar->heldBack(1), 25);
    // Someone else pays meanwhile: the counter follows the store at once.
    engine::UserDefault::getInstance()->setIntegerForKey("Game_JinBiNum", 225);
    fixture.stepSeconds(1.0);
    EXPECT_EQ(bar->heldBack(1), 0);
    // With nothing held back the counter equals the store. Had the icons added their 25 to the
    // store, it would read 250.
    EXPECT_EQ(bar->coinLabel->getString(), "225");
    EXPECT_EQ(prefs("Game_JinBiNum"), 225) << "the icons wrote nothing";
    // Two icons flew, and each plays jinbi1 and jinbi2 once.
    EXPECT_EQ(soundsPlaying("MainUI/sound/jinbi1.mp3"), 2);
    EXPECT_EQ(soundsPlaying("MainUI/sound/jinbi2.mp3"), 2);
    fixture.stepSeconds(0.5);
    // The flying icons are the bar's children at z-order 999, so none may be left there.
    for (engine::Node* child : bar->getChildren())
        EXPECT_NE(child->getLocalZOrder(), 999) << "the icons are gone once they faded";

    bar->Create_CaiFu(2, engine::Vec2(240, 400), engine::Vec2(308, 768), 0.83f, 0.83f, 3, 29, 0);
    fixture.stepSeconds(1.5);
    EXPECT_EQ(bar->diamondLabel->getString(), "3");
    EXPECT_EQ(prefs("Game_ZuanShiNum"), 3);
    EXPECT_EQ(soundsPlaying("MainUI/sound/zuanshi1.mp3"), 1);
    EXPECT_EQ(soundsPlaying("MainUI/sound/zuanshi2.mp3"), 1);
    // An icon with nothing held back shows nothing more.
    bar->Create_CaiFu(1, engine::Vec2(145, 260), engine::Vec2(125, 767), 1, 1, 10, 0, 0);
    fixture.stepSeconds(1.5);
    // The held amount stops at 0. If this icon took it to -10, the counter would show 225 + 10 =
    // 235.
    EXPECT_EQ(bar->coinLabel->getString(), "225");
    EXPECT_EQ(prefs("Game_JinBiNum"), 225);
}

TEST_F(TopBarTest, AnIconThatGoesWithItsSceneWritesNothingAndTheNextBarShowsTheStore) {
    engine::UserDefault::getInstance()->setIntegerForKey("Game_JinBiNum", 10);
    engine::UserDefault::getInstance()->setIntegerForKey("Game_ZuanShiNum", 7);
    UpTiaoLayer* bar = addBar(17);
    bar->holdBack(1, 10);
    bar->holdBack(2, 3);
    bar->Create_CaiFu(1, engine::Vec2(145, 260), engine::Vec2(125, 767), 1, 1, 10, 0, 0);
    bar->Create_CaiFu(2, engine::Vec2(145, 260), engine::Vec2(308, 768), 1, 1, 3, 0, 0);
    // The icons are still in flight: in the test above nothing had landed after 0.5 s.
    fixture.stepSeconds(0.3);
    // The screen is left at once: no sound of arrival plays on the next
    // screen, and the store keeps what was granted.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    // Longer than a whole flight, so an arrival that outlived its scene would have been heard by
    // now.
    fixture.stepSeconds(2.0);
    EXPECT_EQ(soundsPlaying("MainUI/sound/jinbi2.mp3"), 0);
    EXPECT_EQ(Global::getInstance()->upTiaoLayer, nullptr);
    engine::AutoreleasePool::instance().drain();
    EXPECT_EQ(prefs("Game_JinBiNum"), 10);
    EXPECT_EQ(prefs("Game_ZuanShiNum"), 7);
    UpTiaoLayer* next = addBar(8);
    // What is held back belongs to a bar and ends with it. Carried over, it would make this bar
    // show 0 coins and 4 diamonds.
    EXPECT_EQ(next->coinLabel->getString(), "10");
    EXPECT_EQ(next->diamondLabel->getString(), "7");
}

TEST_F(TopBarTest, TheNewBarKeepsTheSlotWhenTheOldOneGoes) {
    UpTiaoLayer* oldBar = addBar(8);
    UpTiaoLayer* newBar = addBar(8);
    // The old bar goes after the new one has taken Global's slot, so it may clear the slot only
    // while the slot still points to itself.
    oldBar->removeFromParent();
    fixture.step();
    EXPECT_EQ(Global::getInstance()->upTiaoLayer, newBar);
}

TEST_F(TopBarTest, TheLightSweepStaysOnTheIconWhereverTheBarRests) {
    Global::getInstance()->bannerAdsEnabled = true;
    UpTiaoLayer* bar = addBar(8);
    // Past the slide-in, but before the pass at 5 s. With the 0.45 s that follow, the time is 5.25
    // s, just after the sweep starts at 5.2 s.
    fixture.stepSeconds(4.8);
    ASSERT_EQ(bar->getPosition(), engine::Vec2(0, -64));
    // The periodic pass at 5 s: its coin sweep starts 0.2 s in.
    fixture.stepSeconds(0.45);
    ClippLight* light = fixture.findByType<ClippLight>(bar);
    ASSERT_NE(light, nullptr);
    // As a child of the bar the light shares the icon's coordinates and moves with it, so equal
    // positions hold at a resting height of -64 as well as at 0.
    EXPECT_EQ(light->getParent(), bar);
    EXPECT_EQ(light->getPosition(), bar->coinIcon->getPosition());
}

TEST_F(TopBarTest, BackLeadsByTheHostScreen) {
    // The last two columns are the globals the press should leave behind; -1 is the value set
    // before the press, so it means untouched. Host 17 appears twice because the level decides: 99
    // leads to the title, 5 to the level select.
    const struct {
        int host;
        int level;
        const char* screen;  // type of the next scene's layer, or null to stay
        int xuanGuanType;
        int music;
    } cases[] = {
        {17, 99, "title", -1, 1},      {17, 5, "level select", 0, 1}, {15, 1, "level select", 0, 0},
        {16, 1, "level select", 1, 1}, {1, 1, nullptr, -1, -1},       {9, 1, nullptr, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("host " + std::to_string(c.host) + " level " + std::to_string(c.level));
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        // A replaced scene takes over on a following frame. Without this step the screens and the
        // bar would be added to the old one.
        fixture.step();
        // The screens that lead on by themselves are there, taking input.
        if (c.host == 15) {
            NewHongBaoLayer* envelopes = NewHongBaoLayer::create();
            ASSERT_NE(envelopes, nullptr);
            fixture.runningScene()->addChild(envelopes);
            envelopes->inputEnabled = true;
        } else if (c.host == 16) {
            NewJianZaoLayer* building = NewJianZaoLayer::create();
            ASSERT_NE(building, nullptr);
            fixture.runningScene()->addChild(building);
            building->inputEnabled = true;
        } else if (c.host == 17) {
            NewShengLiLayer* victory = NewShengLiLayer::create();
            ASSERT_NE(victory, nullptr);
            fixture.runningScene()->addChild(victory);
            victory->inputEnabled = true;
        }
        Game_GuanKa = c.level;
        XuanGuan_Type = -1;
        MainMenu_music_type = -1;
        UpTiaoLayer* bar = addBar(c.host);
        fixture.stepSeconds(1.0);
        // Switched on again after the wait, so that nothing the screen did to its flag during that
        // second decides the result. The bar's press is meant to find the screen open for input.
        if (c.host == 15) Global::getInstance()->newHongBaoLayer->inputEnabled = true;
        if (c.host == 16) Global::getInstance()->newJianZaoLayer->inputEnabled = true;
        if (c.host == 17) Global::getInstance()->newShengLiLayer->inputEnabled = true;
        // The recorder keeps the sounds of the earlier cases, so the press is measured as a
        // difference of one.
        const int backSounds = soundsPlaying("MainUI/sound/logo3.ogg");
        fixture.tap(engine::Vec2(35, 762));
        fixture.step(2);
        EXPECT_EQ(soundsPlaying("MainUI/sound/logo3.ogg"), backSounds + 1);
        EXPECT_EQ(XuanGuan_Type, c.xuanGuanType);
        EXPECT_EQ(MainMenu_music_type, c.music);
        engine::Scene* now = fixture.runningScene();
        if (!c.screen) {
            // The press changed no scene: the bar is still a child of the one running.
            EXPECT_EQ(bar->getParent(), now) << "stays";
        } else if (std::string(c.screen) == "title") {
            EXPECT_NE(fixture.findByType<MainScene>(now), nullptr);
        } else {
            EXPECT_NE(fixture.findByType<XuanGuanLayer>(now), nullptr);
        }
    }
}

TEST_F(TopBarTest, BackWithTheHostScreenGoneStaysAndSaysSoOnce) {
    // Only the bar is added to the new scene, so no host in this list has its screen.
    for (const int host : {1, 8, 9, 12, 13, 15, 16, 17}) {
        SCOPED_TRACE("host " + std::to_string(host));
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        fixture.step();
        Game_GuanKa = 5;
        XuanGuan_Type = -1;
        MainMenu_music_type = -1;
        UpTiaoLayer* bar = addBar(host);
        fixture.stepSeconds(1.0);
        // Dropped so that the count below covers this host's two presses and not what was logged
        // while the bar was set up.
        fixture.clearLogs();
        const int backSounds = soundsPlaying("MainUI/sound/logo3.ogg");
        for (int press = 0; press < 2; ++press) {
            fixture.tap(engine::Vec2(35, 762));
            fixture.step(2);
        }
        EXPECT_EQ(soundsPlaying("MainUI/sound/logo3.ogg"), backSounds + 2);
        EXPECT_EQ(bar->getParent(), fixture.runningScene()) << "stays";
        EXPECT_EQ(XuanGuan_Type, -1);
        EXPECT_EQ(MainMenu_music_type, -1);
        int lines = 0;
        for (const std::string& line : fixture.logs()) lines += line.find("screen is gone") != std::string::npos;
        // Both presses make their sound, but the second one logs nothing. Every host has a new
        // bar, so the single line is expected again each time.
        EXPECT_EQ(lines, 1);
    }
}

TEST_F(TopBarTest, BackOnTheLevelSelectWaitsForItsInputNotForTheCloud) {
    XuanGuan_Type = 1;
    MainMenu_music_type = 0;
    engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
    fixture.step();
    XuanGuanLayer* levelSelect = fixture.findByType<XuanGuanLayer>();
    ASSERT_NE(levelSelect, nullptr);
    // Checks the premise: one frame after opening, the level select does not take input yet.
    ASSERT_FALSE(levelSelect->_getXuanGuanTouch());
    UpTiaoLayer* bar = addBar(8);
    fixture.clearLogs();
    // Called directly because the bar was added a moment ago and is still sliding in, so a tap at
    // the resting place could miss the button.
    bar->menuSpriteCallback(nullptr);
    EXPECT_FALSE(fixture.logged("UpTiaoLayer")) << "nothing but the sound during the first 0.2 s";
    EXPECT_EQ(soundsPlaying("MainUI/sound/logo3.ogg"), 1);
    EXPECT_EQ(fixture.findByType<XuanMurraLayer>(), nullptr);

    // 0.2 s on the level select takes input while its cloud still plays; the
    // press leads back to hero select, which then plays no new music and asks
    // for the interstitial.
    fixture.stepSeconds(0.25);
    ASSERT_TRUE(levelSelect->_getXuanGuanTouch());
    // The cloud must still be visible here, or the press below would not show that input alone is
    // what counts.
    ASSERT_TRUE(levelSelect->entryCloud->isVisible());
    FanHuiXuanMurra = 0;
    // Set to 1 so that the 0 expected below can only come from the press; FanHuiXuanMurra likewise
    // starts from the opposite value.
    MainMenu_music_type = 1;
    bar->menuSpriteCallback(nullptr);
    fixture.step();
    EXPECT_EQ(MainMenu_music_type, 0);
    EXPECT_EQ(FanHuiXuanMurra, 1);
    EXPECT_NE(fixture.findByType<XuanMurraLayer>(), nullptr);
    FanHuiXuanMurra = 0;
}

}  // namespace

namespace {

TEST_F(TopBarTest, BackOnTheVictoryScreenWaitsForItsInput) {
    NewShengLiLayer* victory = NewShengLiLayer::create();
    ASSERT_NE(victory, nullptr);
    fixture.runningScene()->addChild(victory);
    // The bar reaches the victory screen through this slot, so the test first makes sure that it
    // is filled.
    ASSERT_EQ(Global::getInstance()->newShengLiLayer, victory);
    Game_GuanKa = 5;
    MainMenu_music_type = 0;
    UpTiaoLayer* bar = addBar(17);
    // Input off stands for an open popup. The press must then leave both the music type and the
    // scene alone.
    victory->inputEnabled = false;
    bar->menuSpriteCallback(nullptr);
    fixture.step(2);
    EXPECT_EQ(MainMenu_music_type, 0);
    EXPECT_EQ(fixture.runningScene(), bar->getParent()) << "a popup of the victory screen is open";

    // Same bar and same press as before, with nothing but the flag changed, so the flag alone
    // accounts for the move to the level select.
    victory->inputEnabled = true;
    bar->menuSpriteCallback(nullptr);
    fixture.step(2);
    EXPECT_EQ(MainMenu_music_type, 1);
    EXPECT_NE(fixture.findByType<XuanGuanLayer>(), nullptr);
}

}  // namespace
