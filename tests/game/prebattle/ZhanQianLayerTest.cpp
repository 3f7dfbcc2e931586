// The pre-battle popup over the level select: start spending stamina and
// entering the battle through the loading screen, or opening the refill when
// stamina is short; the stamina display and "+"; the recommended power
// against the hero's; the missions, stars, level number and chapter; the
// tutorial steps it hosts; and closing.
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "LoadingScene.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "assets/Texture2D.h"
#include "menus/levelflow/NewBuChongTiLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/levelflow/ZhanQianLayer.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "storage/UserDefault.h"

namespace {

using battletest::readStore;
using battletest::writeStore;

// Where the popup's controls are on the screen once its panel has grown.
const engine::Vec2 kStart(344, 193);
const engine::Vec2 kLevelUp(128, 192);
const engine::Vec2 kPlus(305, 562);
const engine::Vec2 kClose(414, 601);

// The first sprite under root that shows the image, null when none does.
engine::Sprite* spriteShowing(const engine::test::Fixture& fixture, engine::Node* root, const std::string& image) {
    // The search covers the nodes under root, and sprites without a texture are passed over.
    // Because the predicate admits sprites alone, the static_cast on the result needs no further
    // check.
    auto all = fixture.findAll(
        [&image](engine::Node* n) {
            auto* sprite = dynamic_cast<engine::Sprite*>(n);
            return sprite && sprite->getTexture() && sprite->getTexture()->getName() == image;
        },
        root);
    return all.empty() ? nullptr : static_cast<engine::Sprite*>(all.front());
}

// Every test starts on a running level select with 120 stamina and tutorial progress 17. That
// progress is past the steps the popup hosts (4, 12 and 16), so no overlay covers the buttons
// unless a test stores another value.
class ZhanQianLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        MainMenu_music_type = 0;
        // The level select's top bar counts stamina down each second; a full
        // countdown keeps it from adding a point during a test.
        Global::getInstance()->staminaMinutes = 5;
        fixture.runScene(XuanGuanLayer::createScene());
        levelSelect = fixture.findByType<XuanGuanLayer>();
        writeStore(SavedKeys::GameTiLi, "120");
        writeStore(SavedKeys::GameZhiYin, "17");
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    // A new level select in place of the running screen.
    void reopenLevelSelect() {
        // The frame after the replacement lets the new scene take over before it is searched.
        // levelSelect is looked up again because the old pointer belongs to the scene that was
        // replaced.
        engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
        fixture.step();
        levelSelect = fixture.findByType<XuanGuanLayer>();
        // A battle start leaves this at 1, so it is put back for the next pass.
        Global::getInstance()->loadForBattle = 0;
    }
    // Opened the way the level select opens it.
    ZhanQianLayer* open(int level) {
        // The level goes into the global before create, because the popup takes its level from
        // there while it is being built. popupOpen is set by hand afterwards, which lets the tests
        // see start and close clear it.
        Game_GuanKa = level;
        ZhanQianLayer* popup = ZhanQianLayer::create();
        levelSelect->addChild(popup, 99999999);
        levelSelect->popupOpen = true;
        return popup;
    }
    ZhanQianLayer* openGrown(int level) {
        ZhanQianLayer* popup = open(level);
        // The control positions above hold once the panel has grown, so tests that tap use this
        // and tests that just read labels can use open.
        fixture.stepSeconds(0.7);
        return popup;
    }
    // How many sound events name the file.
    int soundsOf(const std::string& file) const {
        int n = 0;
        // Counts events, not occurrences: an event whose details hold the name twice still adds
        // one.
        for (const std::string& details : battletest::eventDetails(fixture, "sound"))
            n += details.find(file) != std::string::npos ? 1 : 0;
        return n;
    }
    int stamina() const { return std::stoi(readStore(SavedKeys::GameTiLi)); }
    static engine::UserDefault* prefs() { return engine::UserDefault::getInstance(); }

    engine::test::Fixture fixture;
    XuanGuanLayer* levelSelect = nullptr;
};

