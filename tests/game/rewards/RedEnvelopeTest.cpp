// The red-envelope lottery: its scene and its look with and without the
// banner, the envelope spent with its three prizes at the opening and the
// prizes shown and claimed one by one (the screen busy until the third), the
// shortage popup, the weighted draw and the crediting of each prize to its
// store, the tutorial steps the screen runs, and the ways in from the level
// select, the victory screen and the tutorial overlay.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "StoreHelpers.h"
#include "assets/Texture2D.h"
#include "base/Random.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "menus/rewards/NewHongBaoLayer.h"
#include "menus/title/HBYS_TiShiLayer.h"
#include "menus/title/JiaoXueLayer.h"
#include "menus/title/UpTiaoLayer.h"
#include "menus/title/YaoShiAndHongBaoLayer.h"
#include "storage/UserDefault.h"

namespace {

using battletest::readStore;
using battletest::writeStore;

// Runs the envelope lottery from the opening tap to the last claim and checks the stores at every
// stage. Opening spends one envelope and credits its three drawn prizes in the same moment; the
// claims that follow just move the display on. For that reason the tests take a snapshot with
// prizeStores(), work out the expected stores with withPrizes(), and demand that the result stays
// the same through all later taps. waitForClaim() keeps the taps in time with the animation, and
// the last tests enter the screen from its neighbours.
const engine::Vec2 kEnvelope(352, 407);
const engine::Vec2 kClaim(240, 191);
// The help button sits here while the banner is on; without the banner it is 50 units higher, at
// 697.
const engine::Vec2 kHelpWithBanner(428, 647);

using storetest::prefs;

std::string textureOf(const engine::Sprite* sprite) {
    // A null sprite or one without a texture gives an empty string, so the caller's comparison
    // fails without a crash.
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : std::string();
}

// Where each prize lands: the store, the key and the amount.
struct Grant {
    int prize;
    // True for a value kept in UserDefault, false for one kept in the store behind readStore().
    bool preference;
    const char* key;
    int amount;
};
// Kept in prize order without gaps, because withPrizes() finds prize p at index p - 1.
const Grant kGrants[14] = {
    {1, true, "Game_JinBiNum", 50},   {2, true, "Game_JinBiNum", 100},  {3, true, "Game_JinBiNum", 200},
    {4, true, "Game_ZuanShiNum", 5},  {5, true, "Game_ZuanShiNum", 10}, {6, true, "Game_ZuanShiNum", 15},
    {7, true, "Game_DaZhao1Num", 3},  {8, true, "Game_DaZhao2Num", 3},  {9, true, "Game_DaZhao3Num", 3},
    {10, true, "Game_HuDunNum", 3},   {11, false, "Game_CiTieNum", 3},  {12, false, "JiaoSeSuiPian1", 1},
    {13, false, "JiaoSeSuiPian2", 1}, {14, false, "JiaoSeSuiPian3", 1},
};

// Every store value a prize can change.
std::map<std::string, int> prizeStores() {
    std::map<std::string, int> values;
    // Keyed by store key, so the 14 prizes come down to 10 values; prizes 1, 2 and 3 all share the
    // coin balance.
    for (const Grant& g : kGrants) values[g.key] = g.preference ? prefs(g.key) : SavedKeys::storedInt(readStore(g.key));
    return values;
}

// The stores with the prizes of an envelope added.
std::map<std::string, int> withPrizes(std::map<std::string, int> values, const int (&draws)[3]) {
    for (int prize : draws) {
        // A draw outside 1 to 14 adds nothing, which lets a test use 0 for an empty draw. Draws of
        // 1, 11 and 1 add 100 coins and 3 to Game_CiTieNum.
        if (prize >= 1 && prize <= 14) values[kGrants[prize - 1].key] += kGrants[prize - 1].amount;
    }
    return values;
}

class RedEnvelopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        // Starts at 0, so a test can tell whether leaving the screen has changed it.
        MainMenu_music_type = 0;
        fixture.runScene();
        // A step at which this screen opens no tutorial overlay; the tutorial tests write their
        // own before they open it.
        writeStore(SavedKeys::GameZhiYin, "17");
        writeStore(SavedKeys::LevelUnlock, "1");
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    NewHongBaoLayer* open() {
        engine::Director::getInstance()->replaceScene(NewHongBaoLayer::createScene());
        // The replaced scene takes over on the next step, so the search comes after it.
        fixture.step();
        return fixture.findByType<NewHongBaoLayer>();
    }
    // Until a drawn prize is on show and the claim area has grown.
    bool waitForClaim(NewHongBaoLayer* screen) {
        return fixture.stepUntil(
            [screen] {
                // Being enabled is not enough: the area must also have width, and neither it nor
                // the prize may have an action running. A tap during the growth claims nothing, so
                // a test that did not wait for the end would lose its claim.
                return screen->prizeKind != 0 && screen->claimItem->isEnabled() && screen->claimItem->getScaleX() > 0 &&
                       screen->claimItem->getNumberOfRunningActions() == 0 &&
                       screen->prizeSprite->getNumberOfRunningActions() == 0;
            },
            300);
    }
    void pressBack() {
        UpTiaoLayer* bar = Global::getInstance()->upTiaoLayer;
        // A fatal failure here leaves just this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_NE(bar, nullptr);
        // Goes to the handler directly, so a refusal has to come from the screen's state and not
        // from something that covers the button.
        bar->menuSpriteCallback(bar->backItem);
        fixture.step(2);
    }
    bool onScreen(const char* name) { return battletest::screenName(fixture) == name; }

