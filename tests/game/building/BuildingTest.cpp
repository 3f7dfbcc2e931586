// The base-building screen: the cost of each level of each building, keys
// spent as a build starts and the level saved as it ends (and a build cut
// short finished at the next visit), the shortage popup, buttons by level,
// the progress bars, the ocean page's lock and its one unveiling, the
// tutorial's field builds, the sounds and their timing, the input held off
// during the opening cloud, a build and the unveiling, and the entries into
// the screen. The banner adverts are off unless a test says otherwise.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "StoreHelpers.h"
#include "armature/Armature.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/rewards/NewJianZaoLayer.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/HBYS_TiShiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/YaoShiAndHongBaoLayer.h"
#include "scene/RecordingRenderer.h"
#include "storage/UserDefault.h"
#include "ui/PageView.h"

namespace {

using battletest::readStore;
using battletest::writeStore;
using B = NewJianZaoLayer::Building;
using Levels = std::array<int, NewJianZaoLayer::kBuildingCount>;

// Indexed by Building value, like the cost and idle tables further down, so the order must follow
// the enum. The first three stand on the forest page and the last three on the ocean page. The
// names go into failure messages.
const char* const kNames[] = {"FengChe", "CiTang", "TuDi", "HuaTi", "XiGua", "ZhangYu"};
const Levels kNone = {0, 0, 0, 0, 0, 0};
// The forest at its highest levels, which is what unlocks the ocean page. Tests that build on the
// ocean start from this, since the ocean buttons are disabled below it.
const Levels kForestDone = {3, 3, 3, 0, 0, 0};
const engine::Vec2 kLeftArrow(30, 374);
const engine::Vec2 kRightArrow(450, 374);
const engine::Vec2 kBack(35, 762);
const engine::Vec2 kTuDiSpotlight(227, 326);

using storetest::prefs;
using storetest::setPrefs;
using storetest::storeInt;
// Read from the store at each call, not from the layer, so a check sees what was really saved and
// still works after the screen has been dropped.
int keys() {
    return storeInt(SavedKeys::Game_YaoShi);
}
int levelOf(B b) {
    return storeInt(NewJianZaoLayer::levelKey(b));
}

// Run both before and after each test, because these globals outlive a fixture. Adverts are turned
// off last, as the positions tapped and compared here are those of the layout without a banner.
void resetScreenGlobals() {
    screentest::resetToLaunch();
    Global::getInstance()->bannerAdsEnabled = false;
}

class BuildingTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetScreenGlobals();
        fixture.runScene();
        // Step 17 opens no tutorial overlay. An overlay would cover the buttons the tests tap, so
        // the tutorial test writes its own step over this one.
        writeStore(SavedKeys::GameZhiYin, "17");
    }
    void TearDown() override {
        resetScreenGlobals();
        // The reset has just turned the adverts off, so they are turned on again here for whatever
        // test runs next in the same process.
        Global::getInstance()->bannerAdsEnabled = true;
        // Autoreleased objects would otherwise stay in the shared pool and be released in the
        // middle of a later test.
        engine::AutoreleasePool::instance().drain();
    }
    // The screen with these levels and keys, as an opener replaces the
    // running scene with it; stepped past the opening cloud unless asked not
    // to.
    NewJianZaoLayer* open(const Levels& levels, int keyCount, int unveiled = 0, bool waitForInput = true) {
        // Levels, keys and the unveiling flag are all written before the scene is created, so the
        // new screen starts from them. The record of a build in progress is left alone: a test can
        // set one and then call this.
        for (int b = 0; b < NewJianZaoLayer::kBuildingCount; ++b)
            writeStore(NewJianZaoLayer::levelKey(static_cast<B>(b)), std::to_string(levels[b]));
        writeStore(SavedKeys::Game_YaoShi, std::to_string(keyCount));
        // With 1 the unveiling counts as already shown, so an ocean test with a complete forest
        // can tap at once. With 0 and a complete forest, the first arrival would play it and hold
        // the input.
        setPrefs(SavedKeys::UnClockJianZao2, unveiled);
        engine::Director::getInstance()->replaceScene(NewJianZaoLayer::createScene());
        fixture.step();
        NewJianZaoLayer* layer = fixture.findByType<NewJianZaoLayer>();
        // The result is dropped: if the input is still off after 200 frames the layer is returned
        // all the same, and the caller's own checks fail.
        if (layer && waitForInput) fixture.stepUntil([layer] { return layer->inputEnabled; }, 200);
        return layer;
    }
    // On the ocean page once the slide has ended.
    void toOcean() {
        fixture.tap(kRightArrow);
        fixture.stepSeconds(0.4);
    }
    // Goes through a real tap at the item's place on the screen, so whatever blocks a player
    // blocks the test too: the input flag, a disabled item or an overlay on top. The extra frame
    // lets the effects of the press appear.
    void tapItem(engine::Node* item) {
        fixture.tap(battletest::onScreen(item));
        fixture.step();
    }
    void press(NewJianZaoLayer* layer, B b) { tapItem(layer->nodesOf(b).item); }
    // Until the build's popup has gone.
    bool finishBuild(NewJianZaoLayer* layer) {
        // Waits for the input flag, not for the level, so it covers the celebration after the
        // build too. It returns true at once if no build is running, so call it after a press that
        // started one. False means 400 frames were not enough.
        return fixture.stepUntil([layer] { return layer->inputEnabled; }, 400);
    }
    // Counts over the whole recording, including earlier screens of the same test. Clear the
    // recorder first, or compare with a count taken before.
    int played(const std::string& file) const {
        return battletest::countEvents(fixture, "sound", "effect play MainUI/sound/" + file);
    }
    // The frame of the latest play of the file, or -1 if it was not played, which callers must
    // rule out before comparing frames.
    long frameOf(const std::string& file) const {
        long frame = -1;
        for (const auto& e : fixture.events("sound"))
            if (e.details == "effect play MainUI/sound/" + file) frame = e.frame;
        return frame;
    }
    std::string lastMusic() const {
        const auto music = battletest::eventDetails(fixture, "music");
        return music.empty() ? std::string() : music.back();
    }
    std::string screen() const { return battletest::screenName(fixture); }
    HBYS_TiShiLayer* shortagePopup() const { return fixture.findByType<HBYS_TiShiLayer>(); }

    // As a member it is built before SetUp and destroyed after TearDown, so both can use it and
    // the globals are reset while it still exists.
    engine::test::Fixture fixture;
};