TEST_F(ZhanQianLayerTest, StartWithSixStaminaSpendsThemAndEntersTheBattleThroughTheLoadingScreen) {
    // Exactly the price of one battle, so the result of 0 also shows that 6 is enough.
    writeStore(SavedKeys::GameTiLi, "6");
    ZhanQianLayer* popup = openGrown(4);
    EXPECT_EQ(Global::getInstance()->zhanQianLayer, popup);
    EXPECT_TRUE(popup->inputEnabled);

    fixture.tap(kStart);
    EXPECT_FALSE(levelSelect->popupOpen) << "cleared at the press";
    EXPECT_FALSE(popup->inputEnabled);
    EXPECT_EQ(stamina(), 6) << "spent when the battery has flown";
    fixture.step(10);
    // The second tap falls while the battery is still flying. Input was switched off at the first
    // press, so this tap neither spends again nor opens the refill.
    fixture.tap(kStart);
    EXPECT_TRUE(fixture.findByType<NewBuChongTiLiLayer>() == nullptr);

    // The loading screen is waited for by frame count, up to 120, because the spend and the scene
    // change come after the animation and not at the press.
    ASSERT_TRUE(fixture.stepUntil([this] { return battletest::screenName(fixture) == "LoadingScene"; }, 120));
    EXPECT_EQ(stamina(), 0) << "one battle's stamina, however often start was tapped";
    EXPECT_EQ(Global::getInstance()->loadForBattle, 1);
    EXPECT_EQ(Global::getInstance()->zhanQianLayer, nullptr) << "the popup went with the level select";
    EXPECT_TRUE(fixture.logged("GoToGame"));
    EXPECT_GE(soundsOf("MainUI/sound/zuanshi2.mp3"), 1);
}

TEST_F(ZhanQianLayerTest, StartWithFiveStaminaOpensTheRefillAndSpendsNothing) {
    // One point short of the price, the highest value that still has to open the refill.
    writeStore(SavedKeys::GameTiLi, "5");
    ZhanQianLayer* popup = openGrown(4);
    fixture.tap(kStart);
    EXPECT_FALSE(levelSelect->popupOpen) << "cleared even when the refill opens instead";
    // Searching from the popup shows that the refill hangs under it and not under the level
    // select, so it goes away together with the popup.
    NewBuChongTiLiLayer* refill = fixture.findByType<NewBuChongTiLiLayer>(popup);
    ASSERT_NE(refill, nullptr);
    EXPECT_EQ(refill->getLocalZOrder(), 99999);
    EXPECT_TRUE(popup->inputEnabled);
    // Two seconds give a delayed spend or scene change time to show itself; neither may happen.
    fixture.stepSeconds(2);
    EXPECT_EQ(stamina(), 5);
    EXPECT_EQ(Global::getInstance()->loadForBattle, 0);
    EXPECT_EQ(battletest::screenName(fixture), "XuanGuanLayer");
    EXPECT_EQ(Global::getInstance()->zhanQianLayer, popup) << "the popup stays open";
}

