// The hero level-up screen: prices in coins and diamonds, the saved stats of
// the new level, the silent shortage, the pips, the leave after level 5 (once,
// whichever asks first) and the tutorial steps on the button. The banner
// adverts are off unless a test says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "StoreHelpers.h"
#include "assets/Texture2D.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/progression/HeroStatTables.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "storage/UserDefault.h"

namespace {

using storetest::prefs;
using storetest::setPrefs;
using storetest::setStore;
using storetest::storeInt;
// The stored values of a hero carry its number at the end: key("LevelNum", 2) gives "LevelNum2".
std::string key(const char* name, int hero) {
    return name + std::to_string(hero);
}

// The level-up button once it has slid in, and the top bar's back button.
const engine::Vec2 kLevelUp(149, 236);
const engine::Vec2 kBack(35, 762);

// The screen works on process-wide globals and on the store, which outlive a test, so both SetUp
// and TearDown put them back to their launch state.
class LevelUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        Global::getInstance()->bannerAdsEnabled = false;
        // Pins the local time, so that no result depends on when the tests are run.
        engine::Clock::setLocal(2026, 3, 10, 12, 0, 0);
    }
    void TearDown() override {
        screentest::resetToLaunch();
        // Runs while the fixture still exists, since gtest destroys the members after TearDown.
        // Autoreleased nodes are let go of before the engine fixture is.
        engine::AutoreleasePool::instance().drain();
    }
    // The screen of a hero at a level, with its input open.
    ShengJiLayer* open(int hero, int level, int coins, int diamonds) {
        RenWu_ID = hero;
        setStore(key("LevelNum", hero), level);
        setPrefs("Game_JinBiNum", coins);
        setPrefs("Game_ZuanShiNum", diamonds);
        fixture.runScene(ShengJiLayer::createScene());
        fixture.step();
        ShengJiLayer* layer = fixture.findByType<ShengJiLayer>();
        if (layer) fixture.stepUntil([layer] { return layer->inputEnabled; }, 120);
        return layer;
    }
    // The log grows over all the cases of a test, so callers compare with a count taken just
    // before the tap.
    int played(const std::string& file) const {
        int n = 0;
        for (const auto& e : fixture.events("sound"))
            if (e.details == "effect play " + file) ++n;
        return n;
    }
    int scenesOf(const std::string& name) const {
        int n = 0;
        // Adds 1 for each scene event whose text is exactly the name.
        for (const auto& e : fixture.events("scene")) n += e.details == name;
        return n;
    }
    engine::test::Fixture fixture;
};