TEST_F(BuildingTest, EachLevelCostsItsKeysExactKeysBuildItAndOneKeyLessOpensTheShortage) {
    // The row is the building and the column the level it starts from, so costs[2][1] = 2 is the
    // field going from level 1 to 2. costOf takes the level being built, hence the + 1 below.
    const int costs[6][3] = {{1, 1, 3}, {1, 1, 2}, {1, 2, 3}, {1, 2, 2}, {1, 1, 1}, {2, 2, 3}};
    for (int b = 0; b < NewJianZaoLayer::kBuildingCount; ++b) {
        for (int level = 0; level < NewJianZaoLayer::kMaxLevel; ++level) {
            const B building = static_cast<B>(b);
            const int cost = costs[b][level];
            EXPECT_EQ(NewJianZaoLayer::costOf(building, level + 1), cost);
            // Both sides of the boundary. For a price of 1 these are 0 and 1 keys: the first opens
            // the shortage popup, the second builds and leaves nothing.
            for (int have : {cost - 1, cost}) {
                SCOPED_TRACE(std::string(kNames[b]) + " from level " + std::to_string(level) + " with " +
                             std::to_string(have) + " keys");
                // An ocean building needs the whole forest at level 3 before its button works. The
                // forest ones start from nothing, and then only the tested building's level is
                // changed.
                Levels levels = b < 3 ? kNone : kForestDone;
                levels[b] = level;
                NewJianZaoLayer* layer = open(levels, have, 1);
                ASSERT_NE(layer, nullptr);
                if (b >= 3) toOcean();
                EXPECT_EQ(layer->nodesOf(building).costLabel->getString(), std::to_string(cost));
                EXPECT_EQ(layer->nodesOf(building).keyLabel->getString(), std::to_string(have));
                press(layer, building);
                if (have < cost) {
                    ASSERT_NE(shortagePopup(), nullptr);
                    EXPECT_EQ(HBYS_TiShiLayer_type, 2);
                    EXPECT_EQ(shortagePopup()->getLocalZOrder(), 99999999);
                    EXPECT_TRUE(layer->inputEnabled) << "nothing changes";
                    EXPECT_EQ(keys(), have);
                    // Long enough for a wrongly started build to show itself: the level must still
                    // be the old one afterwards.
                    fixture.stepSeconds(2);
                    EXPECT_EQ(levelOf(building), level);
                    continue;
                }
                EXPECT_EQ(shortagePopup(), nullptr);
                EXPECT_EQ(keys(), 0) << "spent as the build starts";
                ASSERT_TRUE(finishBuild(layer));
                EXPECT_EQ(levelOf(building), level + 1);
                EXPECT_EQ(keys(), 0);
            }
        }
    }
}