    engine::test::Fixture fixture;
};

TEST_F(RedEnvelopeTest, TheSceneHoldsItsTopBarAndTheBannerHidesTheTitleAndLowersTheHelp) {
    struct Case {
        bool banner;
        bool titleShown;
        engine::Vec2 help;
        bool frame;
    } cases[] = {{true, false, kHelpWithBanner, true}, {false, true, engine::Vec2(428, 697), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.banner);
        // Set before open(), because the layout is chosen while the screen is built.
        Global::getInstance()->bannerAdsEnabled = c.banner;
        writeStore(SavedKeys::Game_HongBaoNum, "4");
        NewHongBaoLayer* screen = open();
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(Global::getInstance()->newHongBaoLayer, screen);
        EXPECT_EQ(up_tiao_type, 15);
        UpTiaoLayer* bar = fixture.findByType<UpTiaoLayer>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->getParent(), screen) << "the bar is the screen's, not the scene's";
        EXPECT_EQ(bar->getLocalZOrder(), 88);

        // Both start as false, so a sprite that is missing altogether counts as not shown.
        bool title = false;
        bool frame = false;
        for (engine::Sprite* s : fixture.findAllByType<engine::Sprite>(screen)) {
            if (textureOf(s) == "MainUI/hongbao/qhb_dlyuan.png") title = s->isVisible();
            // The picture alone is not enough: the frame counts if it stands at the banner's
            // place.
            if (textureOf(s) == "kuang.png") frame = s->getPosition() == engine::Vec2(240, 762);
        }
        EXPECT_EQ(title, c.titleShown);
        EXPECT_EQ(frame, c.frame);
        EXPECT_EQ(screen->helpItem->getPosition(), c.help);
        EXPECT_EQ(screen->countLabel->getString(), "4");
        EXPECT_TRUE(screen->inputEnabled);
        EXPECT_FALSE(screen->dimLayer->isVisible());
        // The claim area is there from the start but has no width until a prize arrives.
        EXPECT_EQ(screen->claimItem->getScaleX(), 0.0f);

        writeStore(SavedKeys::Game_HongBaoNum, "11");
        fixture.step();
        EXPECT_EQ(screen->countLabel->getString(), "11") << "the count is re-read every frame";
    }
    // Replaces the lottery with a plain scene. The global slot would otherwise keep pointing at a
    // screen that has gone.
    fixture.runScene();
    fixture.step();
    EXPECT_EQ(Global::getInstance()->newHongBaoLayer, nullptr) << "the slot is cleared when the screen goes";
}

