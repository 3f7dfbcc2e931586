// The level select: its scene with the top bar, the input timing after entry,
// the chapter pages and level slots, paging, the start, one action per touch
// end, the tutorial steps it hosts and the building notice.
#include <gtest/gtest.h>

#include <string>

#include "AssetFiles.h"
#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "PX_uiLayer/UiHelpers.h"
#include "ScreenFixture.h"
#include "armature/Armature.h"
#include "assets/Texture2D.h"
#include "menus/levelflow/XingJiDuiHuanLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/levelflow/ZhanQianLayer.h"
#include "menus/title/GongGaoLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/PX_TouSuScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "storage/UserDefault.h"

namespace {

using battletest::readStore;
using battletest::writeStore;

// A null sprite and a sprite without a texture both give an empty string, so a test can expect ""
// for a slot with no picture and needs no null check of its own.
std::string textureOf(engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : std::string();
}

// Runs before and after each test, because these globals and preferences outlive a single screen.
// The chapter flags decide whether a chapter's cloud still lies over its card; one left at 1 would
// hide the cloud from the next test.
void resetScreenState() {
    screentest::resetToLaunch();
    MainMenu_music_type = 0;
    Global::getInstance()->bannerAdsEnabled = false;
    engine::UserDefault* prefs = engine::UserDefault::getInstance();
    for (int k = 1; k <= 5; ++k) prefs->setIntegerForKey(("Game_ZhangJie" + std::to_string(k) + "Succer").c_str(), 0);
}

// Each test writes the stored values it needs, then opens the level select, which takes most of
// its state at entry. Values changed later need a new open(), apart from those the screen reads
// each frame, such as the badge counts.
class XuanGuanLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetScreenState();
        fixture.runScene();
        // Step 17 lies past the spotlight steps 3, 11 and 15 used below, so no overlay covers the
        // screen. Together with a single unlocked level it is only a starting point, and tests
        // overwrite either value before they open the screen.
        writeStore(SavedKeys::GameZhiYin, "17");
        writeStore(SavedKeys::LevelUnlock, "1");
    }
    void TearDown() override {
        resetScreenState();
        // These two come after resetScreenState(), which has just set them to 0 and false; in the
        // other order the values meant for later tests would be lost.
        MainMenu_music_type = 1;
        Global::getInstance()->bannerAdsEnabled = true;
        engine::AutoreleasePool::instance().drain();
    }
    // The replacement scene takes over on the next frame, so without the step the search would
    // still look through the old scene. That one frame already counts towards the input wait.
    XuanGuanLayer* open() {
        engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
        fixture.step();
        return fixture.findByType<XuanGuanLayer>();
    }
    // Past the 0.2 s wait of input.
    XuanGuanLayer* openReady() {
        XuanGuanLayer* screen = open();
        fixture.stepSeconds(0.25);
        return screen;
    }
    // Levels count from 1 and the array from 0, so level 3 is levelIcons[2] and level 0 must not
    // be passed. The icon's position is relative to its parent, which therefore does the
    // conversion; the result follows the card as it slides.
    engine::Vec2 iconOnScreen(XuanGuanLayer* screen, int level) {
        engine::Sprite* icon = screen->levelIcons[level - 1];
        return icon->getParent()->convertToWorldSpace(icon->getPosition());
    }
    int preBattlePopups() { return static_cast<int>(fixture.findAllByType<ZhanQianLayer>().size()); }
    static engine::Vec2 onScreen(engine::Node* node) {
        return node->getParent()->convertToWorldSpace(node->getPosition());
    }
    engine::test::Fixture fixture;
};

// Both entries share one fixture, so the second screen is created while the first is still
// running. The global slot must hold the new one after the change, even though the old screen goes
// away around the same time.
TEST_F(XuanGuanLayerTest, InputComesOnAfterAFifthOfASecondWhateverTheEntry) {
    for (int entry : {0, 1}) {
        SCOPED_TRACE(entry);
        XuanGuan_Type = entry;
        XuanGuanLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Global::getInstance()->xuanGuanLayer, screen);
        EXPECT_EQ(up_tiao_type, 8);
        UpTiaoLayer* bar = fixture.findByType<UpTiaoLayer>(screen);
        ASSERT_NE(bar, nullptr) << "the top bar is a child of the level select";
        EXPECT_EQ(bar->getParent(), screen);
        EXPECT_FALSE(screen->_getXuanGuanTouch());
        // The two waits add up to 0.25 s, one on each side of the 0.2 s limit. The frame run by
        // open() comes on top and still leaves the first check below the limit.
        fixture.stepSeconds(0.15);
        EXPECT_FALSE(screen->_getXuanGuanTouch()) << "nothing during the first 0.2 s";
        fixture.stepSeconds(0.1);
        EXPECT_TRUE(screen->_getXuanGuanTouch());
        if (entry == 1) {
            ASSERT_NE(screen->entryCloud, nullptr);
            EXPECT_EQ(screen->entryCloud->getLocalZOrder(), 99999);
            EXPECT_TRUE(screen->entryCloud->isVisible()) << "the cloud still plays while input is on";
            fixture.stepSeconds(1.0);
            EXPECT_FALSE(screen->entryCloud->isVisible());
            EXPECT_EQ(screen->entryCloud->getParent(), screen) << "hidden, not removed";
            EXPECT_TRUE(screen->_getXuanGuanTouch());
        } else {
            EXPECT_EQ(screen->entryCloud, nullptr);
        }
    }
    // An empty scene takes the place of the level select and no new one fills the slot, so a
    // pointer left there would point to a destroyed screen.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    fixture.step();
    EXPECT_EQ(Global::getInstance()->xuanGuanLayer, nullptr) << "the slot is cleared when the screen goes";
}