TEST_F(BuildingTest, KeysGoWhenTheBuildStartsTheLevelIsSavedWhenItsMovementEndsAndInputWaitsForThePopup) {
    // Five keys leave 4 after the first level, so the second press below could be paid for. If the
    // keys stay at 4, it is the input flag that stopped it.
    NewJianZaoLayer* layer = open(kNone, 5);
    ASSERT_NE(layer, nullptr);
    engine::Armature* windmill = layer->fengCheArmature;
    press(layer, B::FengChe);
    EXPECT_EQ(keys(), 4);
    EXPECT_EQ(levelOf(B::FengChe), 0) << "not yet";
    EXPECT_FALSE(layer->inputEnabled);
    EXPECT_EQ(layer->fengCheButton->getOpacity(), 0);
    // A build plays the movement numbered after the level being built, here 1. The idle movements
    // have other numbers, such as 6 for the windmill at level 1.
    EXPECT_EQ(windmill->getAnimation()->getCurrentMovementIndex(), 1);

    // Nothing else answers while it builds: not another building, not back.
    press(layer, B::CiTang);
    fixture.tap(kBack);
    fixture.step(2);
    EXPECT_EQ(keys(), 4);
    EXPECT_EQ(screen(), "NewJianZaoLayer");

    // The level is saved as the build movement ends, well before the input returns. Stopping at
    // that exact frame is what lets the next lines look at the state between the two.
    ASSERT_TRUE(fixture.stepUntil([] { return levelOf(B::FengChe) == 1; }, 200));
    EXPECT_EQ(windmill->getAnimation()->getCurrentMovementIndex(), 6) << "level 1's idle movement";
    EXPECT_FALSE(layer->inputEnabled) << "the celebration is on";
    const int cheers = played("huanHu.ogg");
    EXPECT_EQ(cheers, 1);
    EXPECT_EQ(played("huanHu2.ogg"), 1);
    ASSERT_TRUE(finishBuild(layer));
    EXPECT_EQ(layer->fengCheButton->getOpacity(), 255);
    // The labels are read one frame after the input comes back, so that they have been refreshed
    // with the new price and key count.
    fixture.step();
    EXPECT_EQ(layer->fengCheCostLabel->getString(), "1") << "level 2's price";
    EXPECT_EQ(layer->fengCheKeyLabel->getString(), "4");
    EXPECT_EQ(layer->fengCheKeyLabel->getOpacity(), 255);
    EXPECT_EQ(layer->keyCounterLabel->getString(), "4");

    fixture.tap(kBack);
    fixture.step(2);
    EXPECT_EQ(screen(), "XuanGuanLayer") << "back works again";
    EXPECT_EQ(MainMenu_music_type, 1);
    EXPECT_EQ(XuanGuan_Type, 1);
}

TEST_F(BuildingTest, ABuildCutShortKeepsItsKeysSpentAndIsFinishedAtTheNextVisit) {
    NewJianZaoLayer* layer = open(kNone, 3);
    ASSERT_NE(layer, nullptr);
    press(layer, B::TuDi);
    // Ten frames are far less than the build movement takes, so the key is spent (3 - 1 = 2) while
    // the level is still 0.
    fixture.step(10);
    ASSERT_EQ(keys(), 2);
    // The game goes away mid-build: the screen is dropped without its end.
    fixture.runScene(engine::Scene::create());
    fixture.step();
    EXPECT_EQ(levelOf(B::TuDi), 0);

    // Not open(), which would write levels and keys again and hide what the cut-short build left
    // in the store.
    engine::Director::getInstance()->replaceScene(NewJianZaoLayer::createScene());
    fixture.step();
    EXPECT_EQ(levelOf(B::TuDi), 1) << "the paid level is there";
    EXPECT_EQ(keys(), 2) << "and paid once";
    // The record is cleared once the level has been granted. If it stayed set, the following visit
    // would grant another level for the same key.
    EXPECT_EQ(readStore(SavedKeys::JianZaoZhong), "0");

    // A record that names no build is dropped and builds nothing.
    for (const char* bad : {"99", "15", "-3", "x"}) {
        SCOPED_TRACE(bad);
        writeStore(SavedKeys::JianZaoZhong, bad);
        // No wait for the input: an unfinished build is settled within the first frame of the
        // screen, so the levels can be checked straight away.
        open(kNone, 0, 0, false);
        for (int b = 0; b < NewJianZaoLayer::kBuildingCount; ++b) EXPECT_EQ(levelOf(static_cast<B>(b)), 0);
        EXPECT_EQ(storeInt(SavedKeys::JianZaoZhong), 0);
    }
}

