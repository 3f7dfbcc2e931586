// Hero select: the strip of heroes and its slides, the buttons by unlock
// state, the hero purchases and their prices, the unlock-condition popup and
// the purchase confirmation, the way out by close code, and the top bar's
// back button on the screens hero select leads to. The banner adverts are
// off unless a test says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "StoreHelpers.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/ChongWuLayer.h"
#include "menus/progression/NewDanMuZanShiLayer.h"
#include "menus/progression/RenWuBuyTiShiLayer.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/progression/ShengXingLayer.h"
#include "menus/title/JieSuoTiShiLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/MeiRiLayer.h"
#include "menus/title/PX_TouSuScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/XuanMurraLayer.h"
#include "storage/UserDefault.h"

namespace {

using storetest::prefs;
using storetest::setPrefs;
using storetest::setStore;
using storetest::storeInt;

// Where the controls rest once the screen has come in (no banner).
const engine::Vec2 kStart(240, 78);
const engine::Vec2 kPrevArrow(30, 344);
const engine::Vec2 kNextArrow(450, 344);
const engine::Vec2 kLevelUp(131, 204);
const engine::Vec2 kBuy(240, 204);
// This button belongs to the top bar (UpTiaoLayer) and not to hero select, so one point serves on
// each screen that carries the bar.
const engine::Vec2 kBack(35, 762);

// Every test gets a fresh instance. The screens under test talk through globals and stores, so
// state is reset on both sides of a test and a failed one leaves nothing for the next.
class HeroSelectTest : public ::testing::Test {
protected:
    // The reset comes first so that it cannot undo the settings below it. The clock is pinned to a
    // fixed noon, which keeps anything that depends on the date the same from run to run.
    void SetUp() override {
        screentest::resetToLaunch();
        Global* g = Global::getInstance();
        g->bannerAdsEnabled = false;
        g->toyClaimShown = false;
        engine::Clock::setLocal(2026, 3, 10, 12, 0, 0);
    }
    // gtest calls this before it destroys the test object, so the fixture member is still alive
    // here. Draining the pool afterwards frees objects still waiting for release, so they do not
    // outlive the test.
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    // Opens hero select and waits until it takes input.
    XuanMurraLayer* open(int hero = 1) {
        // The hero must be chosen before the scene is created, because the screen opens on
        // RenWu_ID. An id outside the table is corrected on the way in: open(9) leaves RenWu_ID at
        // 6.
        RenWu_ID = hero;
        fixture.runScene(XuanMurraLayer::createScene());
        fixture.step();
        XuanMurraLayer* layer = fixture.findByType<XuanMurraLayer>();
        // The wait is capped at 120, so a layer that stays closed to input is still returned
        // rather than hanging the test. A null layer is returned as it is, for the caller's
        // ASSERT_NE to report.
        if (layer) fixture.stepUntil([layer] { return layer->touchEnabled; }, 120);
        return layer;
    }
    // Counts over the whole log of the test, and only exact matches of the event text. A test that
    // loops over cases must therefore take the count before the action and compare the difference.
    int played(const std::string& file) const {
        int n = 0;
        for (const auto& e : fixture.events("sound"))
            if (e.details == "effect play " + file) ++n;
        return n;
    }
    // Each comparison adds 0 or 1. The count covers the whole test, so a screen opened in an
    // earlier part is still included in a later check.
    int scenesOf(const std::string& name) const {
        int n = 0;
        for (const auto& e : fixture.events("scene")) n += e.details == name;
        return n;
    }
    // Down, move and up all arrive before the one frame step, so the slide has only started on
    // return. Moving left (300 to 299) asks for the next hero and moving right for the previous
    // one; one unit is enough. The constant y keeps the move horizontal.
    void swipe(float fromX, float toX) {
        fixture.touchDown(engine::Vec2(fromX, 400));
        fixture.touchMove(engine::Vec2(toX, 400));
        fixture.touchUp(engine::Vec2(toX, 400));
        fixture.step();
    }
    engine::test::Fixture fixture;
};

// Each case builds the owner's screen, forces its input flag, presses back once and then compares
// the scene reached and two globals with the table.
TEST_F(HeroSelectTest, TheBackButtonActsByItsOwnerAndTheOwnersFlag) {
    // owner: 1 hero select, 8 level select, 9 level-up (type 1 or 2),
    // 12 star-up, 13 pets; with the owner's input flag on or off.
    const struct {
        int owner;
        int levelUpType;
        bool flag;
        const char* next;  // the scene's first layer afterwards
        int music;         // MainMenu_music_type afterwards (-1 untouched)
        int back;          // FanHuiXuanMurra afterwards (-1 untouched)
    } cases[] = {
        {1, 1, true, "MainScene", 1, -1},         {1, 1, false, "XuanMurraLayer", -1, -1},
        {8, 1, true, "XuanMurraLayer", 0, 1},     {8, 1, false, "XuanGuanLayer", -1, -1},
        {9, 1, true, "XuanMurraLayer", 0, 1},     {9, 2, true, "XuanGuanLayer", 0, -1},
        {9, 1, false, "ShengJiLayer", -1, -1},    {12, 1, true, "XuanMurraLayer", 0, 1},
        {12, 1, false, "ShengXingLayer", -1, -1}, {13, 1, true, "XuanMurraLayer", 0, 1},
        {13, 1, false, "ChongWuLayer", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("owner " + std::to_string(c.owner) + (c.flag ? " accepting" : " not accepting") +
                     " level-up type " + std::to_string(c.levelUpType));
        // Set before the scene is created. For level-up it decides where back leads: type 1
        // returns to hero select and sets FanHuiXuanMurra to 1, while type 2 returns to level
        // select and leaves it alone.
        ShengJiLayer_type = c.levelUpType;
        MainMenu_music_type = 1;
        engine::Scene* scene = nullptr;
        switch (c.owner) {
            case 1:
                scene = XuanMurraLayer::createScene();
                break;
            case 8:
                scene = XuanGuanLayer::createScene();
                break;
            case 9:
                scene = ShengJiLayer::createScene();
                break;
            case 12:
                scene = ShengXingLayer::createScene();
                break;
            default:
                scene = ChongWuLayer::createScene();
                break;
        }
        fixture.runScene(scene);
        fixture.step();
        // A screen that brings no top bar of its own gets one here, since the back button under
        // test lives on the bar. The type is set before create(), and 8 is level select's owner
        // number in the table.
        if (!fixture.findByType<UpTiaoLayer>()) {
            up_tiao_type = 8;
            fixture.runningScene()->addChild(UpTiaoLayer::create(), 88);
        }
        // The screens must finish coming in before the flag is forced. Hero select, for one,
        // switches touchEnabled on by itself about 0.66 s after opening and would overwrite a
        // false written earlier.
        fixture.stepSeconds(1.0);
        Global* g = Global::getInstance();
        switch (c.owner) {
            case 1:
                g->xuanMurraLayer->touchEnabled = c.flag;
                break;
            case 8:
                g->xuanGuanLayer->xuanGuanTouch = c.flag;
                break;
            case 9:
                g->shengJiLayer->inputEnabled = c.flag;
                break;
            case 12:
                g->shengXingLayer->inputEnabled = c.flag;
                break;
            default:
                g->chongWuLayer->inputEnabled = c.flag;
                break;
        }
        // Opening the screen may write these globals, so the -1 marks go in only now, just before
        // the tap. A -1 found afterwards proves that the press did not touch the value.
        MainMenu_music_type = -1;
        FanHuiXuanMurra = -1;
        const int backSounds = played("MainUI/sound/logo3.ogg");
        fixture.tap(kBack);
        fixture.stepSeconds(1.0);
        EXPECT_EQ(played("MainUI/sound/logo3.ogg"), backSounds + 1) << "the back sound plays in every case";
        const auto scenes = fixture.events("scene");
        ASSERT_FALSE(scenes.empty());
        // When hero select refuses the press, the name proves nothing, because a reopened hero
        // select would log the same one. The scene pointer shows that it is still the same screen.
        if (std::string(c.next) == "XuanMurraLayer" && c.owner == 1) {
            EXPECT_EQ(fixture.runningScene(), scene) << "stays";
        } else {
            EXPECT_EQ(scenes.back().details, c.next);
        }
        EXPECT_EQ(MainMenu_music_type, c.music);
        EXPECT_EQ(FanHuiXuanMurra, c.back);
    }
}

TEST_F(HeroSelectTest, TheStripWrapsBothWaysAndATouchSlidesItOnce) {
    // Starting at the last hero makes the very first slide to the next one a wrap.
    XuanMurraLayer* layer = open(6);
    ASSERT_NE(layer, nullptr);
    // The array is indexed by hero id minus one, so heroes[5] is hero 6. Each hero has a resting x
    // and scale of its own: 280 and 0.95 for hero 6, 200 and 1.0 for hero 1.
    engine::Armature** heroes = layer->heroArmatures;
    EXPECT_FLOAT_EQ(heroes[5]->getPositionX(), 280);
    EXPECT_FLOAT_EQ(heroes[5]->getScale(), 0.95f);

    // Next from hero 6: hero 1 comes in from the right, hero 6 leaves left.
    swipe(300, 299);
    // RenWu_ID changes when the slide starts, not when it ends, so it already reads 1 while hero 1
    // is still to the right of its resting place.
    EXPECT_EQ(RenWu_ID, 1);
    EXPECT_GT(heroes[0]->getPositionX(), 200);
    fixture.stepSeconds(0.2);
    EXPECT_FLOAT_EQ(heroes[0]->getPositionX(), 200);
    EXPECT_FLOAT_EQ(heroes[0]->getScale(), 1.0f);
    // Neighbours stand 800 apart. After the wrap hero 6 waits one place to the left, at 280 - 800
    // = -520, although by its number it belongs at the far right.
    EXPECT_FLOAT_EQ(heroes[5]->getPositionX(), 280 - 800);
    EXPECT_FLOAT_EQ(layer->selectionMark->getPositionX(), 176.5f);
    // The next ordinary slide takes hero 6 to its far place in one slide.
    swipe(300, 250);
    fixture.stepSeconds(0.2);
    EXPECT_EQ(RenWu_ID, 2);
    // With hero 2 in front, hero 6 is 6 - 2 = 4 places to the right: 280 + 3200 = 3480. This shows
    // that the place left over from the wrap has been corrected.
    EXPECT_FLOAT_EQ(heroes[5]->getPositionX(), 280 + 800 * 4);
    swipe(250, 300);
    fixture.stepSeconds(0.2);
    ASSERT_EQ(RenWu_ID, 1);

    // Previous from hero 1: hero 6 comes in from the left, hero 1 leaves right.
    swipe(200, 201);
    // The single unit to the right was enough to go back from hero 1, and the wrap lands on the
    // last hero.
    EXPECT_EQ(RenWu_ID, 6);
    EXPECT_LT(heroes[5]->getPositionX(), 280);
    fixture.stepSeconds(0.2);
    EXPECT_FLOAT_EQ(heroes[5]->getPositionX(), 280);
    EXPECT_FLOAT_EQ(heroes[0]->getPositionX(), 200 + 800);

    // One touch slides once however far it moves; a new touch during the
    // 0.16 s slide moves nothing; after it, the next touch slides again.
    fixture.touchDown(engine::Vec2(300, 400));
    fixture.touchMove(engine::Vec2(250, 400));
    fixture.step();
    fixture.touchMove(engine::Vec2(100, 400));
    // These frames let the slide to hero 1 finish. The later move to x 50 is therefore refused
    // because this touch has already had its slide, and not because a slide is still running.
    fixture.step(12);
    fixture.touchMove(engine::Vec2(50, 400));
    fixture.touchUp(engine::Vec2(50, 400));
    fixture.step();
    // Hero 6 wrapped to hero 1 once. Had one of the later moves counted as well, this would read
    // 2.
    EXPECT_EQ(RenWu_ID, 1);
    swipe(300, 200);
    EXPECT_EQ(RenWu_ID, 2);
    swipe(300, 200);
    EXPECT_EQ(RenWu_ID, 2) << "the slide to hero 2 is still running";
    fixture.stepSeconds(0.2);
    swipe(300, 200);
    EXPECT_EQ(RenWu_ID, 3);
    // A touch that first moves straight up decides nothing, and cannot slide later.
    fixture.stepSeconds(0.2);
    fixture.touchDown(engine::Vec2(300, 400));
    fixture.touchMove(engine::Vec2(300, 500));
    fixture.step();
    // Measured from the start of the touch this is 200 to the left, far more than a slide needs,
    // but the vertical first move has already settled the touch.
    fixture.touchMove(engine::Vec2(100, 500));
    fixture.touchUp(engine::Vec2(100, 500));
    fixture.step();
    EXPECT_EQ(RenWu_ID, 3);
}

TEST_F(HeroSelectTest, ASlideGreetsTheHeroWithItsVoiceAndReplaysItsMovement) {
    XuanMurraLayer* layer = open(3);
    ASSERT_NE(layer, nullptr);
    swipe(300, 299);
    ASSERT_EQ(RenWu_ID, 4);
    // Either of two voices may be chosen, so the test cannot name one. The sum being 1 means that
    // exactly one of them was played, and once.
    EXPECT_EQ(played("MainUI/sound/RenWu1.ogg") + played("MainUI/sound/RenWu4.ogg"), 1) << "voice 60 or 63";
    EXPECT_EQ(layer->heroArmatures[3]->getAnimation()->getCurrentMovementID(), "zhanshi3_dongzuo");
    // The movement then returns to the idle one.
    fixture.stepSeconds(1.2);
    EXPECT_EQ(layer->heroArmatures[3]->getAnimation()->getCurrentMovementIndex(), 0);
}

TEST_F(HeroSelectTest, NothingMovesBeforeTheScreenTakesInput) {
    // The scene is opened by hand because open() would wait until input is accepted, which is the
    // very moment this test has to stay ahead of.
    RenWu_ID = 1;
    fixture.runScene(XuanMurraLayer::createScene());
    fixture.stepSeconds(0.5);
    XuanMurraLayer* layer = fixture.findByType<XuanMurraLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->touchEnabled);
    swipe(300, 200);
    fixture.tap(kNextArrow);
    fixture.tap(kStart);
    fixture.step();
    EXPECT_EQ(RenWu_ID, 1);
    EXPECT_EQ(fixture.findByType<XuanMurraLayer>(), layer);
    // With the earlier 0.5 s this makes at least 0.7 s, just past the 0.66 s at which input opens.
    // The swipe and taps tried before it must not have been kept for later.
    fixture.stepSeconds(0.2);
    EXPECT_TRUE(layer->touchEnabled) << "0.66 s after the screen opened";
}

TEST_F(HeroSelectTest, ATouchThatBeganWhileTheScreenTookNoInputNeverSlides) {
    // Down in the first 0.66 s, moved once input is back: no slide either way.
    for (const float toX : {100.0f, 400.0f}) {
        SCOPED_TRACE("moved to x " + std::to_string(toX));
        // Hero 3 has neighbours on both sides without a wrap, so a wrongly accepted slide would
        // show as 4 for the move to 100 and as 2 for the move to 400.
        RenWu_ID = 3;
        fixture.runScene(XuanMurraLayer::createScene());
        fixture.stepSeconds(0.3);
        XuanMurraLayer* layer = fixture.findByType<XuanMurraLayer>();
        ASSERT_NE(layer, nullptr);
        ASSERT_FALSE(layer->touchEnabled);
        fixture.touchDown(engine::Vec2(300, 400));
        fixture.stepUntil([layer] { return layer->touchEnabled; }, 120);
        ASSERT_TRUE(layer->touchEnabled);
        fixture.touchMove(engine::Vec2(toX, 400));
        fixture.step();
        fixture.touchUp(engine::Vec2(toX, 400));
        fixture.stepSeconds(0.2);
        EXPECT_EQ(RenWu_ID, 3);
        // The next touch slides as usual.
        swipe(300, 200);
        EXPECT_EQ(RenWu_ID, 4);
        fixture.stepSeconds(0.2);
    }

    // Down under a shortage toast, moved once it has gone.
    setPrefs("JieSuo2", 0);
    // With no coins, buying hero 2 is sure to fail, and the shortage toast is what takes the input
    // away for this part.
    setPrefs("Game_JinBiNum", 0);
    XuanMurraLayer* layer = open(2);
    ASSERT_NE(layer, nullptr);
    fixture.tap(kBuy);
    fixture.step();
    ASSERT_FALSE(layer->touchEnabled);
    fixture.touchDown(engine::Vec2(300, 400));
    // Longer than the toast's 1.15 s, so input is back while the finger is still down. The move
    // that follows must still be ignored, since the touch began while the screen was closed.
    fixture.stepSeconds(1.3);
    ASSERT_TRUE(layer->touchEnabled);
    fixture.touchMove(engine::Vec2(100, 400));
    fixture.step();
    fixture.touchUp(engine::Vec2(100, 400));
    fixture.stepSeconds(0.2);
    EXPECT_EQ(RenWu_ID, 2);
}

TEST_F(HeroSelectTest, TheArrowsWorkWithinTheCooldownThatHoldsTheOtherButtons) {
    // More than hero 2's price of 14999, so a purchase that does not happen below is held back by
    // the cool-down and not by a lack of money.
    setPrefs("Game_JinBiNum", 20000);
    XuanMurraLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    // Level-up before the feature is unlocked: the toast, and the cool-down.
    fixture.tap(kLevelUp);
    fixture.step();
    ASSERT_TRUE(layer->buttonCooldown);
    EXPECT_EQ(fixture.findByType<XuanMurraLayer>(), layer);
    fixture.stepSeconds(0.1);
    fixture.tap(kNextArrow);
    fixture.step();
    EXPECT_EQ(RenWu_ID, 2) << "the arrow ignores the cool-down";
    // Enough for the 0.16 s slide but well inside the 0.66 s cool-down, so only the cool-down can
    // be what stops the purchase.
    fixture.stepSeconds(0.2);
    // The arrow press restarted the cool-down: buy is held for 0.66 s.
    fixture.tap(kBuy);
    fixture.step();
    EXPECT_EQ(prefs("JieSuo2"), 0);
    EXPECT_EQ(prefs("Game_JinBiNum"), 20000);
    fixture.tap(kPrevArrow);
    fixture.step();
    EXPECT_EQ(RenWu_ID, 1);
    fixture.stepSeconds(0.2);
    fixture.tap(kNextArrow);
    // Outlasts both the slide and the cool-down that this arrow press restarted. The same tap on
    // buy now goes through and leaves 20000 - 14999 = 5001 coins.
    fixture.stepSeconds(0.8);
    ASSERT_EQ(RenWu_ID, 2);
    fixture.tap(kBuy);
    fixture.step();
    EXPECT_EQ(prefs("JieSuo2"), 1);
    EXPECT_EQ(prefs("Game_JinBiNum"), 20000 - 14999);
}

TEST_F(HeroSelectTest, HeroesAreSoldAtTheirPricesAndAShortageHoldsTheScreen) {
    // Hero 2 costs coins, heroes 4 and 5 cost diamonds. Each price is tried with exactly enough
    // and with one too few, and the 500 diamonds and 90000 coins in the failing rows show that the
    // other currency does not help.
    const struct {
        int hero;
        int coins;
        int diamonds;
        bool bought;
    } cases[] = {
        {2, 14999, 0, true},    {2, 14998, 500, false}, {4, 0, 179, true},
        {4, 90000, 178, false}, {5, 0, 399, true},      {5, 0, 398, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " with " + std::to_string(c.coins) + " coins and " +
                     std::to_string(c.diamonds) + " diamonds");
        // A purchase is kept in the store, so without this the second case for the same hero would
        // open with it already unlocked and no buy button.
        for (int hero = 2; hero <= 6; ++hero) setPrefs(("JieSuo" + std::to_string(hero)).c_str(), 0);
        setPrefs("Game_JinBiNum", c.coins);
        setPrefs("Game_ZuanShiNum", c.diamonds);
        XuanMurraLayer* layer = open(c.hero);
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(layer->buyButton->isVisible());
        ASSERT_FALSE(layer->levelUpButton->isVisible());
        const int unlockSounds = played("MainUI/sound/jiesuo.ogg");
        const size_t spendsBefore = fixture.events("spend").size();
        fixture.tap(kBuy);
        fixture.step();
        const std::string flag = "JieSuo" + std::to_string(c.hero);
        const auto spends = fixture.events("spend");
        ASSERT_EQ(spends.size(), spendsBefore + (c.bought ? 1 : 0));
        if (c.bought) {
            // The buying rows hold exactly the price, so for the diamond heroes the amount owned
            // is also the amount that must be reported.
            EXPECT_EQ(spends.back().details, c.hero == 2 ? "coins 14999" : "diamonds " + std::to_string(c.diamonds));
            EXPECT_EQ(prefs(flag.c_str()), 1);
            // Only the currency of the price goes down to 0; the other store must keep what it
            // had.
            EXPECT_EQ(prefs("Game_JinBiNum"), c.hero == 2 ? 0 : c.coins);
            EXPECT_EQ(prefs("Game_ZuanShiNum"), c.hero == 2 ? c.diamonds : 0);
            EXPECT_EQ(played("MainUI/sound/jiesuo.ogg"), unlockSounds + 1);
            EXPECT_FALSE(layer->buyButton->isVisible());
            EXPECT_TRUE(layer->levelUpButton->isVisible());
            EXPECT_TRUE(layer->starUpButton->isEnabled());
            EXPECT_TRUE(layer->touchEnabled);
        } else {
            EXPECT_EQ(prefs(flag.c_str()), 0);
            EXPECT_EQ(prefs("Game_JinBiNum"), c.coins);
            EXPECT_EQ(prefs("Game_ZuanShiNum"), c.diamonds);
            // The shortage toast holds the screen for its 1.15 s.
            EXPECT_FALSE(layer->touchEnabled);
            // 1.05 s is still inside the toast's 1.15 s. The further 0.2 s brings it to 1.25 s,
            // which puts the end of the hold between the two checks.
            fixture.stepSeconds(1.05);
            EXPECT_FALSE(layer->touchEnabled);
            fixture.stepSeconds(0.2);
            EXPECT_TRUE(layer->touchEnabled);
        }
    }
}

TEST_F(HeroSelectTest, HeroOneIsNeverLockedAndTheButtonsFollowTheStores) {
    // Even with its flag stored as 0, hero 1 opens as unlocked, and opening the screen writes the
    // flag back as 1.
    setPrefs("JieSuo1", 0);
    XuanMurraLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->buyButton->isVisible());
    EXPECT_TRUE(layer->levelUpButton->isVisible());
    EXPECT_EQ(prefs("JieSuo1"), 1);
    EXPECT_EQ(layer->powerLabel->getString(), "1300");