TEST_F(XuanGuanLayerTest, MusicOnlyWhenTheScreenBeforeAsksForIt) {
    for (int music : {0, 1}) {
        MainMenu_music_type = music;
        // The count is taken before the screen opens, so music events logged earlier, for instance
        // by the previous round, are not mistaken for this entry's.
        const size_t before = fixture.events("music").size();
        open();
        const auto events = fixture.events("music");
        if (music == 1) {
            ASSERT_GT(events.size(), before);
            EXPECT_EQ(events.back().details, "play MainUI/sound/xuanrenMusic.ogg loop");
        } else {
            EXPECT_EQ(events.size(), before);
        }
    }
}

TEST_F(XuanGuanLayerTest, OpensOnThePageOfTheHighestUnlockedLevel) {
    struct Case {
        const char* unlock;
        int chapterOneCleared;
        int page;
        bool cloudTwoVisible;
        int unlockedLevel;
    };
    // The page is (level - 1) / 5 + 1, at most 6: level 5 gives 1, level 6 gives 2, level 26 gives
    // 6, and level 31 would give 7 but stays at 6. The stored level itself is held within 1 to 50,
    // so "-4" becomes 1 and "77" becomes 50.
    const Case cases[] = {
        {"0", 0, 1, true, 1},    {"-4", 0, 1, true, 1},  {"5", 0, 1, true, 5},
        {"6", 1, 2, false, 6},   {"7", 0, 2, true, 7},   {"10", 1, 2, false, 10},
        {"26", 1, 6, false, 26}, {"31", 0, 6, true, 31}, {"77", 1, 6, false, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unlock);
        writeStore(SavedKeys::LevelUnlock, c.unlock);
        // Written for each case, because an entry on chapter 2 can set this flag itself and would
        // otherwise change the cloud expected in later cases.
        engine::UserDefault::getInstance()->setIntegerForKey("Game_ZhangJie1Succer", c.chapterOneCleared);
        XuanGuanLayer* screen = open();
        EXPECT_EQ(screen->unlockedLevel, c.unlockedLevel);
        EXPECT_EQ(Game_ZhangJie, c.page);
        EXPECT_EQ(screen->pageAtRest(), c.page);
        EXPECT_FLOAT_EQ(screen->chapterCards[c.page - 1]->getPositionX(), 234.5f);
        // The marker moves 30 per page: x is 105 on page 1 and 255 on page 6.
        EXPECT_FLOAT_EQ(screen->pageMarker->getPositionX(), 75 + 30 * c.page);
        EXPECT_EQ(screen->chapterClouds[1]->isVisible(), c.cloudTwoVisible);
        for (int i = 0; i < XuanGuanLayer::kLevels; ++i)
            ASSERT_EQ(screen->levelUnlocked[i], i < c.unlockedLevel) << "slot " << i;
    }
}

TEST_F(XuanGuanLayerTest, TheFirstVisitOfChapterTwoLiftsItsCloudOnce) {
    writeStore(SavedKeys::LevelUnlock, "6");
    XuanGuanLayer* screen = open();
    EXPECT_EQ(Game_ZhangJie, 2);
    engine::Armature* cloud = screen->chapterClouds[1];
    EXPECT_TRUE(cloud->isVisible());
    EXPECT_EQ(cloud->getAnimation()->getCurrentMovementID(), "mv1");
    // The flag is stored at entry, while the cloud is still fully there, so leaving the screen
    // halfway through the animation also counts as the first visit.
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey("Game_ZhangJie1Succer"), 1);
    // Brackets the end of the fade: some opacity is left after 1.2 s and none after 1.3 s.
    fixture.stepSeconds(1.2);
    EXPECT_GT(cloud->getOpacity(), 0);
    fixture.stepSeconds(0.1);
    EXPECT_EQ(cloud->getOpacity(), 0);

    screen = open();
    EXPECT_EQ(Game_ZhangJie, 2);
    EXPECT_FALSE(screen->chapterClouds[1]->isVisible()) << "the next entry has no cloud";
    // Level 6 reaches chapter 2 only, so the cloud over chapter 3 has to stay.
    EXPECT_TRUE(screen->chapterClouds[2]->isVisible());
}