TEST_F(BuildingTest, EachLevelShowsItsIdleMovementAndLevelThreeHidesTheButtonForGood) {
    // The idle movement for each building at levels 0 to 3. The numbers do not rise evenly because
    // build movements share the same armature: the field has 0, 5, 6, 8 here and builds with 1 to
    // 3.
    const int idle[6][4] = {{0, 6, 3, 5}, {0, 6, 3, 5}, {0, 5, 6, 8}, {0, 2, 4, 6}, {0, 2, 4, 6}, {0, 2, 4, 6}};
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        NewJianZaoLayer* layer = open({level, level, level, level, level, level}, 9, 1);
        ASSERT_NE(layer, nullptr);
        for (int b = 0; b < NewJianZaoLayer::kBuildingCount; ++b) {
            NewJianZaoLayer::BuildingNodes nodes = layer->nodesOf(static_cast<B>(b));
            EXPECT_EQ(nodes.armature->getAnimation()->getCurrentMovementIndex(), idle[b][level]) << kNames[b];
            EXPECT_EQ(nodes.button->getScale(), level == 3 ? 0.0f : 1.0f) << kNames[b];
            EXPECT_EQ(nodes.item->getScale(), level == 3 ? 0.0f : 1.0f) << kNames[b];
        }
        // Three buildings of three levels make nine steps per page, each worth 100 / 9 = 11.11
        // percent. With all three at level 2 the bar stands at 2 * 3 * 11.11 = 66.67.
        EXPECT_NEAR(layer->forestBar->getPercentage(), level * 3 * 11.111111f, 0.001f);
        EXPECT_NEAR(layer->oceanBar->getPercentage(), level * 3 * 11.111111f, 0.001f);
    }

    // Raising a building to level 3 hides its button with both labels; a
    // press there would find nothing to build.
    NewJianZaoLayer* layer = open({2, 0, 0, 0, 0, 0}, 3);
    press(layer, B::FengChe);
    ASSERT_TRUE(finishBuild(layer));
    fixture.step();
    EXPECT_EQ(levelOf(B::FengChe), 3);
    EXPECT_EQ(layer->fengCheButton->getScale(), 0.0f);
    EXPECT_EQ(layer->fengCheButton->getOpacity(), 0);
    EXPECT_EQ(layer->fengCheKeyLabel->getOpacity(), 0);
    EXPECT_EQ(layer->fengCheCostLabel->getOpacity(), 0);
    // Three levels of the nine on this page, all of them the windmill's.
    EXPECT_NEAR(layer->forestBar->getPercentage(), 33.333333f, 0.001f);
    // Keys are put back so that a shortage can't be the reason nothing happens. The callback is
    // called directly because the item is scaled to 0 and has no area left to tap.
    writeStore(SavedKeys::Game_YaoShi, "5");
    layer->menuSpriteCallback(layer->fengCheItem);
    fixture.step();
    EXPECT_EQ(keys(), 5);
    EXPECT_TRUE(layer->inputEnabled);
    EXPECT_EQ(shortagePopup(), nullptr);
}

TEST_F(BuildingTest, TheOceanPageStaysLockedUntilTheForestIsCompleteThenUnveilsOnce) {
    // The forest at 3, 3, 2: a cloud over the ocean, whose buttons do nothing.
    NewJianZaoLayer* layer = open({3, 3, 2, 0, 0, 0}, 5);
    ASSERT_NE(layer, nullptr);
    toOcean();
    EXPECT_EQ(layer->pageIndex, 2);
    EXPECT_TRUE(layer->oceanCloud->isVisible());
    EXPECT_TRUE(layer->inputEnabled);
    // Here the lock is the disabled item, not the input flag, which stays on so that the player
    // can slide back.
    EXPECT_FALSE(layer->xiGuaItem->isEnabled());
    press(layer, B::XiGua);
    EXPECT_EQ(keys(), 5);
    fixture.tap(kLeftArrow);
    fixture.stepSeconds(0.4);
    EXPECT_EQ(layer->pageIndex, 1);
    EXPECT_FALSE(layer->oceanCloud->isVisible());

    // The field's level 3 completes the forest; the next arrival on the ocean
    // page unveils it, input off for 1.25 s.
    press(layer, B::TuDi);
    ASSERT_TRUE(finishBuild(layer));
    EXPECT_EQ(prefs(SavedKeys::UnClockJianZao2), 0) << "not before the ocean page is on show";
    fixture.tap(kRightArrow);
    fixture.step(2);
    // The flag is saved as the unveiling starts, not when it ends, and the ocean buttons are
    // enabled at the same moment. The input flag alone holds them off until the cloud has gone.
    EXPECT_EQ(prefs(SavedKeys::UnClockJianZao2), 1);
    EXPECT_FALSE(layer->inputEnabled);
    EXPECT_TRUE(layer->oceanCloud->isVisible());
    EXPECT_EQ(layer->oceanCloud->getAnimation()->getCurrentMovementIndex(), 3);
    EXPECT_TRUE(layer->xiGuaItem->isEnabled());
    fixture.tap(kBack);
    fixture.step(2);
    EXPECT_EQ(screen(), "NewJianZaoLayer") << "no back during the unveiling";
    // The two checks bracket the 1.25 s: a few frames have already passed since the arrival, so
    // 1.1 s more is still inside it and another 0.2 s is past its end.
    fixture.stepSeconds(1.1);
    EXPECT_FALSE(layer->inputEnabled);
    fixture.stepSeconds(0.2);
    EXPECT_TRUE(layer->inputEnabled);
    EXPECT_FALSE(layer->oceanCloud->isVisible());

    // Later arrivals, on this visit and the next, show no cloud.
    for (int visit = 0; visit < 2; ++visit) {
        fixture.tap(kLeftArrow);
        fixture.stepSeconds(0.4);
        toOcean();
        EXPECT_FALSE(layer->oceanCloud->isVisible());
        EXPECT_TRUE(layer->inputEnabled);
        press(layer, B::XiGua);
        EXPECT_EQ(keys(), 1) << "the ocean builds";
        ASSERT_TRUE(finishBuild(layer));
        writeStore(SavedKeys::Game_YaoShi, "2");
        // Opened with the flag at 1 and two keys, so the press in the second pass leaves 2 - 1 = 1
        // key, the same number as in the first pass.
        layer = open({3, 3, 3, 0, 0, 0}, 2, 1);
    }
}