TEST_F(LevelUpTest, ATapChargesTheNextLevelsPriceAndSavesItsStatsOrChangesNothing) {
    // The refused rows sit one unit under the price and their partners right on it: 1999 and 2000
    // coins, 79 and 80 diamonds, 99 and 100 diamonds. An attack of -1 means that the stats are not
    // compared in that row; the zeros of the refused rows are not read.
    const struct {
        int hero, level, coins, diamonds;
        bool levelsUp;
        int coinsAfter, diamondsAfter;
        int attack, defence, hp;  // the new level's entries (when it levels up)
    } cases[] = {
        {1, 1, 0, 0, true, 0, 0, 42, 33, 726},  // hero 1's first level is free
        {2, 1, 1999, 50, false, 1999, 50, 0, 0, 0},
        {2, 1, 2000, 50, true, 0, 50, -1, -1, -1},
        {2, 3, 5000, 79, false, 5000, 79, 0, 0, 0},
        {2, 3, 5000, 80, true, 5000, 0, -1, -1, -1},
        {3, 4, 0, 99, false, 0, 99, 0, 0, 0},
        {3, 4, 0, 100, true, 0, 0, 301, 110, 2410},  // its price picture says 400
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " level " + std::to_string(c.level) + " coins " +
                     std::to_string(c.coins) + " diamonds " + std::to_string(c.diamonds));
        // 7 marks the attack as not yet saved: a refused tap must leave it, and a level-up must
        // write the table's value over it.
        setStore(key("AggressivityNum", c.hero), 7);
        ShengJiLayer* layer = open(c.hero, c.level, c.coins, c.diamonds);
        ASSERT_NE(layer, nullptr);
        // From level 4 the picture shows 400 while the charge is 100 diamonds, so the price cannot
        // be read off the picture's name.
        if (c.level == 4) {
            EXPECT_EQ(layer->priceImage->getTexture()->getName(), "MainUI/jiaoseLevel/Shengji_jf_400z.png");
        }
        const int levelUps = played("MainUI/sound/levelup.ogg");
        const size_t spendsBefore = fixture.events("spend").size();
        fixture.tap(kLevelUp);
        fixture.step();
        // Every level-up is reported with its price, the free one too.
        const auto spends = fixture.events("spend");
        ASSERT_EQ(spends.size(), spendsBefore + (c.levelsUp ? 1 : 0));
        if (c.levelsUp) {
            // Levels 1 and 2 are paid in coins, 3 and 4 in diamonds. Hero 2 at level 1 with 2000
            // coins reports "coins 2000", and hero 1's free level reports "coins 0".
            EXPECT_EQ(spends.back().details, c.level <= 2 ? "coins " + std::to_string(c.coins - c.coinsAfter)
                                                          : "diamonds " + std::to_string(c.diamonds - c.diamondsAfter));
        }
        EXPECT_EQ(storeInt(key("LevelNum", c.hero)), c.levelsUp ? c.level + 1 : c.level);
        EXPECT_EQ(prefs("Game_JinBiNum"), c.coinsAfter);
        EXPECT_EQ(prefs("Game_ZuanShiNum"), c.diamondsAfter);
        EXPECT_EQ(played("MainUI/sound/levelup.ogg"), levelUps + (c.levelsUp ? 1 : 0)) << "a shortage is silent";
        // A refusal keeps the level, the balances and the stats, and leaves the input open for
        // another tap.
        if (!c.levelsUp) {
            EXPECT_EQ(storeInt(key("AggressivityNum", c.hero)), 7) << "nothing saved";
            EXPECT_TRUE(layer->inputEnabled);
        } else if (c.attack >= 0) {
            EXPECT_EQ(storeInt(key("AggressivityNum", c.hero)), c.attack);
            EXPECT_EQ(storeInt(key("DefenseNum", c.hero)), c.defence);
            EXPECT_EQ(storeInt(key("PlayerHP", c.hero)), c.hp);
        }
        // An empty scene takes the screen's place, so the next case cannot find the layer of this
        // one.
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
}