TEST_F(RedEnvelopeTest, EachEnvelopeIsSpentWithItsThreePrizesAtTheOpeningAndShowsThemOneByOne) {
    writeStore(SavedKeys::Game_HongBaoNum, "2");
    NewHongBaoLayer* screen = open();
    for (int envelope = 1; envelope <= 2; ++envelope) {
        SCOPED_TRACE(envelope);
        // Taken before the tap, since the opening itself changes the stores.
        const std::map<std::string, int> before = prizeStores();
        fixture.tap(kEnvelope);
        EXPECT_EQ(readStore(SavedKeys::Game_HongBaoNum), std::to_string(2 - envelope)) << "spent before any prize";
        // Copied at the opening, so that the later checks compare with what was drawn then and not
        // with whatever the array holds by that time.
        const int draws[3] = {screen->draws[0], screen->draws[1], screen->draws[2]};
        for (int prize : draws) EXPECT_TRUE(prize >= 1 && prize <= 14) << prize;
        // For draws of 1, 4 and 12 this expects 50 more coins, 5 more diamonds and 1 more in
        // JiaoSeSuiPian1.
        const std::map<std::string, int> expected = withPrizes(before, draws);
        EXPECT_EQ(prizeStores(), expected) << "the three prizes are stored with the spend";
        EXPECT_FALSE(screen->inputEnabled);
        EXPECT_TRUE(screen->dimLayer->isVisible());

        for (int prize = 1; prize <= 3; ++prize) {
            SCOPED_TRACE(prize);
            ASSERT_TRUE(waitForClaim(screen));
            // The counter is 1 while the first prize is up and goes up with a claim, so it stands
            // at 4 after the third.
            EXPECT_EQ(screen->drawCount, prize);
            EXPECT_EQ(screen->prizeKind, draws[prize - 1]) << "the prizes show in the order drawn";
            EXPECT_EQ(textureOf(screen->prizeSprite),
                      std::string("MainUI/hongbao/") + NewHongBaoLayer::prizePicture(screen->prizeKind));
            // While the prize is up, nothing else answers.
            fixture.tap(kHelpWithBanner);
            fixture.tap(kEnvelope);
            // The back button is tried with a prize on show: the prizes are already stored, but
            // the screen must stay until all three have been shown.
            ASSERT_NO_FATAL_FAILURE(pressBack());
            ASSERT_TRUE(onScreen("NewHongBaoLayer"));
            EXPECT_EQ(fixture.findByType<YaoShiAndHongBaoLayer>(), nullptr);

            fixture.tap(kClaim);
            EXPECT_FALSE(screen->claimItem->isEnabled());
            EXPECT_EQ(screen->drawCount, prize + 1);
            fixture.tap(kClaim);
            EXPECT_EQ(screen->drawCount, prize + 1) << "a second tap claims nothing";
            EXPECT_EQ(prizeStores(), expected) << "a claim writes nothing";
        }
        // The third claim has to undo everything the opening did: input on, dimming off, and the
        // claim area, the armature and the prize back to zero width.
        EXPECT_TRUE(screen->inputEnabled);
        EXPECT_FALSE(screen->dimLayer->isVisible());
        EXPECT_EQ(screen->claimItem->getScaleX(), 0.0f);
        EXPECT_EQ(screen->openArmature->getScaleX(), 0.0f);
        EXPECT_EQ(screen->prizeSprite->getScaleX(), 0.0f);
        // Long enough for another prize to turn up if the sequence did not stop at three.
        fixture.stepSeconds(3);
        EXPECT_EQ(prizeStores(), expected) << "no fourth prize";
        EXPECT_EQ(readStore(SavedKeys::Game_HongBaoNum), std::to_string(2 - envelope));
    }
    ASSERT_NO_FATAL_FAILURE(pressBack());
    // Leaving works again once the third prize is claimed, and the music type keeps the 0 from
    // SetUp.
    EXPECT_TRUE(onScreen("XuanGuanLayer"));
    EXPECT_EQ(MainMenu_music_type, 0);
    EXPECT_EQ(XuanGuan_Type, 0);
}

TEST_F(RedEnvelopeTest, ATapWhileTheFirstPrizeArrivesClaimsNothing) {
    writeStore(SavedKeys::Game_HongBaoNum, "1");
    NewHongBaoLayer* screen = open();
    fixture.tap(kEnvelope);
    // Stops as soon as a prize is chosen, earlier than waitForClaim() would, to catch the area
    // while it is still growing.
    ASSERT_TRUE(fixture.stepUntil([screen] { return screen->prizeKind != 0; }, 120));
    fixture.step(6);
    ASSERT_GT(screen->claimItem->getScaleY(), 1.0f) << "the area is growing";
    // Already holds all three prizes, as they were credited at the opening; neither the early tap
    // nor the later claims may add to it.
    const std::map<std::string, int> stored = prizeStores();
    fixture.tap(kClaim);
    EXPECT_EQ(screen->drawCount, 1);

    std::vector<int> shown;
    for (int prize = 1; prize <= 3; ++prize) {
        // The early tap must not have used up a claim: three full rounds are still needed before
        // input comes back on.
        ASSERT_TRUE(waitForClaim(screen));
        shown.push_back(screen->prizeKind);
        fixture.tap(kClaim);
    }
    EXPECT_EQ(prizeStores(), stored) << "each of the three prizes once, at the opening";
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_TRUE(screen->inputEnabled);
}