    // A stored level beyond the table reads as the highest level; the store
    // keeps what it holds.
    setStore("LevelNum1", 9);
    setStore("PlayerXingJi1", 3);
    // One frame is enough, because the screen takes its labels and buttons from the stores while
    // it runs. No reopening or callback is needed after a store changes.
    fixture.step();
    EXPECT_EQ(layer->powerLabel->getString(), "2700");
    EXPECT_FALSE(layer->levelUpButton->isEnabled()) << "shows its disabled picture";
    EXPECT_FALSE(layer->levelUpBadge->isVisible());
    EXPECT_FALSE(layer->starUpButton->isEnabled());
    EXPECT_EQ(storeInt("LevelNum1"), 9);

    // A hero unlocked elsewhere (the seventh login day) shows on the next frame.
    layer->QieHuanDaoJiaoSe(6);
    fixture.step();
    EXPECT_TRUE(layer->buyButton->isVisible());
    EXPECT_TRUE(layer->freeUnlockHint6->isVisible());
    EXPECT_EQ(layer->freeUnlockHint6->getOpacity(), 255);
    setPrefs("JieSuo6", 1);
    fixture.step();
    EXPECT_FALSE(layer->buyButton->isVisible());
    // The hint is hidden through its opacity, so its visible flag would not tell a maintainer
    // whether it shows.
    EXPECT_EQ(layer->freeUnlockHint6->getOpacity(), 0);
    EXPECT_EQ(layer->powerLabel->getString(), "3200");
}