TEST_F(BuildingTest, TheTutorialBuildsTheFieldTwiceThroughItsOverlaysAndFallsBackOnTheShortage) {
    // The field costs 1 key and then 2. Three keys pay for both builds, while one key pays for the
    // first and leaves the second with the shortage popup.
    for (int keysOwned : {3, 1}) {
        SCOPED_TRACE(std::to_string(keysOwned) + " keys");
        writeStore(SavedKeys::GameZhiYin, "1");
        // Opened without waiting, to see that the overlay is absent while the opening cloud is
        // still there. It comes when the input does.
        NewJianZaoLayer* layer = open(kNone, keysOwned, 0, false);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(fixture.findByType<JiaoXueLayer>(), nullptr) << "not under the cloud";
        ASSERT_TRUE(fixture.stepUntil([layer] { return layer->inputEnabled; }, 200));
        JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>();
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(JiaoXueLayer_type, 2);
        EXPECT_EQ(overlay->getParent(), layer);
        EXPECT_EQ(overlay->getLocalZOrder(), 999999);
        // The saved step moves on as the overlay opens, not when the player has followed it.
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "2");

        fixture.stepSeconds(0.5);
        fixture.tap(kTuDiSpotlight);
        fixture.step();
        EXPECT_EQ(keys(), keysOwned - 1);
        EXPECT_FALSE(layer->inputEnabled);
        // The first build ends with the second overlay, the input still off.
        ASSERT_TRUE(fixture.stepUntil(
            [&] { return fixture.findByType<JiaoXueLayer>() != nullptr && JiaoXueLayer_type == 3; }, 400));
        EXPECT_EQ(levelOf(B::TuDi), 1);
        EXPECT_FALSE(layer->inputEnabled);
        // The button is visible again although the input is off, because the second overlay asks
        // the player to press it.
        EXPECT_EQ(layer->tuDiButton->getOpacity(), 255);
        EXPECT_EQ(fixture.findByType<engine::LayerColor>(layer), nullptr) << "the dark layer has gone";

        fixture.stepSeconds(0.5);
        fixture.tap(kTuDiSpotlight);
        fixture.step();
        if (keysOwned == 3) {
            EXPECT_EQ(keys(), 0);
            // Between the two builds the input stayed off, so its return here marks the end of the
            // second one.
            ASSERT_TRUE(finishBuild(layer)) << "the second build ends as any build";
            EXPECT_EQ(levelOf(B::TuDi), 2);
            EXPECT_EQ(fixture.findByType<JiaoXueLayer>(), nullptr);
            // Building twice does not move the saved step. It stays where the first overlay put
            // it, unlike in the shortage branch below.
            EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "2");
        } else {
            // Too few keys: the shortage popup, and the screen takes input
            // again; the popup moves the tutorial on to its go button.
            ASSERT_NE(shortagePopup(), nullptr);
            EXPECT_TRUE(layer->inputEnabled);
            fixture.stepSeconds(1);
            EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "3");
            EXPECT_EQ(JiaoXueLayer_type, 4);
            EXPECT_EQ(levelOf(B::TuDi), 1);
        }
    }

    // Any other step: no overlay.
    for (const char* step : {"0", "2", "17"}) {
        writeStore(SavedKeys::GameZhiYin, step);
        open(kNone, 1);
        // Half a second beyond the end of the cloud, since an overlay would open only once the
        // input is on.
        fixture.step(30);
        EXPECT_EQ(fixture.findByType<JiaoXueLayer>(), nullptr) << step;
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), step);
    }
}