TEST_F(ZhanQianLayerTest, StaminaPlusOpensTheRefillBelowTheMaximumAndTheTipAtIt) {
    struct Case {
        int stamina;
        bool refill;
        engine::Vec2 labelAt;
        bool countdown;
    };
    // 119 is the last value with a countdown. From 120 on the clock is hidden and the label moves
    // from x -12 to 13. 150 stays 150: an amount above the maximum is not cut down for display.
    const Case cases[] = {
        {119, true, {-12, 137}, true},
        {120, false, {13, 137}, false},
        {150, false, {13, 137}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stamina);
        writeStore(SavedKeys::GameTiLi, std::to_string(c.stamina));
        ZhanQianLayer* popup = openGrown(2);
        EXPECT_EQ(popup->staminaLabel->getString(), std::to_string(c.stamina)) << "the stored value is shown";
        EXPECT_EQ(popup->staminaLabel->getPosition(), c.labelAt);
        EXPECT_EQ(popup->minutesLabel->isVisible(), c.countdown);
        EXPECT_EQ(popup->secondsLabel->isVisible(), c.countdown);
        EXPECT_EQ(popup->countdownColon->isVisible(), c.countdown);

        fixture.tap(kPlus);
        // Exactly one of the two must appear, the refill below 120 or the full tip from 120 up,
        // and neither tap may change the stored stamina.
        EXPECT_EQ(fixture.findByType<NewBuChongTiLiLayer>(popup) != nullptr, c.refill);
        EXPECT_EQ(spriteShowing(fixture, popup, "MainUI/TiLi/tips_tiliman.png") != nullptr, !c.refill);
        EXPECT_EQ(stamina(), c.stamina);
        popup->removeFromParent(true);
        fixture.step();
    }
    // One sound for each of the three cases, so the "+" sounds whether it opens the refill or
    // shows the tip.
    EXPECT_EQ(soundsOf("MainUI/sound/tiliadd.ogg"), 3);
}

TEST_F(ZhanQianLayerTest, CountdownShowsTheStaminaClockWithTwoDigitSeconds) {
    writeStore(SavedKeys::GameTiLi, "40");
    Global::getInstance()->staminaMinutes = 3;
    Global::getInstance()->staminaSeconds = 7;
    // The labels are read without stepping a frame, since the level select's clock runs on and
    // could change the seconds. They are therefore already filled when create returns.
    ZhanQianLayer* popup = open(1);
    EXPECT_EQ(popup->minutesLabel->getString(), "3");
    EXPECT_EQ(popup->secondsLabel->getString(), "07");
    // The popup follows the store every frame: a refill elsewhere shows at once.
    writeStore(SavedKeys::GameTiLi, "120");
    Global::getInstance()->staminaSeconds = 12;
    fixture.step();
    EXPECT_EQ(popup->staminaLabel->getString(), "120");
    EXPECT_FALSE(popup->minutesLabel->isVisible());
    // The seconds are still updated while hidden, which is why the new 12 can be read although the
    // stamina is full.
    EXPECT_EQ(popup->secondsLabel->getString(), "12");
}

TEST_F(ZhanQianLayerTest, RecommendedPowerIsColouredAgainstTheHerosPower) {
    struct Case {
        int hero;
        const char* heroLevel;  // stored "LevelNum<hero>"
        int level;
        engine::Color3B colour;
        bool warning;
        const char* log;
        const char* shown;
    };
    const engine::Color3B green(0, 255, 0), white(255, 255, 255), red(255, 0, 0);
    // The colour follows a plain comparison. Hero 2 at level 3 has 2250: level 5 asks 2040 and is
    // green, level 6 asks the same 2250 and is white, level 7 asks 2460 and is red. The warning
    // goes with red alone.
    const Case cases[] = {
        // Hero 2 at level 3 has 2250.
        {2, "3", 5, green, false, "ZhanLi_______ChongZu", "2040"},
        {2, "3", 6, white, false, "ZhanLi_______ChabuDuo", "2250"},
        {2, "3", 7, red, true, "ZhanLi_______BuZu", "2460"},
        // A level never saved reads as 1 (1300); one above 5 indexes as 5 (2700).
        {1, "0", 1, green, false, "ZhanLi_______ChongZu", "1200"},
        {1, "9", 10, red, true, "ZhanLi_______BuZu", "2830"},
        // Hero outside 1 to 6 indexes as the nearest (6 at level 5: 7400).
        {7, "5", 50, green, false, "ZhanLi_______ChongZu", "7282"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " level " << c.level);
        RenWu_ID = c.hero;
        writeStore(SavedKeys::formatKey(SavedKeys::LevelNum, c.hero), c.heroLevel);
        // Cleared for each case, because several cases expect the same log line and an earlier one
        // would satisfy the check.
        fixture.clearLogs();
        ZhanQianLayer* popup = open(c.level);
        // Of these cases just the level 50 one lies above 30, so it has its label as soon as the
        // popup is open. The others get it within the five frames stepped next.
        EXPECT_EQ(popup->powerLabel == nullptr, c.level <= 30)
            << "shown after the mission lines have been stepped through";
        fixture.step(5);
        ASSERT_NE(popup->powerLabel, nullptr);
        EXPECT_EQ(popup->powerLabel->getString(), c.shown);
        EXPECT_EQ(popup->powerLabel->getColor(), c.colour);
        EXPECT_EQ(popup->powerWarning->isVisible(), c.warning);
        EXPECT_EQ(popup->powerWarning->getArmatureName(), "zhanlibuzu_tishi");
        EXPECT_EQ(popup->powerWarning->getPosition(), engine::Vec2(240, 750));
        EXPECT_TRUE(fixture.logged(c.log));
        // The clamping applies to the lookup and is not written back: a stored "9" counts as 5 for
        // the power but is still "9" afterwards.
        EXPECT_EQ(readStore(SavedKeys::formatKey(SavedKeys::LevelNum, c.hero)), c.heroLevel) << "left alone";
        popup->removeFromParent(true);
        fixture.step();
    }
}