TEST_F(XuanGuanLayerTest, SlotsShowTheirChaptersArtAndTheStarsWon) {
    writeStore(SavedKeys::LevelUnlock, "17");
    // The values cover the range and both sides of it. "-2" counts as 0 and shows three empty
    // frames; "5" counts as 3 in the chapter's sum, yet its level shows no star pictures at all.
    const char* stars[] = {"3", "1", "-2", "5", "0", "2"};
    for (int n = 1; n <= 6; ++n) writeStore("XingUnlock" + std::to_string(n), stars[n - 1]);
    XuanGuanLayer* screen = open();
    struct Slot {
        int level;
        int art;
    };
    // With 17 levels open, the picture number of an open slot is the level in chapter 1, level + 5
    // in chapter 2, level - 10 in chapter 3 and level + 15 in chapter 4. Locked slots share one
    // picture per chapter: 36 for 18 to 20, 16 in chapter 5 and 26 in chapter 6.
    const Slot slots[] = {{1, 1},   {5, 5},   {6, 11},  {10, 15}, {11, 1},  {15, 5},  {16, 31},
                          {17, 32}, {18, 36}, {20, 36}, {21, 16}, {25, 16}, {26, 26}, {30, 26}};
    for (const Slot& s : slots)
        EXPECT_EQ(textureOf(screen->levelIcons[s.level - 1]),
                  "MainUI/xuanguan/anniu/MenuXuanGuan" + std::to_string(s.art) + ".png")
            << "level " << s.level;
    EXPECT_EQ(textureOf(screen->levelIcons[30]), "") << "the cards not yet open have no slot art";

    const std::string full = "MainUI/xuanguan/XingXing.png";
    const std::string empty = "MainUI/xuanguan/XingKuang.png";
    struct Stars {
        int level;
        std::string left, middle, right;
    };
    const Stars shown[] = {{1, full, full, full},    {2, full, empty, empty}, {3, empty, empty, empty}, {4, "", "", ""},
                           {5, empty, empty, empty}, {6, full, full, empty},  {18, "", "", ""}};
    for (const Stars& s : shown) {
        SCOPED_TRACE(s.level);
        // The first index is the star's place from left to right, the second the level counted
        // from 0.
        EXPECT_EQ(textureOf(screen->levelStarSprites[0][s.level - 1]), s.left);
        EXPECT_EQ(textureOf(screen->levelStarSprites[1][s.level - 1]), s.middle);
        EXPECT_EQ(textureOf(screen->levelStarSprites[2][s.level - 1]), s.right);
    }
    EXPECT_EQ(screen->chapterStars[0], 3 + 1 + 0 + 3 + 0) << "a level counts at most 3 stars";
    EXPECT_EQ(screen->chapterStars[1], 2);
}

TEST_F(XuanGuanLayerTest, TheChestMarkFollowsTheHighestThresholdReached) {
    struct Case {
        const char* stars[5];
        const char* claimed[3];
        int opacity;
    };
    // Only the highest threshold reached (5, 10 or 15 stars) decides. With 12 stars that is 10:
    // once it is claimed the mark is off although the 5-star chest is still unclaimed, and with
    // the 5-star chest claimed and the 10-star one not, the mark is on. Four stars reach no
    // threshold.
    const Case cases[] = {
        {{"1", "1", "1", "1", "0"}, {"0", "0", "0"}, 0},   {{"1", "1", "1", "1", "1"}, {"0", "0", "0"}, 255},
        {{"1", "1", "1", "1", "1"}, {"1", "0", "0"}, 0},   {{"3", "3", "3", "3", "0"}, {"0", "1", "0"}, 0},
        {{"3", "3", "3", "3", "0"}, {"1", "0", "0"}, 255}, {{"3", "3", "3", "3", "3"}, {"1", "1", "0"}, 255},
    };
    for (const Case& c : cases) {
        for (int n = 1; n <= 5; ++n) writeStore("XingUnlock" + std::to_string(n), c.stars[n - 1]);
        // The claims belong to chapter 1, like the five levels written above, so only the first
        // chest mark is checked.
        writeStore("xing5Num1", c.claimed[0]);
        writeStore("xing10Num1", c.claimed[1]);
        writeStore("xing15Num1", c.claimed[2]);
        XuanGuanLayer* screen = open();
        EXPECT_EQ(screen->chestMarks[0]->getOpacity(), c.opacity) << screen->chapterStars[0] << " stars";
    }
}