// TuDi_JianZao is called directly under the opening cloud, with the input still off. It must build
// from levels 0 and 1 if the keys suffice, open the shortage popup if they don't, and change
// nothing from level 2 on.
TEST_F(BuildingTest, TheFieldBuildOfTheTutorialIgnoresTheInputFlagAndDoesNothingFromLevelTwo) {
    struct Case {
        int level, keysOwned;
        bool builds;
        bool shortage;
    } cases[] = {{0, 1, true, false}, {1, 2, true, false},  {1, 1, false, true},
                 {0, 0, false, true}, {2, 9, false, false}, {3, 9, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + std::to_string(c.keysOwned) + " keys");
        NewJianZaoLayer* layer = open({0, 0, c.level, 0, 0, 0}, c.keysOwned, 0, false);
        ASSERT_FALSE(layer->inputEnabled) << "still under the cloud";
        // The recorder is not cleared between cases, so the count before the call is kept and the
        // difference is checked. The press sound comes in all six cases, including those that
        // build nothing.
        const int presses = played("tiliadd.ogg");
        layer->TuDi_JianZao();
        fixture.step();
        EXPECT_EQ(played("tiliadd.ogg"), presses + 1);
        // From level 1 with 2 keys, the price of level 2 is 2, so 0 keys are left. Where nothing
        // is built the keys stay as they were, even the 9 that would pay for any level.
        EXPECT_EQ(keys(), c.builds ? c.keysOwned - NewJianZaoLayer::costOf(B::TuDi, c.level + 1) : c.keysOwned);
        EXPECT_EQ(shortagePopup() != nullptr, c.shortage);
        const int idle[4] = {0, 5, 6, 8};
        // Tells a started build from an idle field after one frame: from level 1 a build shows
        // movement 2, while a refused one still shows the idle movement 5.
        EXPECT_EQ(layer->tuDiArmature->getAnimation()->getCurrentMovementIndex(),
                  c.builds ? c.level + 1 : idle[c.level]);
        // Longer than the field's build takes, so a level that is going to be saved has been saved
        // by now.
        fixture.stepSeconds(3.5);
        EXPECT_EQ(levelOf(B::TuDi), c.builds ? c.level + 1 : c.level);
    }
}

TEST_F(BuildingTest, PressSoundsAndTheFieldsBuildSoundsComeWhenTheyShould) {
    struct Case {
        B building;
        int level;
        const char* press;
        const char* build;  // the field's own build sound, or null
        int delay;          // frames after the press
    } cases[] = {
        {B::TuDi, 0, "tiliadd.ogg", "gengdi666.ogg", 1},
        {B::TuDi, 1, "tiliadd.ogg", "gengdi666.ogg", 1},
        {B::TuDi, 2, "tiliadd.ogg", "jianzaoxiayu.ogg", 0},
        {B::FengChe, 0, "logo2.ogg", nullptr, 0},
        {B::HuaTi, 1, "logo2.ogg", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kNames[c.building]) + " from level " + std::to_string(c.level));
        Levels levels = c.building == B::HuaTi ? kForestDone : kNone;
        levels[c.building] = c.level;
        // Three keys cover the dearest level in the price table, so no case here can end in the
        // shortage popup.
        NewJianZaoLayer* layer = open(levels, 3, 1);
        if (c.building == B::HuaTi) toOcean();
        // Drops the sounds of the opening and of the previous case. Without this, frameOf and the
        // counts could pick up an earlier press.
        engine::Recorder::instance().clear();
        press(layer, c.building);
        const long pressFrame = frameOf(c.press);
        ASSERT_GE(pressFrame, 0);
        EXPECT_EQ(played(c.building == B::TuDi ? "logo2.ogg" : "tiliadd.ogg"), 0) << "only its own press sound";
        // Gives a build sound that comes one frame after the press time to be recorded.
        fixture.step(2);
        if (c.build) {
            EXPECT_EQ(frameOf(c.build), pressFrame + c.delay);
        }
        // The digging sound belongs to the field's first two builds. Its third plays the rain
        // sound instead, and the windmill and the slide have neither in this window.
        EXPECT_EQ(played("gengdi666.ogg"), c.build && c.level < 2 ? 1 : 0);
        if (c.building == B::TuDi) {
            EXPECT_EQ(played("jianzaoxiayu.ogg"), c.level == 2 ? 1 : 0);
        }
        // Lets the build run out before the next case replaces the screen, so that none is left
        // half done in the store.
        finishBuild(layer);
    }
}

TEST_F(BuildingTest, BuildMovementsPlayTheSoundsOfTheirNamedBonesAndEvents) {
    struct Case {
        B building;
        int level;
        int chirps, rain, tweets;  // sounds 18, 27 and 19
    } cases[] = {
        {B::FengChe, 0, 1, 0, 0}, {B::FengChe, 1, 1, 0, 0}, {B::CiTang, 0, 0, 2, 0}, {B::CiTang, 1, 0, 1, 3},
        {B::CiTang, 2, 0, 0, 3},  {B::HuaTi, 0, 1, 0, 0},   {B::XiGua, 2, 1, 0, 0},  {B::ZhangYu, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kNames[c.building]) + " from level " + std::to_string(c.level));
        // Relies on the enum order: from HuaTi on, the buildings are on the ocean page and need
        // the forest complete and a slide to the right.
        Levels levels = c.building >= B::HuaTi ? kForestDone : kNone;
        levels[c.building] = c.level;
        NewJianZaoLayer* layer = open(levels, 3, 1);
        if (c.building >= B::HuaTi) toOcean();
        engine::Recorder::instance().clear();
        press(layer, c.building);
        // The sounds are tied to points within the build movement, so they can be counted only
        // when it has run to its end.
        ASSERT_TRUE(finishBuild(layer));
        EXPECT_EQ(played("cuiziqiao2.ogg"), c.chirps);
        EXPECT_EQ(played("jianzaoxiayu.ogg"), c.rain);
        EXPECT_EQ(played("cuiziqiao.ogg"), c.tweets);
    }
}