TEST_F(HeroSelectTest, AHeroIdOutsideTheTableShowsTheNearestHero) {
    XuanMurraLayer* layer = open(9);
    ASSERT_NE(layer, nullptr);
    // The corrected id is written back to the global as well, so later code that uses RenWu_ID as
    // an index gets a valid hero.
    EXPECT_EQ(RenWu_ID, 6);
    EXPECT_FLOAT_EQ(layer->heroArmatures[5]->getPositionX(), 280);
}

TEST_F(HeroSelectTest, StartOnALockedHeroOpensItsPopupOrNothing) {
    const struct {
        int hero;
        const char* popup;  // null: nothing opens
        // Compared only in the rows that expect the condition popup; the 0 in the other rows is a
        // filler.
        int conditionType;
    } cases[] = {{2, "condition", 1}, {6, "condition", 2}, {4, "purchase", 0}, {5, "purchase", 0}, {3, nullptr, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero));
        XuanMurraLayer* layer = open(c.hero);
        ASSERT_NE(layer, nullptr);
        fixture.tap(kStart);
        // Gives the popup time to open and the screen time to leave if it were going to, so
        // finding the same layer afterwards means that Start did not lead on.
        fixture.stepSeconds(0.7);
        EXPECT_EQ(fixture.findByType<XuanMurraLayer>(), layer) << "stays on hero select";
        JieSuoTiShiLayer* condition = fixture.findByType<JieSuoTiShiLayer>();
        RenWuBuyTiShiLayer* purchase = fixture.findByType<RenWuBuyTiShiLayer>();
        if (!c.popup) {
            EXPECT_EQ(condition, nullptr);
            EXPECT_EQ(purchase, nullptr);
            EXPECT_TRUE(layer->touchEnabled);
        } else if (std::string(c.popup) == "condition") {
            ASSERT_NE(condition, nullptr);
            EXPECT_EQ(JieSuoTiShiLayer_Type, c.conditionType);
            EXPECT_FALSE(layer->touchEnabled);
        } else {
            ASSERT_NE(purchase, nullptr);
            EXPECT_EQ(RenWuBuyTiShiLayer_type, c.hero);
            EXPECT_EQ(Global::getInstance()->renWuBuyTiShiLayer, purchase);
            EXPECT_FALSE(layer->touchEnabled);
        }
    }
}