TEST_F(XuanGuanLayerTest, PagesByArrowsWithinOneToTenAndNotDuringASlide) {
    XuanGuanLayer* screen = openReady();
    screen->menuSpriteCallback(screen->leftArrowItem);
    EXPECT_EQ(Game_ZhangJie, 1) << "previous on page 1 stays on page 1";
    fixture.stepSeconds(0.2);
    screen->menuSpriteCallback(screen->rightArrowItem);
    EXPECT_EQ(Game_ZhangJie, 2);
    fixture.step();
    // Zero means that no page is at rest, which is how a slide in progress is recognised.
    EXPECT_EQ(screen->pageAtRest(), 0);
    screen->menuSpriteCallback(screen->rightArrowItem);
    EXPECT_EQ(Game_ZhangJie, 2) << "a request during the slide does nothing";
    fixture.stepSeconds(0.2);
    EXPECT_EQ(screen->pageAtRest(), 2);
    // A card one page to the left rests 800 away from the centre place, here at -565.5.
    EXPECT_FLOAT_EQ(screen->chapterCards[0]->getPositionX(), 234.5f - 800);

    // Each request needs its own 0.2 s, since one made during the slide before it would be dropped
    // and the count would fall short of page 10.
    for (int page = 3; page <= 10; ++page) {
        screen->nextPage();
        fixture.stepSeconds(0.2);
    }
    EXPECT_EQ(screen->pageAtRest(), 10);
    EXPECT_TRUE(screen->chapterCards[9]->isVisible()) << "a card not yet open shows on its own page";
    screen->nextPage();
    // One frame is enough here: had a slide begun, pageAtRest() would now give 0 and not 10.
    fixture.step();
    EXPECT_EQ(Game_ZhangJie, 10) << "next on page 10 stays on page 10";
    EXPECT_EQ(screen->pageAtRest(), 10);
    screen->showPage(3);
    fixture.stepSeconds(0.2);
    EXPECT_FALSE(screen->chapterCards[9]->isVisible());

    // The flag is set by hand in place of a real popup, so the arrow's refusal can come from
    // nothing else. The screen is at rest on page 3, which rules out a slide as the reason.
    screen->popupOpen = true;
    screen->menuSpriteCallback(screen->rightArrowItem);
    EXPECT_EQ(Game_ZhangJie, 3) << "the arrows wait for a popup";
}

TEST_F(XuanGuanLayerTest, ASwipePagesOnceUnlessItBeganOnAnIcon) {
    XuanGuanLayer* screen = openReady();
    // The first move covers 50 and already turns the page. The second goes 150 further the same
    // way and would reach page 3 if a touch could page twice.
    fixture.touchDown({300, 650});
    fixture.touchMove({250, 650});
    fixture.touchMove({100, 650});
    fixture.touchUp({100, 650});
    fixture.stepSeconds(0.2);
    EXPECT_EQ(Game_ZhangJie, 2) << "only the first move pages";

    fixture.touchDown({100, 650});
    fixture.touchMove({300, 650});
    fixture.touchUp({300, 650});
    fixture.stepSeconds(0.2);
    EXPECT_EQ(Game_ZhangJie, 1);

    const engine::Vec2 icon = iconOnScreen(screen, 1);
    // The move of 120 to the left is longer than the 50 that paged above, so distance cannot be
    // what stops it.
    fixture.touchDown(icon);
    fixture.touchMove(icon + engine::Vec2(-120, 60));
    fixture.touchUp(icon + engine::Vec2(-120, 60));
    fixture.stepSeconds(0.2);
    EXPECT_EQ(Game_ZhangJie, 1) << "a touch that began on an icon never pages";

    // This is a leftward swipe because page 1 has a next page but no previous one; a rightward
    // swipe would stay on page 1 anyway and prove nothing.
    fixture.touchDown({300, 60});
    fixture.touchMove({100, 60});
    fixture.touchUp({100, 60});
    fixture.stepSeconds(0.2);
    EXPECT_EQ(Game_ZhangJie, 1) << "not over the bottom bar";
}