TEST_F(ZhanQianLayerTest, LevelsWithoutMissionsOpenAndOutsideOneToFiftyShowNoPower) {
    RenWu_ID = 1;
    // Level 31: no mission line, so the power is compared inside init.
    ZhanQianLayer* popup = open(31);
    EXPECT_TRUE(popup->missionSprites.empty());
    ASSERT_NE(popup->powerLabel, nullptr);
    EXPECT_EQ(popup->powerLabel->getString(), "4750");
    EXPECT_TRUE(popup->powerWarning->isVisible());
    popup->removeFromParent(true);
    fixture.step();

    // 0 and 51 are the nearest levels outside 1 to 50. The wait below matters because the power
    // label can come some frames after opening, and here it must not come at all.
    for (int level : {0, 51, 99}) {
        SCOPED_TRACE(level);
        ZhanQianLayer* other = open(level);
        fixture.stepSeconds(0.7);
        EXPECT_TRUE(other->missionSprites.empty());
        EXPECT_EQ(other->powerLabel, nullptr);
        EXPECT_FALSE(other->powerWarning->isVisible());
        other->removeFromParent(true);
        fixture.step();
    }
}

TEST_F(ZhanQianLayerTest, MissionLinesWithTheirNumbersInTheLevelsPlaces) {
    struct Case {
        int level;
        float x;
        const char* pictures[3];
        const char* numbers[3];  // "" for none
    };
    // The x of the lines depends on the level and not on the kind: levels 11 and 13 share -62 with
    // different kinds, while levels 10 and 25 use -37.
    const Case cases[] = {
        {3, -60, {"youxi_renwu16.png", "youxi_renwu16.png", "youxi_renwu16.png"}, {"4000", "6000", "7000"}},
        {5, -60, {"youxi_renwu17.png", "youxi_renwu2.png", "youxi_renwu3.png"}, {"", "", ""}},
        {10, -37, {"youxi_renwu20.png", "youxi_renwu20.png", "youxi_renwu20.png"}, {"70", "55", "50"}},
        {11, -62, {"youxi_renwu21.png", "youxi_renwu21.png", "youxi_renwu21.png"}, {"30", "35", "40"}},
        {13, -62, {"youxi_renwu3.png", "youxi_renwu22.png", "youxi_renwu23.png"}, {"", "", ""}},
        {25, -37, {"youxi_renwu29.png", "youxi_renwu29.png", "youxi_renwu29.png"}, {"70", "50", "45"}},
    };
    const float lineY[3] = {14, -21, -54};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ZhanQianLayer* popup = open(c.level);
        // The size is asserted first, since the loop indexes three pictures.
        ASSERT_EQ(popup->missionSprites.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            engine::Sprite* picture = popup->missionSprites[i];
            EXPECT_EQ(picture->getParent(), popup->popupPanel);
            EXPECT_EQ(picture->getTexture()->getName(), std::string("MainUI/NewRenWu/") + c.pictures[i]);
            EXPECT_EQ(picture->getPosition(), engine::Vec2(c.x, lineY[i]));
            EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0, 0.5f));
            // The number is searched under its own picture, so its position is relative to that
            // picture and moves with it.
            engine::LabelAtlas* number = fixture.findByType<engine::LabelAtlas>(picture);
            // A picture without a label reads as "", matching the blank entries. A label showing
            // "0" on a line without a number would therefore fail.
            EXPECT_EQ(number ? number->getString() : "", c.numbers[i]);
            if (number) {
                EXPECT_EQ(number->getAnchorPoint(), engine::Vec2(0, 0.5f));
                EXPECT_FLOAT_EQ(number->getPositionY(), picture->getContentSize().height / 2);
            }
        }
        popup->removeFromParent(true);
        fixture.step();
    }
}