TEST_F(HeroSelectTest, TheConditionPopupTurnsTheStripToTheBestUnlockedHero) {
    // Heroes 4 and 5 are unlocked and 6 is not. The best unlocked hero is the one with the highest
    // id, so the popup must turn to 5 and not stop at 4.
    setPrefs("JieSuo4", 1);
    setPrefs("JieSuo5", 1);
    XuanMurraLayer* layer = open(6);
    ASSERT_NE(layer, nullptr);
    fixture.tap(kStart);
    fixture.stepSeconds(0.7);
    JieSuoTiShiLayer* popup = fixture.findByType<JieSuoTiShiLayer>();
    ASSERT_NE(popup, nullptr);
    // Taps beside the OK button reach nothing below.
    fixture.tap(kNextArrow);
    fixture.step();
    EXPECT_EQ(RenWu_ID, 6);
    // The callback is called directly and no frame is stepped before the checks, so everything
    // they expect has to be done inside the callback itself.
    popup->menuSpriteCallback(popup->okButton);
    EXPECT_EQ(RenWu_ID, 5) << "at once, without a slide";
    EXPECT_FLOAT_EQ(layer->heroArmatures[4]->getScale(), 0.95f);
    EXPECT_FLOAT_EQ(layer->heroArmatures[4]->getPositionX(), 270);
    EXPECT_TRUE(layer->touchEnabled);
    // Input comes back together with a cleared slide flag, so the turn made by the popup is not
    // left standing as a slide already used.
    EXPECT_FALSE(layer->slideDone);
    fixture.stepSeconds(0.3);
    EXPECT_EQ(fixture.findByType<JieSuoTiShiLayer>(), nullptr);
}