TEST_F(XuanGuanLayerTest, UnlockedLevelsOpenThePreBattlePopupLockedOnesATip) {
    writeStore(SavedKeys::LevelUnlock, "2");
    XuanGuanLayer* screen = openReady();
    // The locked level comes first, because an open pre-battle popup would hold the second tap.
    // Level 3 is just above the unlocked 2, and as its tip leaves popupOpen false, the next tap
    // works at once.
    fixture.tap(iconOnScreen(screen, 3));
    fixture.step();
    EXPECT_EQ(preBattlePopups(), 0);
    EXPECT_FALSE(screen->popupOpen);
    fixture.tap(iconOnScreen(screen, 2));
    fixture.step();
    EXPECT_EQ(Game_GuanKa, 2);
    ASSERT_EQ(preBattlePopups(), 1);
    EXPECT_EQ(fixture.findByType<ZhanQianLayer>()->getLocalZOrder(), 99999999);
    EXPECT_TRUE(screen->popupOpen);
}

TEST_F(XuanGuanLayerTest, StartOpensTheHighestUnlockedLevelUpToThirtyOnItsPage) {
    struct Case {
        const char* unlock;
        int level;
        int page;
    };
    // Level 12 lies on page (12 - 1) / 5 + 1 = 3. For "44" the start lowers the level to 30, which
    // is on page 6, although entry alone accepts levels up to 50.
    for (const Case& c : {Case{"1", 1, 1}, Case{"12", 12, 3}, Case{"30", 30, 6}, Case{"44", 30, 6}}) {
        SCOPED_TRACE(c.unlock);
        writeStore(SavedKeys::LevelUnlock, c.unlock);
        XuanGuanLayer* screen = openReady();
        // Page 9 is none of the expected pages, so the later page check can only pass if the start
        // itself changed the page.
        screen->showPage(9);
        fixture.stepSeconds(0.2);
        screen->menuSpriteCallback(screen->startItem);
        EXPECT_EQ(Game_GuanKa, c.level);
        EXPECT_EQ(screen->unlockedLevel, c.level);
        EXPECT_TRUE(screen->popupOpen);
        EXPECT_EQ(preBattlePopups(), 1);
        EXPECT_EQ(Game_ZhangJie, c.page) << "the page change has the last word";
        fixture.stepSeconds(0.2);
        EXPECT_EQ(screen->pageAtRest(), c.page);
        screen->menuSpriteCallback(screen->startItem);
        EXPECT_EQ(preBattlePopups(), 1) << "the start waits for the popup";
    }
}

TEST_F(XuanGuanLayerTest, NothingActsBeforeInputIsOn) {
    XuanGuanLayer* screen = open();
    // The start is called directly and the level goes through a real touch, so both ways in are
    // tried after a single frame, well within the input wait.
    screen->menuSpriteCallback(screen->startItem);
    fixture.tap(iconOnScreen(screen, 1));
    fixture.step();
    EXPECT_EQ(preBattlePopups(), 0);
}

TEST_F(XuanGuanLayerTest, RedEnvelopesBeforeTheirUnlockShowTheTip) {
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::HongBaoGongNeng, 0);
    XuanGuanLayer* screen = openReady();
    screen->menuSpriteCallback(screen->redEnvelopeItem);
    fixture.step();
    bool tip = false;
    // The tip is known only by its picture, so the sprites below the screen are searched for that
    // texture.
    for (engine::Sprite* s : fixture.findAllByType<engine::Sprite>(screen))
        tip = tip || textureOf(s) == "MainUI/dierguanjiesuo.png";
    EXPECT_TRUE(tip);
    EXPECT_EQ(fixture.findByType<XuanGuanLayer>(), screen);
}

TEST_F(XuanGuanLayerTest, BadgesFollowTheStoredCountsEachFrame) {
    writeStore(SavedKeys::Game_HongBaoNum, "0");
    writeStore(SavedKeys::Game_YaoShi, "0");
    XuanGuanLayer* screen = openReady();
    EXPECT_FALSE(screen->redEnvelopeBadge->isVisible());
    // Both counts change while the screen is already running, and a single frame has to bring them
    // to the labels without a new entry.
    writeStore(SavedKeys::Game_HongBaoNum, "12");
    writeStore(SavedKeys::Game_YaoShi, "3");
    fixture.step();
    EXPECT_TRUE(screen->redEnvelopeBadge->isVisible());
    EXPECT_EQ(screen->redEnvelopeCountLabel->getString(), "12");
    EXPECT_EQ(screen->keyCountLabel->getString(), "3");
}