TEST_F(ZhanQianLayerTest, StarsLevelNumberAndChapter) {
    struct Case {
        int level;
        const char* stars;
        int shown;
        const char* unlocked;
        int chapter;
        engine::Vec2 numberAt;
        float numberScale;
    };
    // Stored stars outside 0 to 3 show none, as "4" and "-1" do; they are not clamped to the
    // nearest count. Chapters span five unlocked levels: 5 gives 1, 6 gives 2, 45 gives 9, 46
    // gives 10, and 200 stays at 10. Two-digit level numbers shrink to 0.68, with x 9 for 10 and
    // 19 and x 11 for 20 and 30.
    const Case cases[] = {
        {9, "0", 0, "0", 1, {12, 71}, 1.0f},    {10, "1", 1, "5", 1, {9, 73}, 0.68f},
        {19, "2", 2, "6", 2, {9, 73}, 0.68f},   {20, "3", 3, "30", 6, {11, 73}, 0.68f},
        {30, "4", 0, "31", 7, {11, 73}, 0.68f}, {1, "-1", 0, "45", 9, {12, 71}, 1.0f},
        {2, "3", 3, "46", 10, {12, 71}, 1.0f},  {2, "3", 3, "200", 10, {12, 71}, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " unlocked " << c.unlocked);
        writeStore(SavedKeys::formatKey(SavedKeys::XingUnlock, c.level), c.stars);
        writeStore(SavedKeys::LevelUnlock, c.unlocked);
        // Zero is no valid result here, so a chapter left over from the case before cannot pass
        // the check.
        Game_ZhangJie = 0;
        ZhanQianLayer* popup = open(c.level);
        int shown = 0;
        for (engine::Sprite* star : popup->starSprites) shown += star->isVisible() ? 1 : 0;
        EXPECT_EQ(shown, c.shown);
        if (c.shown > 0) {
            EXPECT_TRUE(popup->starSprites[0]->isVisible()) << "from the first star on";
        }
        EXPECT_EQ(Game_ZhangJie, c.chapter);
        EXPECT_EQ(popup->levelLabel->getString(), std::to_string(c.level));
        EXPECT_EQ(popup->levelLabel->getPosition(), c.numberAt);
        EXPECT_FLOAT_EQ(popup->levelLabel->getScale(), c.numberScale);
        EXPECT_EQ(readStore(SavedKeys::LevelUnlock), c.unlocked);
        popup->removeFromParent(true);
        fixture.step();
    }
}