TEST_F(HeroSelectTest, ThePurchaseConfirmationChargesOnceAndAlwaysGivesTheInputBack) {
    // For example, 400 - 179 = 221 is left after buying hero 4. A refused purchase keeps the strip
    // on the hero, while cancelling turns it to hero 2, the best one unlocked in that case.
    const struct {
        int hero;
        int diamonds;
        bool buy;  // else cancel
        int left;
        int unlocked;       // the hero's flag afterwards
        int front;          // the hero in front afterwards
        const char* spend;  // the analytics report (null: none)
    } cases[] = {{4, 400, true, 221, 1, 4, "diamonds 179"}, {4, 179, true, 0, 1, 4, "diamonds 179"},
                 {4, 178, true, 178, 0, 4, nullptr},        {4, 400, false, 400, 0, 2, nullptr},
                 {5, 399, true, 0, 1, 5, "diamonds 399"},   {5, 398, true, 398, 0, 5, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " " + std::to_string(c.diamonds) +
                     (c.buy ? " buy" : " cancel"));
        // Hero 2 is unlocked so that cancel has somewhere to turn to. The other two flags are
        // cleared because an earlier case may have bought the hero.
        setPrefs("JieSuo2", 1);
        setPrefs("JieSuo4", 0);
        setPrefs("JieSuo5", 0);
        setPrefs("Game_ZuanShiNum", c.diamonds);
        const auto spendsBefore = fixture.events("spend").size();
        XuanMurraLayer* layer = open(c.hero);
        ASSERT_NE(layer, nullptr);
        fixture.tap(kStart);
        fixture.stepSeconds(0.7);
        RenWuBuyTiShiLayer* popup = fixture.findByType<RenWuBuyTiShiLayer>();
        ASSERT_NE(popup, nullptr);
        // A double tap within the 0.14 s close.
        engine::MenuItemSprite* item = c.buy ? popup->buyItem : popup->cancelItem;
        popup->menuSpriteCallback(item);
        fixture.step(3);
        popup->menuSpriteCallback(item);
        // With 400 diamonds a second charge would leave 221 - 179 = 42, so this value shows that
        // the repeated tap did not pay again.
        EXPECT_EQ(prefs("Game_ZuanShiNum"), c.left);
        EXPECT_EQ(prefs(("JieSuo" + std::to_string(c.hero)).c_str()), c.unlocked);
        EXPECT_EQ(RenWu_ID, c.front);
        const auto spends = fixture.events("spend");
        ASSERT_EQ(spends.size(), spendsBefore + (c.spend ? 1 : 0));
        if (c.spend) {
            EXPECT_EQ(spends.back().details, c.spend);
        }
        // This holds after a purchase, a refusal and a cancel alike. If one path left it out, hero
        // select would stay on screen but deaf to touches.
        EXPECT_TRUE(layer->touchEnabled);
        fixture.stepSeconds(0.3);
        EXPECT_EQ(fixture.findByType<RenWuBuyTiShiLayer>(), nullptr);
        // The popup must clear its global slot when it goes, or the slot would point at a
        // destroyed object.
        EXPECT_EQ(Global::getInstance()->renWuBuyTiShiLayer, nullptr);
    }
    // A hero already unlocked is not paid for again.
    setPrefs("JieSuo4", 1);
    setPrefs("Game_ZuanShiNum", 500);
    XuanMurraLayer* layer = open(4);
    ASSERT_NE(layer, nullptr);
    RenWuBuyTiShiLayer_type = 4;
    // The popup is built by hand, because Start on an unlocked hero leads on and does not open it.
    // The type must be set before create(), as it names the hero on sale.
    RenWuBuyTiShiLayer* popup = RenWuBuyTiShiLayer::create();
    layer->addChild(popup, 1410065407);
    // Stands in for what opening through Start does, so that the last check proves the popup gives
    // the input back even when there is nothing to pay for.
    layer->touchEnabled = false;
    popup->menuSpriteCallback(popup->buyItem);
    EXPECT_EQ(prefs("Game_ZuanShiNum"), 500);
    EXPECT_TRUE(layer->touchEnabled);
}