TEST_F(RedEnvelopeTest, WithNoEnvelopeLeftTheShortagePopupOpensAndNothingElseChanges) {
    writeStore(SavedKeys::Game_HongBaoNum, "0");
    NewHongBaoLayer* screen = open();
    // With a count of 0 the tap must neither go below zero nor start a draw; it opens the popup
    // and leaves input on.
    fixture.tap(kEnvelope);
    HBYS_TiShiLayer* shortage = fixture.findByType<HBYS_TiShiLayer>();
    ASSERT_NE(shortage, nullptr);
    EXPECT_EQ(shortage->getParent(), screen);
    EXPECT_EQ(shortage->getLocalZOrder(), 99999999);
    EXPECT_EQ(HBYS_TiShiLayer_type, 1);
    EXPECT_EQ(readStore(SavedKeys::Game_HongBaoNum), "0");
    EXPECT_TRUE(screen->inputEnabled);
    EXPECT_FALSE(screen->dimLayer->isVisible());
    // Time for a draw to appear if the tap had started one after all.
    fixture.stepSeconds(2);
    EXPECT_EQ(screen->prizeKind, 0) << "no draw";
    ASSERT_NO_FATAL_FAILURE(pressBack());
    EXPECT_TRUE(onScreen("XuanGuanLayer"));
}

TEST_F(RedEnvelopeTest, TheHelpButtonOpensTheEnvelopeHelp) {
    NewHongBaoLayer* screen = open();
    fixture.tap(kHelpWithBanner);
    YaoShiAndHongBaoLayer* help = fixture.findByType<YaoShiAndHongBaoLayer>();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->getParent(), screen);
    EXPECT_EQ(help->getLocalZOrder(), 99999);
    // Tells the shared help popup which of its contents to show; it is set by the button's
    // handler.
    EXPECT_EQ(YaoShiAndHongBaoLayer_type, 1);
}

TEST_F(RedEnvelopeTest, EachPrizeComesWithItsWeightOutOfOneHundredAndTwo) {
    // The weights lie end to end from 0: prize 1 takes 0 to 49, prize 2 takes 50 to 55, prize 3
    // takes 56 to 64, and so on up to 101 for prize 14. The rows test the edges of these ranges.
    // Larger numbers wrap at 102, so 102 gives prize 1 again, and 203 - 102 = 101 gives prize 14.
    struct Case {
        int r;
        int prize;
    } cases[] = {{0, 1},   {49, 1},  {50, 2},  {55, 2},  {56, 3},   {64, 3},   {65, 4},  {74, 4},
                 {75, 5},  {77, 5},  {78, 6},  {79, 7},  {80, 7},   {81, 8},   {83, 9},  {85, 10},
                 {91, 10}, {92, 11}, {98, 11}, {99, 12}, {100, 13}, {101, 14}, {102, 1}, {203, 14}};
    for (const Case& c : cases) EXPECT_EQ(NewHongBaoLayer::prizeForDraw(c.r), c.prize) << "r = " << c.r;

    const int weights[14] = {50, 6, 9, 10, 3, 1, 2, 2, 2, 7, 7, 1, 1, 1};
    // Has 15 places so that the prize number is the index; place 0 belongs to no prize.
    int draws[15] = {};
    // Goes through every remainder once, so the number of hits for a prize is exactly its weight.
    for (int r = 0; r < NewHongBaoLayer::kWeightTotal; ++r) ++draws[NewHongBaoLayer::prizeForDraw(r)];
    for (int k = 1; k <= 14; ++k) EXPECT_EQ(draws[k], weights[k - 1]) << "prize " << k;
}

TEST_F(RedEnvelopeTest, TheDrawsComeFromTheSeededSource) {
    auto drawThree = [this](uint32_t seed) {
        writeStore(SavedKeys::Game_HongBaoNum, "1");
        NewHongBaoLayer* screen = open();
        // Seeded after the screen is built and right before the tap, so random numbers used while
        // building cannot shift the draws.
        engine::seedRandom(seed);
        std::vector<int> prizes;
        fixture.tap(kEnvelope);
        for (int i = 0; i < 3; ++i) {
            // A timeout ends the loop with a shorter list, which the checks on size and equality
            // then report.
            if (!waitForClaim(screen)) break;
            prizes.push_back(screen->prizeKind);
            fixture.tap(kClaim);
        }
        return prizes;
    };
    const std::vector<int> first = drawThree(7);
    // Without this, two empty lists would count as the same draws.
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(drawThree(7), first) << "the same seed draws the same prizes";
}