TEST_F(XuanGuanLayerTest, TutorialStepsOpenTheirSpotlightOverTheStart) {
    struct Case {
        const char* step;
        int entry;
        double wait;          // seconds after entry
        const char* target;   // the overlay's target picture, "" for none
        const char* written;  // the step afterwards
    };
    // Step 11 opens its spotlight at entry, step 15 only once input is on, and step 3 only after
    // the entry cloud, so entry 0 never brings it. An opened spotlight moves the stored step on by
    // one. Only level 1 is unlocked in each case, so the target picture follows the step and not
    // the unlocked level.
    const Case cases[] = {
        {"11", 0, 0, "MainUI/xuanguan/anniu/MenuXuanGuan2.png", "12"},    {"15", 0, 0, "", "15"},
        {"15", 0, 0.25, "MainUI/xuanguan/anniu/MenuXuanGuan2.png", "16"}, {"3", 1, 0.5, "", "3"},
        {"3", 1, 1.2, "MainUI/xuanguan/anniu/MenuXuanGuan1.png", "4"},    {"3", 0, 1.2, "", "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.step) + " after " + std::to_string(c.wait));
        writeStore(SavedKeys::GameZhiYin, c.step);
        XuanGuan_Type = c.entry;
        XuanGuanLayer* screen = open();
        fixture.stepSeconds(c.wait);
        JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(screen);
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), c.written);
        if (std::string(c.target).empty()) {
            EXPECT_EQ(overlay, nullptr);
            continue;
        }
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(textureOf(overlay->target), c.target);
        EXPECT_EQ(overlay->getLocalZOrder(), std::string(c.step) == "11" ? 9999999 : 999999);
    }
}

// The cloud of the tutorial's entry at step 3 ends in the start spotlight:
// until then there is no way out that could skip it.
TEST_F(XuanGuanLayerTest, AtStepThreeTheEntryCloudHoldsInputUntilItsSpotlight) {
    writeStore(SavedKeys::GameZhiYin, "3");
    XuanGuan_Type = 1;
    MainMenu_music_type = 0;
    XuanGuanLayer* screen = open();
    ASSERT_NE(screen, nullptr);
    UpTiaoLayer* bar = fixture.findByType<UpTiaoLayer>(screen);
    ASSERT_NE(bar, nullptr);
    // 0.3 s is past the usual 0.2 s wait, so input that is still off must be held by the cloud.
    fixture.stepSeconds(0.3);
    ASSERT_TRUE(screen->entryCloud->isVisible());
    EXPECT_FALSE(screen->_getXuanGuanTouch());
    bar->menuSpriteCallback(nullptr);
    screen->menuSpriteCallback(screen->startItem);
    // Frames are run before the check because a scene change asked for by the back button would
    // not show until then.
    fixture.step(2);
    EXPECT_EQ(fixture.findByType<XuanGuanLayer>(), screen) << "the back button waits for the cloud";
    EXPECT_EQ(preBattlePopups(), 0);
    EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "3");

    // The stepping stops as soon as the cloud is hidden, so input, spotlight and stored step must
    // all have changed by then. A gap between them would let the player leave before the
    // spotlight.
    ASSERT_TRUE(fixture.stepUntil([screen] { return !screen->entryCloud->isVisible(); }, 120));
    EXPECT_TRUE(screen->_getXuanGuanTouch());
    EXPECT_NE(fixture.findByType<JiaoXueLayer>(screen), nullptr);
    EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "4");
}

TEST_F(XuanGuanLayerTest, TheSpotlightsTapStartsTheHighestLevel) {
    writeStore(SavedKeys::GameZhiYin, "11");
    writeStore(SavedKeys::LevelUnlock, "2");
    XuanGuanLayer* screen = open();
    JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(screen);
    ASSERT_NE(overlay, nullptr);
    // The overlay ignores taps at first; a tap sent before tapReady would be lost and no level
    // would start.
    fixture.stepSeconds(0.6);
    ASSERT_TRUE(overlay->tapReady);
    fixture.tap(engine::Vec2(overlay->targetRect.getMidX(), overlay->targetRect.getMidY()));
    fixture.step(2);
    EXPECT_EQ(Game_GuanKa, 2);
    EXPECT_EQ(preBattlePopups(), 1);
    EXPECT_TRUE(screen->popupOpen);
    EXPECT_EQ(fixture.findByType<JiaoXueLayer>(screen), nullptr);
}

TEST_F(XuanGuanLayerTest, TheBuildingNoticeShowsOncePerRunPastTheTutorialWithTwoKeys) {
    struct Case {
        const char* step;
        const char* keys;
        bool shown;
    };
    for (const Case& c : {Case{"16", "5", false}, Case{"17", "1", false}, Case{"17", "2", true}}) {
        SCOPED_TRACE(std::string(c.step) + "/" + c.keys);
        // The once-per-run mark is cleared for each case, so only the tutorial step and the keys
        // decide.
        xuanguan_tanJianZaoHuoDong = 0;
        writeStore(SavedKeys::GameZhiYin, c.step);
        writeStore(SavedKeys::Game_YaoShi, c.keys);
        XuanGuanLayer* screen = open();
        GongGaoLayer* notice = fixture.findByType<GongGaoLayer>(screen);
        EXPECT_EQ(notice != nullptr, c.shown);
        if (notice) {
            EXPECT_EQ(notice->getLocalZOrder(), 1000);
        }
        EXPECT_EQ(xuanguan_tanJianZaoHuoDong, c.shown ? 1 : 0);
    }
    // The last case left step 17 and two keys in the store, so the mark alone keeps the notice
    // away this time.
    XuanGuanLayer* again = open();
    EXPECT_EQ(fixture.findByType<GongGaoLayer>(again), nullptr) << "once per run";
}