TEST_F(HeroSelectTest, ASecondPressDuringTheSlideOutChangesNothing) {
    // Start and the top bar's back in one frame (two fingers): the first
    // press leads, once.
    XuanMurraLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    fixture.touchDown(kStart, 0);
    fixture.tap(kBack, 1);
    fixture.step();
    // Start is released only after the whole tap on back, yet Start is expected to lead. The order
    // of pressing decides here, not the order of release.
    fixture.touchUp(kStart, 0);
    fixture.stepSeconds(0.5);
    EXPECT_EQ(scenesOf("ChongWuLayer"), 1);
    EXPECT_EQ(scenesOf("MainScene"), 0);
    EXPECT_NE(fixture.findByType<ChongWuLayer>(), nullptr);
    // The old bar goes away after the new one has registered. The slot must name the new bar, or
    // code that reaches the bar through Global would find the wrong one.
    EXPECT_EQ(Global::getInstance()->upTiaoLayer, fixture.findByType<UpTiaoLayer>());

    // Back, then start and back again while the screen slides out.
    open(1);
    fixture.tap(kBack);
    fixture.stepSeconds(0.1);
    fixture.tap(kStart);
    // Back is called straight through the bar's slot, so this second press arrives whatever the
    // touch handling would make of another tap.
    Global::getInstance()->upTiaoLayer->menuSpriteCallback(nullptr);
    fixture.stepSeconds(0.5);
    EXPECT_EQ(scenesOf("MainScene"), 1);
    // This count includes the opening from the first half of the test, so 1 means that Start
    // during the slide-out opened nothing more.
    EXPECT_EQ(scenesOf("ChongWuLayer"), 1);
    EXPECT_NE(fixture.findByType<MainScene>(), nullptr);
}