TEST_F(RedEnvelopeTest, EachPrizeIsCreditedToItsOwnStoreAndKeyOnlyWithTheSpend) {
    writeStore(SavedKeys::Game_HongBaoNum, "20");
    NewHongBaoLayer* screen = open();
    int envelopes = 20;
    for (const Grant& grant : kGrants) {
        SCOPED_TRACE(grant.prize);
        std::map<std::string, int> expected = prizeStores();
        expected[grant.key] += grant.amount;
        // Puts the grant under test in the first draw and clears the other two, so the stores
        // change by this one prize.
        screen->draws[0] = grant.prize;
        screen->draws[1] = screen->draws[2] = 0;
        // Called directly, without a tap or animation, so the draws set above are the ones
        // credited.
        EXPECT_TRUE(screen->FaJiang());
        EXPECT_EQ(prizeStores(), expected);
        // One call spends one envelope whatever the prize: 20 becomes 19 after the first grant and
        // 6 after the fourteenth.
        EXPECT_EQ(readStore(SavedKeys::Game_HongBaoNum), std::to_string(--envelopes));
    }
    // The same prize drawn twice counts twice.
    const int draws[3] = {1, 11, 1};
    // Coins must rise by 100, not 50: the credits for a key have to add up and not be written from
    // one old balance.
    const std::map<std::string, int> expected = withPrizes(prizeStores(), draws);
    for (int i = 0; i < 3; ++i) screen->draws[i] = draws[i];
    EXPECT_TRUE(screen->FaJiang());
    EXPECT_EQ(prizeStores(), expected);
}

TEST_F(RedEnvelopeTest, TheTutorialLeadsThroughOneEnvelopeAndBackToTheLevelSelect) {
    // Opening the screen at step 6 brings up the first overlay and stores 7 straight away, before
    // the player has tapped.
    writeStore(SavedKeys::GameZhiYin, "6");
    writeStore(SavedKeys::Game_HongBaoNum, "3");
    NewHongBaoLayer* screen = open();
    JiaoXueLayer* overlay = Global::getInstance()->jiaoXueLayer;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getParent(), screen);
    EXPECT_EQ(overlay->getLocalZOrder(), 999999);
    EXPECT_EQ(JiaoXueLayer_type, 8);
    EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "7");
    EXPECT_FALSE(overlay->tapReady) << "the envelope's spotlight waits for its fly-in";
    // A tap before the overlay is ready would not count, so the test waits for its fly-in to end.
    ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 60));
    fixture.tap(engine::Vec2(351, 409));
    EXPECT_EQ(readStore(SavedKeys::Game_HongBaoNum), "2") << "the overlay opened the envelope";

    // The three claims: overlay types 9, 10 and 11 appear with the steps 8, 9 and 10 already
    // stored.
    struct Step {
        int type;
        const char* stored;
    } steps[] = {{9, "8"}, {10, "9"}, {11, "10"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.type);
        ASSERT_TRUE(waitForClaim(screen));
        // Read from the global for each step, because the pointer from the step before may no
        // longer be the current overlay.
        overlay = Global::getInstance()->jiaoXueLayer;
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(JiaoXueLayer_type, s.type);
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), s.stored);
        EXPECT_TRUE(overlay->tapReady) << "armed at once";
        EXPECT_FLOAT_EQ(overlay->darkAlpha(), 0.28f);
        // Noted before the tap, which goes to the overlay and must move the screen's counter on by
        // one.
        const int drawn = screen->drawCount;
        fixture.tap(engine::Vec2(240, 217));
        EXPECT_EQ(screen->drawCount, drawn + 1) << "the overlay claimed the prize";
        fixture.step(2);
    }
    overlay = Global::getInstance()->jiaoXueLayer;
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(JiaoXueLayer_type, 12);
    EXPECT_EQ(readStore(SavedKeys::GameZhiYin), "11");
    // After the third claim a last overlay points the way back, and the screen takes input again
    // beneath it.
    EXPECT_TRUE(overlay->tapReady);
    EXPECT_TRUE(screen->inputEnabled);
    fixture.tap(engine::Vec2(35, 698));
    fixture.step(2);
    EXPECT_TRUE(onScreen("XuanGuanLayer"));
    // Leaving through the tutorial sets 1, while the plain way back in the earlier test leaves the
    // type at 0.
    EXPECT_EQ(MainMenu_music_type, 1);
}