// What the screen takes from the hero tables, for every hero at three of its
// level-ups: the price (paid to the last coin or diamond), the new level's
// attack, defence and hit points it saves, and the combat power it shows
// before and after.
TEST_F(LevelUpTest, EachHeroPaysItsTablePriceAndGetsItsTableStatsAndPower) {
    // The player owns exactly the price in the right currency and nothing in the other, so any
    // other price would either refuse the tap or leave a rest. The power after level 1 is also the
    // power before level 2, such as 1500 for hero 1, so those rows check each other.
    const struct {
        int hero, level;
        int coins, diamonds;          // the price, all the player has
        int attack, defence, hp;      // of level + 1
        int powerBefore, powerAfter;  // at level and level + 1
    } cases[] = {
        {1, 1, 0, 0, 42, 33, 726, 1300, 1500},       {1, 2, 4000, 0, 54, 39, 770, 1500, 1800},
        {1, 4, 0, 100, 94, 60, 887, 2200, 2700},     {2, 1, 2000, 0, 85, 49, 1337, 1500, 1800},
        {2, 2, 4000, 0, 109, 57, 1424, 1800, 2250},  {2, 4, 0, 100, 180, 85, 1658, 2850, 3600},
        {3, 1, 2000, 0, 126, 65, 1952, 1700, 2060},  {3, 2, 4000, 0, 174, 75, 2065, 2060, 2600},
        {3, 4, 0, 100, 301, 110, 2410, 3320, 4220},  {4, 1, 2000, 0, 204, 86, 2682, 2200, 2600},
        {4, 2, 4000, 0, 312, 98, 2827, 2600, 3200},  {4, 4, 0, 100, 575, 140, 3374, 4000, 5000},
        {5, 1, 2000, 0, 311, 142, 3959, 2800, 3260}, {5, 2, 4000, 0, 491, 156, 4295, 3260, 3950},
        {5, 4, 0, 100, 909, 205, 5623, 4870, 6020},  {6, 1, 2000, 0, 446, 228, 6047, 3200, 3800},
        {6, 2, 4000, 0, 683, 244, 6518, 3800, 4700}, {6, 4, 0, 100, 1225, 300, 8270, 5900, 7400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " level " << c.level);
        ShengJiLayer* layer = open(c.hero, c.level, c.coins, c.diamonds);
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->powerLabel->getString(), std::to_string(c.powerBefore));
        fixture.tap(kLevelUp);
        fixture.step();
        EXPECT_EQ(storeInt(key("LevelNum", c.hero)), c.level + 1);
        // Both balances have to end at 0: one is spent to the last unit, the other was 0 and must
        // not go below it.
        EXPECT_EQ(prefs("Game_JinBiNum"), 0);
        EXPECT_EQ(prefs("Game_ZuanShiNum"), 0);
        EXPECT_EQ(storeInt(key("AggressivityNum", c.hero)), c.attack);
        EXPECT_EQ(storeInt(key("DefenseNum", c.hero)), c.defence);
        EXPECT_EQ(storeInt(key("PlayerHP", c.hero)), c.hp);
        // The label gets one more frame to follow the level just stored.
        fixture.step();
        EXPECT_EQ(layer->powerLabel->getString(), std::to_string(c.powerAfter));
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
}

TEST_F(LevelUpTest, ReachingLevelFiveLeavesOnceOneAndAHalfSecondsLaterToTheOpener) {
    for (int type : {1, 2}) {
        SCOPED_TRACE("ShengJiLayer_type " + std::to_string(type));
        // This global names the opener and so the screen to go back to: XuanMurraLayer for 1,
        // XuanGuanLayer for 2.
        ShengJiLayer_type = type;
        // Level 4 with 100 diamonds is the exact price of the last level-up, so a single tap
        // reaches level 5 and starts the leave.
        ShengJiLayer* layer = open(3, 4, 0, 100);
        ASSERT_NE(layer, nullptr);
        const char* next = type == 1 ? "XuanMurraLayer" : "XuanGuanLayer";
        const int before = scenesOf(next);
        fixture.tap(kLevelUp);
        fixture.step();
        EXPECT_FALSE(layer->inputEnabled);
        EXPECT_FALSE(layer->levelUpButton->isEnabled());
        // The back button while the screen waits does nothing; a second
        // leave asked by code does not start another.
        fixture.tap(kBack);
        fixture.stepSeconds(1.1);
        // Called directly, past the closed input, in the middle of the wait. The method itself has
        // to notice that a leave is already under way.
        layer->cloae_layer();
        // This check comes about 1.55 s after the tap and the next one 0.1 s later, so the two
        // enclose the moment of the scene change.
        fixture.stepSeconds(0.45);
        EXPECT_EQ(scenesOf(next), before) << "still sliding out";
        fixture.stepSeconds(0.1);
        EXPECT_EQ(scenesOf(next), before + 1);
        // A second leave begun by the direct call would end within this extra second and bring the
        // count to before + 2.
        fixture.stepSeconds(1.0);
        EXPECT_EQ(scenesOf(next), before + 1) << "left once";
        EXPECT_EQ(MainMenu_music_type, 0);
        // The return flags are checked by opener: XuanGuan_Type on the way to XuanGuanLayer,
        // FanHuiXuanMurra on the way to XuanMurraLayer.
        if (type == 2) {
            EXPECT_EQ(XuanGuan_Type, 0);
        }
        if (type == 1) {
            EXPECT_EQ(FanHuiXuanMurra, 1);
        }
    }
}