TEST_F(ZhanQianLayerTest, TutorialStepsShowWhenThePanelHasGrown) {
    struct Case {
        int progress;
        int overlayType;  // 0: none
        int next;
    };
    // Progress 4 shows overlay type 6 and becomes 5, 12 shows 14 and becomes 13, 16 shows 17 and
    // becomes 17. The other values open no overlay and stay as stored.
    const Case cases[] = {{4, 6, 5}, {12, 14, 13}, {16, 17, 17}, {5, 0, 5}, {13, 0, 13}, {0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        writeStore(SavedKeys::GameZhiYin, std::to_string(c.progress));
        ZhanQianLayer* popup = open(2);
        fixture.stepSeconds(0.5);
        EXPECT_EQ(fixture.findByType<JiaoXueLayer>(popup), nullptr) << "not while the panel grows";
        // The progress moves on together with the overlay and not when the popup opens, so it is
        // still unchanged half a second in.
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), std::to_string(c.progress));
        fixture.stepSeconds(0.2);
        JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(popup);
        EXPECT_EQ(overlay != nullptr, c.overlayType != 0);
        if (overlay) {
            EXPECT_EQ(JiaoXueLayer_type, c.overlayType);
            EXPECT_EQ(overlay->getLocalZOrder(), 999999);
        }
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), std::to_string(c.next));
        popup->removeFromParent(true);
        fixture.step();
    }
}

TEST_F(ZhanQianLayerTest, TheStartStepOfTheTutorialStartsTheBattleFromTheOverlay) {
    // These are the two steps whose overlay points at start; step 12 points at level-up. The first
    // pass ends on the loading screen, so each pass begins with a new level select.
    for (int progress : {4, 16}) {
        SCOPED_TRACE(progress);
        reopenLevelSelect();
        writeStore(SavedKeys::GameTiLi, "30");
        writeStore(SavedKeys::GameZhiYin, std::to_string(progress));
        ZhanQianLayer* popup = openGrown(2);
        JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(popup);
        ASSERT_NE(overlay, nullptr);
        // The overlay takes its tap once tapReady is set, some time after it appears, so tapping
        // earlier would not test the start.
        ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 60));
        // The overlay's call does not look at the popup's input flag.
        popup->inputEnabled = false;
        fixture.tap(overlay->targetRect.origin +
                    engine::Vec2(overlay->targetRect.size.width / 2, overlay->targetRect.size.height / 2));
        EXPECT_FALSE(levelSelect->popupOpen);
        ASSERT_TRUE(fixture.stepUntil([this] { return battletest::screenName(fixture) == "LoadingScene"; }, 120));
        // 30 - 6 = 24: a start from the overlay costs the same and is charged once.
        EXPECT_EQ(stamina(), 24);
    }
}

TEST_F(ZhanQianLayerTest, TheOverlaysStartDoesNothingWithoutAnOpenPopup) {
    for (int type : {6, 17}) {
        SCOPED_TRACE(type);
        JiaoXueLayer_type = type;
        JiaoXueLayer* overlay = JiaoXueLayer::create();
        // The overlay is put straight on the level select, so the slot for the popup is empty when
        // the overlay tries to start the battle.
        levelSelect->addChild(overlay, 999999);
        ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 60));
        fixture.tap(kStart);
        // Long enough for a wrongly begun start to reach its spend or scene change.
        fixture.stepSeconds(1.5);
        EXPECT_EQ(fixture.findByType<JiaoXueLayer>(), nullptr) << "the tap was taken";
        EXPECT_EQ(battletest::screenName(fixture), "XuanGuanLayer");
        EXPECT_EQ(stamina(), 120);
    }
}

TEST_F(ZhanQianLayerTest, CloseClearsTheLevelSelectsFlagAtThePressAndLeavesAfterThePopOut) {
    ZhanQianLayer* popup = openGrown(2);
    fixture.tap(kClose);
    EXPECT_FALSE(levelSelect->popupOpen);
    EXPECT_EQ(soundsOf("MainUI/sound/tankuang2.ogg"), 1);
    // The press clears the level select's flag at once, but the popup keeps its global slot until
    // it has left the tree, 0.2 seconds later at most.
    EXPECT_EQ(Global::getInstance()->zhanQianLayer, popup);
    fixture.stepSeconds(0.2);
    EXPECT_EQ(fixture.findByType<ZhanQianLayer>(), nullptr);
    EXPECT_EQ(Global::getInstance()->zhanQianLayer, nullptr);
    EXPECT_EQ(battletest::screenName(fixture), "XuanGuanLayer");
    EXPECT_EQ(stamina(), 120);
}