TEST_F(HeroSelectTest, LeavingByCodeOpensTheScreenAfterTheSlideOut) {
    // Without this flag the level-up button only shows a toast and stays, as the cool-down test
    // relies on.
    setPrefs("ShengJiGongNengJieSuo", 1);
    setStore("LevelNum1", 5);
    const struct {
        engine::Vec2 tap;
        const char* next;
        int music;
    } cases[] = {
        {kLevelUp, "ShengJiLayer", 0}, {engine::Vec2(348, 204), "ShengXingLayer", -1}, {kStart, "ChongWuLayer", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.next);
        // Level-up is tried at level 4, where a level is still to be gained. Star-up needs level
        // 5; at 4 it only shows a message, which the end of the test checks.
        setStore("LevelNum1", std::string(c.next) == "ShengJiLayer" ? 4 : 5);
        XuanMurraLayer* layer = open(1);
        ASSERT_NE(layer, nullptr);
        MainMenu_music_type = -1;
        // Starts at 2 so that the check below sees a real change: going to level-up from hero
        // select must set it to 1, which makes back return here.
        ShengJiLayer_type = 2;
        fixture.tap(c.tap);
        fixture.stepSeconds(0.25);
        EXPECT_EQ(fixture.findByType<XuanMurraLayer>(), layer) << "still sliding out";
        // 0.45 s after the tap the new scene must be running, so the change falls between 0.25 s
        // and this point.
        fixture.stepSeconds(0.2);
        const auto scenes = fixture.events("scene");
        ASSERT_FALSE(scenes.empty());
        EXPECT_EQ(scenes.back().details, c.next);
        EXPECT_EQ(MainMenu_music_type, c.music);
        if (std::string(c.next) == "ShengJiLayer") {
            EXPECT_EQ(ShengJiLayer_type, 1);
        }
        EXPECT_EQ(RenWu_ID, 1);
    }
    // Star-up below level 5 shows the level message and stays.
    setStore("LevelNum1", 4);
    XuanMurraLayer* layer = open(1);
    fixture.tap(engine::Vec2(348, 204));
    fixture.stepSeconds(0.6);
    EXPECT_EQ(fixture.findByType<XuanMurraLayer>(), layer);
}