TEST_F(XuanGuanLayerTest, TheComplaintEntryFollowsTheSwitchesAndOpensTheForm) {
    Global* global = Global::getInstance();
    global->bannerAdsEnabled = true;
    global->customerServiceShown = true;
    XuanGuanLayer* screen = openReady();
    EXPECT_EQ(screen->complaintIcon->getPosition(), engine::Vec2(57.5f, 602));
    EXPECT_EQ(screen->complaintArmature->getPosition(), engine::Vec2(57.5f, 609));
    fixture.tap({57.5f, 602});
    fixture.step();
    EXPECT_NE(fixture.findByType<PX_TouSuScene>(screen), nullptr);

    global->bannerAdsEnabled = false;
    global->customerServiceShown = false;
    // A new screen is opened because the icon's place follows the switches at entry. The hidden
    // icon still has a position, and the tap goes exactly there to show that it takes no touch.
    screen = openReady();
    EXPECT_EQ(screen->complaintIcon->getPosition(), engine::Vec2(442.5f, 703));
    fixture.tap({442.5f, 703});
    fixture.step();
    EXPECT_EQ(fixture.findByType<PX_TouSuScene>(screen), nullptr) << "hidden and untouchable";
    // The fixture's clean-up restores the banner switch but not this one, so the test has to put
    // it back.
    global->customerServiceShown = true;
}

TEST_F(XuanGuanLayerTest, AChestOpensItsOwnChaptersPopupWhoseCloseRefreshesThatChestsMark) {
    writeStore(SavedKeys::LevelUnlock, "12");
    for (int n = 1; n <= 5; ++n) writeStore("XingUnlock" + std::to_string(n), "1");
    writeStore("xing5Num1", "0");
    writeStore("JiaoSeSuiPian1", "0");
    XuanGuanLayer* screen = openReady();
    // With level 12 unlocked the screen opens on page 3, so it has to go to page 1 before chest 1
    // can be tapped.
    screen->xuan1();
    fixture.stepSeconds(0.2);
    EXPECT_EQ(screen->chestMarks[0]->getOpacity(), 255) << "5 stars, the 5-star chest unclaimed";

    // The pre-battle popup, opened and closed on page 1, leaves Game_ZhangJie
    // on the chapter of the highest unlocked level.
    fixture.tap(iconOnScreen(screen, 2));
    fixture.step();
    ZhanQianLayer* preBattle = fixture.findByType<ZhanQianLayer>();
    ASSERT_NE(preBattle, nullptr);
    fixture.tap(onScreen(preBattle->closeItem));
    fixture.stepSeconds(0.3);
    ASSERT_EQ(preBattlePopups(), 0);
    // Now the global says chapter 3 while card 1 is on show. Only in this state can the test tell
    // a chest that uses the visible page from one that uses the global.
    ASSERT_EQ(Game_ZhangJie, 3);

    fixture.tap(onScreen(screen->chestHitAreas[0]));
    fixture.step();
    XingJiDuiHuanLayer* chests = fixture.findByType<XingJiDuiHuanLayer>(screen);
    ASSERT_NE(chests, nullptr);
    EXPECT_EQ(chests->chapter, 1) << "the chapter on show";
    EXPECT_EQ(chests->getLocalZOrder(), 99999999);
    // The flag stays false, so the level tap below is held back by the chest popup itself and not
    // by the check that guards the other popups.
    EXPECT_FALSE(screen->popupOpen);
    EXPECT_EQ(Game_ZhangJie, 3) << "left as it was";
    fixture.stepSeconds(0.7);
    fixture.tap(iconOnScreen(screen, 1));
    fixture.step();
    EXPECT_EQ(preBattlePopups(), 0) << "the chest popup keeps the level select's touches";

    fixture.tap(onScreen(chests->claimItem));
    fixture.step();
    // Claiming the 5-star chest adds 5 to the stored 0 and marks that chest as claimed.
    EXPECT_EQ(readStore("JiaoSeSuiPian1"), "5");
    EXPECT_EQ(readStore("xing5Num1"), "1");
    EXPECT_EQ(screen->chestMarks[0]->getOpacity(), 255) << "refreshed on close only";
    fixture.tap(onScreen(chests->closeItem));
    // The mark changes within a frame of the close tap, while the popup may need the following 0.3
    // s to disappear.
    fixture.step();
    EXPECT_EQ(screen->chestMarks[0]->getOpacity(), 0);
    fixture.stepSeconds(0.3);
    EXPECT_EQ(fixture.findByType<XingJiDuiHuanLayer>(), nullptr);
}