TEST_F(ZhanQianLayerTest, WithoutALevelSelectThePopupStillStartsAndCloses) {
    // Opened over another screen: the level select's slot is empty.
    writeStore(SavedKeys::GameTiLi, "3");
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* screen = engine::Layer::create();
    scene->addChild(screen);
    fixture.runScene(scene);
    fixture.step();
    // Replacing the level select emptied its slot, which is the condition under test: start and
    // close both clear a flag on the level select and must cope when there is none.
    ASSERT_EQ(Global::getInstance()->xuanGuanLayer, nullptr);
    ZhanQianLayer* popup = ZhanQianLayer::create();
    screen->addChild(popup);
    fixture.stepSeconds(0.7);
    fixture.tap(kStart);
    EXPECT_NE(fixture.findByType<NewBuChongTiLiLayer>(popup), nullptr);
    // The refill takes every touch while it is open, so it has to go before the popup's close
    // button can be reached.
    fixture.findByType<NewBuChongTiLiLayer>(popup)->removeFromParent(true);
    fixture.step();
    fixture.tap(kClose);
    fixture.stepSeconds(0.2);
    EXPECT_EQ(fixture.findByType<ZhanQianLayer>(), nullptr);
}

// The progress is already 17 here and the button is still locked, so the lock depends on the saved
// unlock flag and not on the progress.
TEST_F(ZhanQianLayerTest, LevelUpBeforeTheTutorialUnlocksItShowsTheLockedTip) {
    ZhanQianLayer* popup = openGrown(2);
    fixture.tap(kLevelUp);
    EXPECT_NE(spriteShowing(fixture, popup, "MainUI/dierguanjiesuo.png"), nullptr);
    fixture.stepSeconds(1.3);
    EXPECT_EQ(spriteShowing(fixture, popup, "MainUI/dierguanjiesuo.png"), nullptr) << "the tip drifts off";
    EXPECT_EQ(battletest::screenName(fixture), "XuanGuanLayer");
    EXPECT_EQ(Global::getInstance()->zhanQianLayer, popup);
}

TEST_F(ZhanQianLayerTest, TheLevelUpStepOfTheTutorialUnlocksTheLevelUpButton) {
    writeStore(SavedKeys::GameZhiYin, "12");
    ZhanQianLayer* popup = openGrown(2);
    JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(popup);
    ASSERT_NE(overlay, nullptr);
    ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 60));
    // Both globals start at values other than the expected ones, so the checks below show that the
    // tap itself set them.
    MainMenu_music_type = 1;
    ShengJiLayer_type = 1;
    fixture.tap(kLevelUp);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::ShengJiGongNengJieSuo, 0), 1);
    EXPECT_EQ(MainMenu_music_type, 0);
    EXPECT_EQ(ShengJiLayer_type, 2) << "the level-up screen returns to the level select";
    fixture.step();
    EXPECT_EQ(battletest::screenName(fixture), "ShengJiLayer");
    // The step moved on when the overlay appeared, and the tap does not advance it a second time.
    EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "13");

    // Back on a level select, the popup's own level-up button now leads there.
    reopenLevelSelect();
    // Set back to 1 so that the 2 checked below comes from the popup's own button and not from the
    // overlay's tap earlier.
    ShengJiLayer_type = 1;
    writeStore(SavedKeys::GameZhiYin, "17");
    ZhanQianLayer* again = openGrown(2);
    fixture.tap(kLevelUp);
    EXPECT_EQ(spriteShowing(fixture, again, "MainUI/dierguanjiesuo.png"), nullptr) << "no locked tip";
    EXPECT_EQ(ShengJiLayer_type, 2);
    fixture.step();
    EXPECT_EQ(battletest::screenName(fixture), "ShengJiLayer");
    EXPECT_EQ(stamina(), 120) << "nothing spent";
}

}  // namespace