TEST_F(RedEnvelopeTest, OutsideItsStepsTheScreenOpensNoOverlay) {
    // 5 lies just before the step that starts the overlays and 11 is the one they end on, so the
    // two edges are covered along with 17.
    for (const char* step : {"5", "11", "17"}) {
        SCOPED_TRACE(step);
        writeStore(SavedKeys::GameZhiYin, step);
        writeStore(SavedKeys::Game_HongBaoNum, "1");
        NewHongBaoLayer* screen = open();
        // A whole envelope is played through, since the tutorial adds overlays at the prizes as
        // well as on entry.
        fixture.tap(kEnvelope);
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(waitForClaim(screen));
            fixture.tap(kClaim);
        }
        EXPECT_EQ(fixture.findByType<JiaoXueLayer>(), nullptr);
        EXPECT_EQ(readStore(SavedKeys::GameZhiYin), step);
    }
}

TEST_F(RedEnvelopeTest, TheVictoryTutorialStepOpensTheScreenAndUnlocksItsEntry) {
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::HongBaoGongNeng, 0);
    // Chosen before create(), as the overlay takes its step from this global.
    JiaoXueLayer_type = 7;
    JiaoXueLayer* overlay = JiaoXueLayer::create();
    fixture.runningScene()->addChild(overlay, 999999);
    ASSERT_TRUE(fixture.stepUntil([overlay] { return overlay->tapReady; }, 60));
    // The number of music events so far; the check below needs a new one, not a track started
    // earlier.
    const size_t musicBefore = fixture.events("music").size();
    fixture.tap(engine::Vec2(64, 56));
    fixture.step(2);
    EXPECT_TRUE(onScreen("NewHongBaoLayer"));
    // The overlay's tap has to unlock the entry as well as open the screen, or the level select
    // would still count it as locked.
    EXPECT_EQ(prefs(SavedKeys::HongBaoGongNeng), 1);
    const auto music = fixture.events("music");
    ASSERT_GT(music.size(), musicBefore);
    EXPECT_EQ(music.back().details, "play MainUI/sound/xuanrenMusic.ogg loop");
}

TEST_F(RedEnvelopeTest, TheLevelSelectAndTheVictoryScreenOpenTheScreen) {
    // Unlocks the entry first, so the level select's button leads to the screen.
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::HongBaoGongNeng, 1);
    engine::Director::getInstance()->replaceScene(XuanGuanLayer::createScene());
    fixture.step();
    XuanGuanLayer* levelSelect = fixture.findByType<XuanGuanLayer>();
    ASSERT_NE(levelSelect, nullptr);
    fixture.stepSeconds(0.25);
    // Set to 1 so that the 0 expected after the press must come from the handler.
    MainMenu_music_type = 1;
    levelSelect->menuSpriteCallback(levelSelect->redEnvelopeItem);
    EXPECT_EQ(MainMenu_music_type, 0) << "the level select's music goes on";
    fixture.step(2);
    EXPECT_TRUE(onScreen("NewHongBaoLayer"));

    Game_GuanKa = currentLevelID = 4;
    stars_now = 1;
    currentHongBaoNum = 0;
    // The reward of level 4 counts as paid, so no popup delays the unlock of the victory screen's
    // buttons.
    writeStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, 4), "1");
    engine::Director::getInstance()->replaceScene(NewShengLiLayer::createScene());
    fixture.step();
    NewShengLiLayer* victory = fixture.findByType<NewShengLiLayer>();
    ASSERT_NE(victory, nullptr);
    // The handler is called once input is on, as the screen's buttons wait for the end of the
    // count.
    ASSERT_TRUE(fixture.stepUntil([victory] { return victory->inputEnabled; }, 600));
    victory->menuSpriteCallback(victory->redEnvelopeItem);
    // Coming from the victory the type is 1, the opposite of the level select's 0.
    EXPECT_EQ(MainMenu_music_type, 1);
    fixture.step(2);
    EXPECT_TRUE(onScreen("NewHongBaoLayer"));
    // TearDown of this fixture does not set these battle globals, so the test puts them back
    // itself.
    Game_GuanKa = 1;
    currentLevelID = 3;
    stars_now = 0;
    isInLevel = false;
}

}  // namespace