TEST_F(BuildingTest, MusicFollowsTheArrowsAndBirdsSingOnlyOverTheOceanPage) {
    NewJianZaoLayer* layer = open(kNone, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(battletest::countEvents(fixture, "music", "play MainUI/sound/MusicJianZao1.ogg loop"), 1);
    // Longer than two of the 20 s bird intervals, so a bird timer running on the forest page would
    // have been heard.
    fixture.stepSeconds(41);
    EXPECT_EQ(played("JianZaoNiao1.ogg") + played("JianZaoNiao2.ogg"), 0) << "the forest page is quiet";

    // The second tap comes when the ocean page is already the target. It must not switch the music
    // back.
    for (int i = 0; i < 2; ++i) {
        fixture.tap(kRightArrow);
        fixture.step();
        EXPECT_EQ(lastMusic(), "play MainUI/sound/MusicJianZao2.ogg loop");
    }
    EXPECT_TRUE(layer->oceanCloud->isVisible()) << "the ocean is still locked";
    // Birds are due at 20 s and 40 s, which makes two. The half second is slack for the second.
    fixture.stepSeconds(40.5);
    EXPECT_EQ(played("JianZaoNiao1.ogg") + played("JianZaoNiao2.ogg"), 2) << "one bird every 20 s";
    fixture.tap(kLeftArrow);
    fixture.step();
    EXPECT_EQ(lastMusic(), "play MainUI/sound/MusicJianZao1.ogg loop");
    // Another two intervals back on the forest page: the total must stay at the 2 sung over the
    // ocean.
    fixture.stepSeconds(40);
    EXPECT_EQ(played("JianZaoNiao1.ogg") + played("JianZaoNiao2.ogg"), 2);

    // Entered without its music flag, the screen leaves the music alone.
    MainMenu_music_type = 0;
    // Cleared before the screen opens, so any music event left afterwards comes from this opening.
    engine::Recorder::instance().clear();
    open(kNone, 0, 0, false);
    EXPECT_TRUE(battletest::eventDetails(fixture, "music").empty());
}

TEST_F(BuildingTest, EachUpgradeButtonIsDrawnWhereItsTapLands) {
    // Without the art, the button armature's placeholder box is the upgrade
    // item's tap area, and a tap on the drawn button's centre builds.
    NewJianZaoLayer* layer = open(kNone, 9);
    ASSERT_NE(layer, nullptr);
    for (B b : {B::FengChe, B::CiTang, B::TuDi}) {
        SCOPED_TRACE(kNames[b]);
        NewJianZaoLayer::BuildingNodes nodes = layer->nodesOf(b);
        engine::RecordingRenderer drawn;
        // The parent's world transform is passed in, so the recorded boxes are in world
        // coordinates and can be compared with the item's tap area.
        nodes.button->visit(&drawn, nodes.button->getParent()->getNodeToWorldTransform());
        const engine::DrawCommand* box = nullptr;
        // A button draws several placeholders, so the one wanted is found by the start of its
        // name: rfind with position 0 matches only at the beginning of the text.
        for (const engine::DrawCommand* c : drawn.commandsOf(engine::DrawCommand::Kind::Placeholder))
            if (c->text.rfind("quell_jianzao_Btn", 0) == 0) box = c;
        ASSERT_NE(box, nullptr);
        engine::Rect drawnBox = box->transform.applyRect(box->rect);
        engine::Rect tapArea = nodes.item->getNodeToWorldTransform().applyRect(
            engine::Rect(engine::Vec2::ZERO, nodes.item->getContentSize()));
        EXPECT_NEAR(drawnBox.getMidX(), tapArea.getMidX(), 1.0f);
        EXPECT_NEAR(drawnBox.getMidY(), tapArea.getMidY(), 1.0f);
        EXPECT_NEAR(drawnBox.size.width, tapArea.size.width, 1.0f);
        EXPECT_NEAR(drawnBox.size.height, tapArea.size.height, 1.0f);
    }
    NewJianZaoLayer::BuildingNodes fengChe = layer->nodesOf(B::FengChe);
    engine::RecordingRenderer drawn;
    fengChe.button->visit(&drawn, fengChe.button->getParent()->getNodeToWorldTransform());
    const engine::DrawCommand* box = drawn.commandsOf(engine::DrawCommand::Kind::Placeholder).front();
    engine::Rect drawnBox = box->transform.applyRect(box->rect);
    fixture.tap(engine::Vec2(drawnBox.getMidX(), drawnBox.getMidY()));
    fixture.step();
    // Any drop in the keys proves that the press was accepted. The exact prices are checked
    // elsewhere.
    EXPECT_LT(keys(), 9) << "the build started";
}

TEST_F(BuildingTest, TheButtonsAndBackWaitForTheOpeningCloudAndTheKeyHelpOpens) {
    NewJianZaoLayer* layer = open(kNone, 4, 0, false);
    ASSERT_NE(layer, nullptr);
    // Five frames in, the cloud still covers the screen. Both the button and the back item are
    // then tapped and must do nothing.
    fixture.step(5);
    EXPECT_FALSE(layer->inputEnabled);
    press(layer, B::FengChe);
    fixture.tap(kBack);
    fixture.step(2);
    EXPECT_EQ(keys(), 4);
    EXPECT_EQ(screen(), "NewJianZaoLayer");
    ASSERT_TRUE(fixture.stepUntil([layer] { return layer->inputEnabled; }, 200));

    tapItem(layer->keyHelpItem);
    YaoShiAndHongBaoLayer* help = fixture.findByType<YaoShiAndHongBaoLayer>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(YaoShiAndHongBaoLayer_type, 2);
    EXPECT_EQ(help->getLocalZOrder(), 99999);
}

TEST_F(BuildingTest, WithBannerAdvertsTheKeyCounterItsHelpAndTheSlidesButtonSitLower) {
    // Set before the screen is created, because the positions are chosen while it is laid out.
    Global::getInstance()->bannerAdsEnabled = true;
    NewJianZaoLayer* layer = open(kNone, 2);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(battletest::onScreen(layer->keyCounterLabel->getParent()), engine::Vec2(402, 656));
    EXPECT_EQ(battletest::onScreen(layer->keyHelpItem), engine::Vec2(460, 659));
    EXPECT_EQ(layer->huaTiButton->getPosition(), engine::Vec2(177, 647)) << "below the lowered top bar";
    EXPECT_EQ(layer->xiGuaButton->getPosition(), engine::Vec2(153, 433));
    tapItem(layer->keyHelpItem);
    EXPECT_NE(fixture.findByType<YaoShiAndHongBaoLayer>(), nullptr);
}

TEST_F(BuildingTest, TheLevelSelectTheVictoryTheNoticeAndTheTutorialOpenTheScreen) {
    // Shared checks for all four ways in. An ASSERT in here ends only this lambda, so a failed
    // entry is recorded and the test goes on with the next one.
    auto expectBuilding = [&](const char* from) {
        fixture.step(2);
        EXPECT_EQ(screen(), "NewJianZaoLayer") << from;
        EXPECT_EQ(MainMenu_music_type, 1) << from;
        EXPECT_EQ(up_tiao_type, 16) << from;
        NewJianZaoLayer* layer = Global::getInstance()->newJianZaoLayer;
        ASSERT_NE(layer, nullptr) << from;
        UpTiaoLayer* bar = fixture.findByType<UpTiaoLayer>(layer);
        ASSERT_NE(bar, nullptr) << from;
        EXPECT_EQ(bar->getLocalZOrder(), 66);
        // Cleared again so that the next way in has to set the music flag itself and can't pass on
        // the value left by this one.
        MainMenu_music_type = 0;
    };

    MainMenu_music_type = 0;
    engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
    fixture.stepSeconds(0.3);
    fixture.tap(engine::Vec2(199.5f, 51.5f));
    expectBuilding("the level select");

    // The victory screen is opened without a battle, so the level number and star count that a won
    // level would leave are set by hand.
    Game_GuanKa = 4;
    currentLevelID = 4;
    stars_now = 1;
    writeStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, 4), "1");
    engine::Director::getInstance()->replaceScene(NewShengLiLayer::createScene());
    fixture.step();
    NewShengLiLayer* victory = fixture.findByType<NewShengLiLayer>();
    ASSERT_NE(victory, nullptr);
    ASSERT_TRUE(fixture.stepUntil([victory] { return victory->inputEnabled; }, 600));
    // The screen's own callback is called with the item, which tests where it leads without
    // depending on the item's place on the screen.
    victory->menuSpriteCallback(victory->buildingItem);
    expectBuilding("the victory screen");
    isInLevel = false;

    GongGao_type = 1;
    GongGaoLayer* notice = GongGaoLayer::create();
    fixture.runScene()->addChild(notice, 1000);
    fixture.stepSeconds(0.7);
    notice->menuSpriteCallback(notice->actionItem);
    // The notice does not change the screen at once, so it gets 0.3 s before the checks.
    fixture.stepSeconds(0.3);
    expectBuilding("the building notice");

    JiaoXueLayer_type = 1;
    fixture.runScene()->addChild(JiaoXueLayer::create(), 999999);
    fixture.stepSeconds(0.5);
    fixture.tap(engine::Vec2(200, 56));
    expectBuilding("the tutorial overlay");
}

}  // namespace