TEST_F(LevelUpTest, AtLevelFiveTheButtonIsOffAndTheBackButtonLeavesOnce) {
    // Far more coins and diamonds than any price in these tests, so the level alone can be what
    // stops the level-up.
    ShengJiLayer* layer = open(2, 5, 100000, 1000);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->levelUpButton->isEnabled());
    EXPECT_FALSE(layer->priceImage->isVisible());
    fixture.tap(kLevelUp);
    fixture.step();
    EXPECT_EQ(prefs("Game_ZuanShiNum"), 1000);
    // A request at level 5 (the tutorial's way in) clicks and changes nothing.
    const int clicks = played("MainUI/sound/logo2.ogg");
    // The direct call goes round the disabled button. The click sounds before the level is
    // checked, so the sound count rises while the stored level stays 5.
    layer->JiaoSe_shengJi();
    EXPECT_EQ(played("MainUI/sound/logo2.ogg"), clicks + 1);
    EXPECT_EQ(storeInt("LevelNum2"), 5);
    // ShengJiLayer_type is left at its launch value in this test, and with it the way back leads
    // to XuanMurraLayer.
    const int before = scenesOf("XuanMurraLayer");
    fixture.tap(kBack);
    fixture.step();
    // The tap has already started the leave, so this second request must not add another scene; 2
    // s are enough for either to finish.
    layer->cloae_layer();
    fixture.stepSeconds(2.0);
    EXPECT_EQ(scenesOf("XuanMurraLayer"), before + 1);
}

TEST_F(LevelUpTest, PipsLightByLevelBlinkUpToTheMaximumAndTheRightGroupShowsIt) {
    // In each row of five, the pips below lit are steady, those from lit up to max blink and the
    // rest are dark. Hero 1 at level 3 has 2 lit and a maximum of 3: pips 0 and 1 steady, pip 2
    // blinking, 3 and 4 dark.
    const struct {
        int hero, level;
        int upperLit, upperMax, lowerLit, lowerMax;
    } cases[] = {{2, 5, 4, 4, 2, 2}, {4, 1, 1, 4, 1, 5}, {1, 3, 2, 3, 2, 3}, {6, 5, 5, 5, 5, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " level " + std::to_string(c.level));
        ShengJiLayer* layer = open(c.hero, c.level, 0, 0);
        ASSERT_NE(layer, nullptr);
        // Sample a few frames: lit pips stay at 255, blinking ones change,
        // those beyond the maximum stay at 0.
        int upperSeen[5] = {}, lowerSeen[5] = {};
        // 60 frames, one second, in which a blinking pip must be seen both dim and bright. The
        // steady and dark ones are checked on every frame, so a single flicker fails.
        for (int f = 0; f < 60; ++f) {
            fixture.step();
            for (int i = 0; i < 5; ++i) {
                const int u = layer->upperPips[i]->getOpacity();
                const int l = layer->lowerPips[i]->getOpacity();
                if (i < c.upperLit) {
                    EXPECT_EQ(u, 255);
                }
                if (i >= c.upperMax) {
                    EXPECT_EQ(u, 0);
                }
                if (i < c.lowerLit) {
                    EXPECT_EQ(l, 255);
                }
                if (i >= c.lowerMax) {
                    EXPECT_EQ(l, 0);
                }
                // Two bits gather what was seen: 1 for an opacity under 200, 2 for 200 and above.
                // A pip seen at 100 and later at 255 ends as 1 | 2 = 3, while a steady one stays
                // at 2 and a dark one at 1.
                upperSeen[i] |= u < 200 ? 1 : 2;
                lowerSeen[i] |= l < 200 ? 1 : 2;
            }
        }
        for (int i = 0; i < 5; ++i) {
            // Empty when lit equals max, as for hero 2 at level 5, where no pip blinks.
            if (i >= c.upperLit && i < c.upperMax) {
                EXPECT_EQ(upperSeen[i], 3) << "upper pip " << i << " blinks";
            }
            if (i >= c.lowerLit && i < c.lowerMax) {
                EXPECT_EQ(lowerSeen[i], 3) << "lower pip " << i << " blinks";
            }
            // The maximum is also shown by a second set of nodes, switched by visibility and not
            // by opacity, so it holds on any frame.
            EXPECT_EQ(layer->upperMaxPips[i]->isVisible(), i < c.upperMax);
            EXPECT_EQ(layer->lowerMaxPips[i]->isVisible(), i < c.lowerMax);
        }
        fixture.runScene(engine::Scene::create());
        fixture.step();
    }
}