TEST_F(HeroSelectTest, EnteringBackAsksForTheAdvertAndKeepsTheMusic) {
    const struct {
        int back;
        int adverts;
        int music;
    } cases[] = {{0, 0, 1}, {1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("FanHuiXuanMurra " + std::to_string(c.back));
        // 1 is the value the top bar's back leaves when it returns to hero select, so this row
        // imitates coming back from level select, level-up or a similar screen.
        FanHuiXuanMurra = c.back;
        MainMenu_music_type = c.music;
        // Both counts are taken after the setup and before opening, so entries from the previous
        // case or the launch are not counted.
        const auto hostsBefore = fixture.events("host").size();
        const auto musicBefore = fixture.events("music").size();
        open(1);
        int adverts = 0;
        const auto hosts = fixture.events("host");
        for (size_t i = hostsBefore; i < hosts.size(); ++i)
            adverts += hosts[i].details.find("GuangGaoTanChu_ChaPing(3)") != std::string::npos;
        EXPECT_EQ(adverts, c.adverts);
        // Both sides are plain yes or no: new music events must appear exactly when the type is 1.
        // How many there are is not checked.
        EXPECT_EQ(fixture.events("music").size() > musicBefore, c.music == 1);
    }
}

TEST_F(HeroSelectTest, TheBannerLayoutTheComplaintFormAndThePreviewPanel) {
    // Must be set before the screen opens, since the layout is checked straight after opening. It
    // overrides the false from SetUp.
    Global::getInstance()->bannerAdsEnabled = true;
    XuanMurraLayer* layer = open(1);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->powerPanel->isVisible());
    EXPECT_FLOAT_EQ(layer->activityAnimation->getPositionX(), 439);
    EXPECT_FLOAT_EQ(layer->activityAnimation->getPositionY(), 127);
    EXPECT_FLOAT_EQ(layer->complaintTapArea->getPositionY(), 128);
    EXPECT_FALSE(layer->freeRewardButton->isEnabled());
    EXPECT_EQ(layer->freeRewardButton->getScale(), 0);

    // The complaint button opens the form over hero select, which takes no
    // input until the form closes.
    PX_TouSuScene_type = 0;
    fixture.tap(engine::Vec2(50, 128));
    fixture.step(40);
    PX_TouSuScene* form = fixture.findByType<PX_TouSuScene>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->getParent(), layer);
    EXPECT_EQ(form->getLocalZOrder(), 99999999);
    EXPECT_EQ(PX_TouSuScene_type, 2);
    EXPECT_FALSE(layer->touchEnabled);
    swipe(300, 200);
    EXPECT_EQ(RenWu_ID, 1) << "the form takes every touch";
    // Set by hand so that closing the form has something to clear. Without it the later check for
    // false could pass although the form did nothing.
    layer->slideDone = true;
    form->menuCloseCallback(form->closeButton, engine::ui::Widget::TouchEventType::ENDED);
    fixture.step(10);
    EXPECT_EQ(fixture.findByType<PX_TouSuScene>(), nullptr);
    EXPECT_TRUE(layer->touchEnabled);
    EXPECT_FALSE(layer->slideDone);

    // The preview panel holds hero select's input until it has slid out.
    fixture.stepSeconds(0.7);
    // The wait before this tap lets any cool-down from the earlier press run out, so the preview
    // button is not held back.
    fixture.tap(engine::Vec2(420, 590));
    fixture.stepSeconds(0.7);
    NewDanMuZanShiLayer* panel = fixture.findByType<NewDanMuZanShiLayer>();
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(layer->touchEnabled);
    panel->menuSpriteCallback(panel->closeButton);
    fixture.stepSeconds(0.3);
    EXPECT_EQ(fixture.findByType<NewDanMuZanShiLayer>(), nullptr);
    EXPECT_TRUE(layer->touchEnabled);
    // A real slide confirms that the input works again, beyond what the flag alone says.
    swipe(300, 200);
    EXPECT_EQ(RenWu_ID, 2);
    // The Back key does nothing here.
    fixture.pressBack();
    fixture.step();
    EXPECT_EQ(fixture.findByType<XuanMurraLayer>(), layer);
}

TEST_F(HeroSelectTest, AnOldHeroSelectGoingLaterLeavesTheNewOnesSlot) {
    XuanMurraLayer* first = open(1);
    ASSERT_NE(first, nullptr);
    // Created while the first screen is still running. The new layer takes the global slot at
    // creation, before its scene is shown, so the slot already names the second one here.
    engine::Scene* next = XuanMurraLayer::createScene();
    XuanMurraLayer* second = Global::getInstance()->xuanMurraLayer;
    ASSERT_NE(second, first);
    // Replacing the scene lets the first one go, and draining the pool releases what is still
    // held, so the old layer's clean-up runs after the new one has registered.
    fixture.runScene(next);
    fixture.step(2);
    engine::AutoreleasePool::instance().drain();
    // A layer that goes may clear the slot only if the slot still names it. Clearing it without
    // that check would leave null here and break whatever reaches hero select through Global.
    EXPECT_EQ(Global::getInstance()->xuanMurraLayer, second);
}

}  // namespace