TEST_F(XuanGuanLayerTest, TheGiftButtonFliesACoinThatHoldsTheOtherButtonsUntilItPays) {
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 50);
    XuanGuanLayer* screen = openReady();
    ASSERT_NE(screen->coinGift, nullptr);
    EXPECT_EQ(screen->coinGift->getParent(), screen);
    EXPECT_EQ(screen->coinGift->giftsLeftLabel->getString(), "10");

    fixture.tap(onScreen(screen->coinGiftItem));
    fixture.step();
    // The flying coin uses the same flag as a popup, which is why the start and the level icons
    // need no check of their own for it.
    EXPECT_TRUE(screen->popupOpen);
    screen->menuSpriteCallback(screen->startItem);
    fixture.tap(iconOnScreen(screen, 1));
    fixture.step();
    EXPECT_EQ(preBattlePopups(), 0) << "the start and the levels wait for the coin";
    EXPECT_EQ(screen->coinGift->giftsLeftLabel->getString(), "9") << "refreshed every frame";

    fixture.stepSeconds(0.9);
    const int coins = engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_JinBiNum);
    // One gift pays 10 to 19 coins on top of the 50 set at the beginning, so the test checks a
    // range.
    EXPECT_GE(coins, 60);
    EXPECT_LE(coins, 69);
    EXPECT_FALSE(screen->popupOpen);
    fixture.tap(iconOnScreen(screen, 1));
    fixture.step();
    EXPECT_EQ(preBattlePopups(), 1);
}

// Slot 3 and chest 1 of chapter 1 drawn big enough to overlap.
class XuanGuanOverlapTest : public engine::test::ResourceTest {
protected:
    // This fixture has no set-up of its own, so the test resets the state itself, and here the
    // same globals are restored as in the fixture above. The base class cleans up last.
    void TearDown() override {
        resetScreenState();
        MainMenu_music_type = 1;
        Global::getInstance()->bannerAdsEnabled = true;
        engine::test::ResourceTest::TearDown();
    }
};

TEST_F(XuanGuanOverlapTest, OneTouchEndActsOnceOverOverlappingAreas) {
    // The large picture must exist before the level select loads it, since its 200 x 200 size is
    // what makes slot 3 reach over the chest.
    ASSERT_TRUE(engine::test::writePng(asset("MainUI/xuanguan/anniu/MenuXuanGuan3.png"), 200, 200));
    resetScreenState();
    fixture.runScene();
    writeStore(SavedKeys::GameZhiYin, "17");
    // Level 3 has to be open: a locked slot would only show a tip and there would be no popup to
    // count.
    writeStore(SavedKeys::LevelUnlock, "3");
    engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
    fixture.step();
    XuanGuanLayer* screen = fixture.findByType<XuanGuanLayer>();
    fixture.stepSeconds(0.25);
    engine::Sprite* chest = screen->chestHitAreas[0];
    const engine::Vec2 point = chest->getParent()->convertToWorldSpace(chest->getPosition());
    engine::Sprite* icon = screen->levelIcons[2];
    // Guards the test itself. If the layout moved and the areas no longer overlapped, the checks
    // below would not test what they are meant to.
    ASSERT_TRUE(centredTextureRect(icon).containsPoint(icon->convertToNodeSpaceAR(point))) << "a real overlap";

    // One press changes both looks, the chest from 0.78 to 0.72 and the icon from 1.0 to 0.95,
    // which shows that both areas took the touch. On release only the level acts, but both scales
    // have to return.
    fixture.touchDown(point);
    EXPECT_FLOAT_EQ(screen->chestArmatures[0]->getScale(), 0.72f);
    EXPECT_FLOAT_EQ(icon->getScale(), 0.95f);
    fixture.clearLogs();
    fixture.touchUp(point);
    fixture.step();
    EXPECT_EQ(fixture.findAllByType<ZhanQianLayer>().size(), 1u);
    EXPECT_EQ(Game_GuanKa, 3);
    EXPECT_EQ(fixture.findByType<XingJiDuiHuanLayer>(), nullptr) << "the chest does not act on the same end";
    EXPECT_FLOAT_EQ(screen->chestArmatures[0]->getScale(), 0.78f) << "the chest's press look is still reset";
    EXPECT_FLOAT_EQ(icon->getScale(), 1.0f);
}

}  // namespace