TEST_F(LevelUpTest, TheCombatPowerFollowsTheLevelNotTheStarGrade) {
    setStore("PlayerXingJi6", 0);
    ShengJiLayer* layer = open(6, 3, 0, 0);
    ASSERT_NE(layer, nullptr);
    // 4700 is hero 6's power at level 3, the same number the table test expects after its level-up
    // from 2.
    EXPECT_EQ(layer->powerLabel->getString(), "4700");
    fixture.runScene(engine::Scene::create());
    fixture.step();
    setStore("PlayerXingJi6", 3);
    layer = open(6, 3, 0, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->powerLabel->getString(), "4700") << "the same at the highest grade";
    // The level is changed in the store under the open screen. The next frame must show level 4's
    // price picture, so the screen has to keep reading the store and not just its value at
    // opening.
    setStore("LevelNum6", 4);
    fixture.step();
    EXPECT_EQ(layer->priceImage->getTexture()->getName(), "MainUI/jiaoseLevel/Shengji_jf_400z.png");
}

TEST_F(LevelUpTest, TheTutorialPointsAtTheButtonAndItsTapLevelsUpWhateverTheInputFlag) {
    // Set up by hand instead of through open(), because the price picture must be checked while
    // the input is still closed.
    setStore("GameZhiYin", 13);
    RenWu_ID = 2;
    setStore("LevelNum2", 1);
    setPrefs("Game_JinBiNum", 2000);
    fixture.runScene(ShengJiLayer::createScene());
    fixture.step();
    ShengJiLayer* layer = fixture.findByType<ShengJiLayer>();
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->priceImage->isVisible()) << "shown during the slide-in";
    // The tutorial moves on at the moment the input opens: step 13 becomes 14, the overlay type
    // becomes 15 and an overlay is added under the layer. The price picture goes one frame later,
    // hence the step below.
    ASSERT_TRUE(fixture.stepUntil([layer] { return layer->inputEnabled; }, 120));
    EXPECT_EQ(storeInt("GameZhiYin"), 14);
    EXPECT_EQ(JiaoXueLayer_type, 15);
    ASSERT_NE(fixture.findByType<JiaoXueLayer>(layer), nullptr);
    fixture.step();
    EXPECT_FALSE(layer->priceImage->isVisible());
    JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(layer);
    // The overlay has its own readiness flag, apart from the layer's inputEnabled; a tap before it
    // is set would not count.
    ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 120));
    // With the layer's input closed, a level-up can only come through the overlay, which is the
    // path under test.
    layer->inputEnabled = false;
    // The tap goes to the middle of the overlay's own target, so it follows the overlay rather
    // than the fixed kLevelUp point.
    const engine::Rect r = overlay->targetRect;
    fixture.tap(engine::Vec2(r.getMidX(), r.getMidY()));
    fixture.step();
    EXPECT_EQ(storeInt("LevelNum2"), 2);
    EXPECT_EQ(prefs("Game_JinBiNum"), 0);
    EXPECT_EQ(storeInt("GameZhiYin"), 15);
    EXPECT_EQ(JiaoXueLayer_type, 16);
}

TEST_F(LevelUpTest, AResumedTutorialFinishesWhateverHeroIsShownAndWhateverTheBalance) {
    // Stopped after the overlay saved step 14, before its press; resumed on
    // a hero the player chose since.
    struct Case {
        // The balance expected in the second row is worked out from the price table: 9000 - 2000 =
        // 7000 coins. In the other rows the player has nothing, and must end with 0 and not with a
        // debt.
        int hero, level, coins, diamonds;
        int levelAfter, coinsAfter;
    } cases[] = {
        {2, 1, 0, 0, 2, 0},                                               // the price is short: the tutorial pays
        {2, 1, 9000, 0, 2, 9000 - HeroStats::levelUpPrice(2, 1).amount},  // paid as any level-up
        {3, 5, 0, 0, 5, 0},                                               // no level left: the step still moves on
        {4, 3, 0, 0, 4, 0},                                               // a price in diamonds, short
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hero " << c.hero << " level " << c.level);
        setStore("GameZhiYin", 14);
        // The case before leaves this at 16, so it is cleared to make sure that the 15 expected
        // below is set by the screen of this case.
        JiaoXueLayer_type = 0;
        RenWu_ID = c.hero;
        setStore(key("LevelNum", c.hero), c.level);
        setPrefs("Game_JinBiNum", c.coins);
        setPrefs("Game_ZuanShiNum", c.diamonds);
        fixture.runScene(ShengJiLayer::createScene());
        fixture.step();
        ShengJiLayer* layer = fixture.findByType<ShengJiLayer>();
        ASSERT_NE(layer, nullptr);
        ASSERT_TRUE(fixture.stepUntil([layer] { return layer->inputEnabled; }, 120));
        EXPECT_EQ(JiaoXueLayer_type, 15) << "the overlay points at the button again";
        JiaoXueLayer* overlay = fixture.findByType<JiaoXueLayer>(layer);
        ASSERT_NE(overlay, nullptr);
        ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 120));
        const engine::Rect r = overlay->targetRect;
        fixture.tap(engine::Vec2(r.getMidX(), r.getMidY()));
        fixture.step();
        EXPECT_EQ(storeInt("GameZhiYin"), 15);
        EXPECT_EQ(JiaoXueLayer_type, 16);
        // Searched for again, since the overlay found earlier belonged to the step that the tap
        // has just finished.
        EXPECT_NE(fixture.findByType<JiaoXueLayer>(layer), nullptr) << "the next step's overlay is up";
        // Hero 4 goes from 3 to 4 without a diamond, while hero 3 stays at 5, the top level. The
        // step in the store reaches 15 for both, so the tutorial cannot get stuck on a hero.
        EXPECT_EQ(storeInt(key("LevelNum", c.hero)), c.levelAfter);
        EXPECT_EQ(prefs("Game_JinBiNum"), c.coinsAfter);
        EXPECT_EQ(prefs("Game_ZuanShiNum"), c.diamonds);
    }
}

TEST_F(LevelUpTest, TheBannerHidesThePowerFrameAndShowsTheTopFrame) {
    // Set before open(), which builds the screen; SetUp has turned the banner off for the other
    // tests.
    Global::getInstance()->bannerAdsEnabled = true;
    ShengJiLayer* layer = open(1, 1, 0, 0);
    ASSERT_NE(layer, nullptr);
    EXPECT_FALSE(layer->powerFrame->isVisible());
    bool frame = false;
    // Looks through all sprites under the layer but accepts just a direct child with the frame's
    // picture. The texture is tested first, as a sprite may have none to ask for a name.
    for (engine::Node* n : fixture.findAllByType<engine::Sprite>(layer))
        frame |= n->getParent() == layer && static_cast<engine::Sprite*>(n)->getTexture() &&
                 static_cast<engine::Sprite*>(n)->getTexture()->getName() == "kuang.png";
    EXPECT_TRUE(frame);
}

}  // namespace
