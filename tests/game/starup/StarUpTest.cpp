// The hero star-up screen and its one-click maximum-star confirmation: the
// price of a star at its boundaries (fragments tested before diamonds), the
// single-precision x 1.5, the fixed three-star values from any rank, the
// confirmation's shortage, close and double tap, the leave after rank 3
// (once), a screen entered at rank 3, and the live previews of the hero and
// its side weapon. The banner adverts are off unless a test says otherwise.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "ScreenFixture.h"
#include "StoreHelpers.h"
#include "assets/Texture2D.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/QOM_zhanShiLayer.h"
#include "menus/progression/BuyManXingLayer.h"
#include "menus/progression/ShengXingLayer.h"
#include "menus/title/MainScene.h"
#include "menus/title/UpTiaoLayer.h"
#include "storage/UserDefault.h"

namespace {

using Vantor::QOM_zhanShiLayer;

using storetest::prefs;
using storetest::setPrefs;
using storetest::setStore;
using storetest::storeInt;
// Drives the star-up screen by taps and a few direct calls, and reads the outcome from the saves,
// the sounds, the spend events and the scene log. A Hero describes the saved state; open writes
// it, builds the screen and waits for its input, and closeScreen clears it away before the next
// case. The saves must be written before the scene is created. Event counts are mostly compared
// with one taken before the tap, as earlier cases of the same test may have left events of their
// own.
std::string key(const char* name, int number) {
    return name + std::to_string(number);
}
// A null sprite or one without a texture gives an empty string, so callers can compare without
// checking first.
std::string textureOf(const engine::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->getName() : "";
}

// Where the controls rest once the screen has come in.
const engine::Vec2 kStarUp(150, 238);
const engine::Vec2 kMaxStar(330, 239);
const engine::Vec2 kBack(35, 762);
// The confirmation's buttons (its panel at (220, 400)).
const engine::Vec2 kBuy(317, 238);
const engine::Vec2 kClose(436, 587);

// A refusal appears as a sprite on the screen, so the tests tell the three apart by the name of
// the texture.
const char* const kLevelMessage = "MainUI/shengji/text_dengjibuzutishi.png";
const char* const kFragmentsMessage = "MainUI/xinx_tanchu_02.png";
const char* const kDiamondsMessage = "MainUI/xinx_tanchu_05.png";

// The defaults give a hero at level 5, the lowest level at which a star can be bought, with
// nothing to pay with. A test sets only the fields it is about.
struct Hero {
    int level = 5;
    int rank = 0;
    int fragments = 0;
    int diamonds = 0;
    int attack = 0, defence = 0, hp = 0;  // 0 reads as the level-1 entry
};

class StarUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        screentest::resetToLaunch();
        Global::getInstance()->bannerAdsEnabled = false;
        engine::Clock::setLocal(2026, 3, 10, 12, 0, 0);
    }
    void TearDown() override {
        screentest::resetToLaunch();
        engine::AutoreleasePool::instance().drain();
    }
    // The screen of hero `id` as described, with its input open.
    ShengXingLayer* open(int id, const Hero& h) {
        RenWu_ID = id;
        // Fragments are shared by heroes three apart: 1 and 4 use number 1, 2 and 5 number 2, 3
        // and 6 number 3. The remainder for 3 and 6 is 0, hence the special case.
        const int base = id % 3 == 0 ? 3 : id % 3;
        setStore(key("LevelNum", id), h.level);
        setStore(key("PlayerXingJi", id), h.rank);
        setStore(key("JiaoSeSuiPian", base), h.fragments);
        setStore(key("AggressivityNum", id), h.attack);
        setStore(key("DefenseNum", id), h.defence);
        setStore(key("PlayerHP", id), h.hp);
        // Diamonds are kept in the preferences and the other values in the store, so the checks
        // read them with prefs and the rest with storeInt.
        setPrefs("Game_ZuanShiNum", h.diamonds);
        fixture.runScene(ShengXingLayer::createScene());
        fixture.step();
        ShengXingLayer* layer = fixture.findByType<ShengXingLayer>();
        // Input opens only after the buttons have come in; a press before that buys nothing.
        if (layer) fixture.stepUntil([layer] { return layer->inputEnabled; }, 120);
        return layer;
    }
    void closeScreen() {
        fixture.runScene(engine::Scene::create());
        // Lets the change of scene finish before the next case looks for a screen by type.
        fixture.step();
    }
    // Drifting messages of the picture now on the screen.
    int messages(ShengXingLayer* layer, const char* image) const {
        int n = 0;
        for (engine::Node* child : layer->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // Adds 0 or 1. Only direct children are looked at, and a child that is not a sprite
            // adds nothing.
            n += sprite && textureOf(sprite) == image;
        }
        return n;
    }
    // Gives a running total, so a caller takes the count before a tap and compares with it
    // afterwards.
    int played(const std::string& file) const {
        return battletest::countEvents(fixture, "sound", "effect play " + file);
    }
    int scenesOf(const std::string& name) const { return battletest::countEvents(fixture, "scene", name); }
    // Looked up by tag at each call, because buying a star may replace the preview and a pointer
    // kept from before the tap could be stale.
    static QOM_zhanShiLayer* sidePreview(ShengXingLayer* layer) {
        return dynamic_cast<QOM_zhanShiLayer*>(layer->getChildByTag(ShengXingLayer::kSideWeaponPreviewTag));
    }
    engine::test::Fixture fixture;
};

TEST_F(StarUpTest, AStarCostsFragmentsThenDiamondsAndAShortageTakesNothing) {
    // The prices by rank are 10 fragments and 40 diamonds, 20 and 60, 30 and 80, and the rows sit
    // at or near them. Hero 4 with 9 fragments and no diamonds is short of both, and must get the
    // fragments message, which fixes the order of the two tests.
    const struct {
        int hero, rank, fragments, diamonds;
        const char* message;  // null: the star is bought
    } cases[] = {
        {1, 0, 10, 40, nullptr},          {1, 0, 9, 1000, kFragmentsMessage},
        {4, 0, 9, 0, kFragmentsMessage},  {2, 1, 20, 59, kDiamondsMessage},
        {5, 1, 20, 60, nullptr},          {3, 2, 29, 80, kFragmentsMessage},
        {6, 2, 30, 79, kDiamondsMessage}, {3, 2, 31, 80, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " rank " + std::to_string(c.rank) + " fragments " +
                     std::to_string(c.fragments) + " diamonds " + std::to_string(c.diamonds));
        const int base = c.hero % 3 == 0 ? 3 : c.hero % 3;
        Hero h;
        h.rank = c.rank;
        h.fragments = c.fragments;
        h.diamonds = c.diamonds;
        // Easy to tell apart afterwards: 1000 stays as it is on a refusal and becomes 1500 with
        // one star.
        h.attack = 1000;
        ShengXingLayer* layer = open(c.hero, h);
        ASSERT_NE(layer, nullptr);
        const int clicks = played("MainUI/sound/logo2.ogg");
        const int starUps = played("MainUI/sound/levelup.ogg");
        fixture.tap(kStarUp);
        fixture.step();
        EXPECT_EQ(played("MainUI/sound/logo2.ogg"), clicks + 1);
        // From rank 1, for example, the star costs (1 + 1) * 10 = 20 fragments and (1 + 2) * 20 =
        // 60 diamonds.
        const int fragmentPrice = (c.rank + 1) * 10;
        const int diamondPrice = (c.rank + 2) * 20;
        if (c.message) {
            EXPECT_EQ(messages(layer, c.message), 1);
            EXPECT_EQ(storeInt(key("JiaoSeSuiPian", base)), c.fragments);
            EXPECT_EQ(prefs("Game_ZuanShiNum"), c.diamonds);
            EXPECT_EQ(storeInt(key("PlayerXingJi", c.hero)), c.rank);
            EXPECT_EQ(storeInt(key("AggressivityNum", c.hero)), 1000);
            EXPECT_EQ(played("MainUI/sound/levelup.ogg"), starUps);
            EXPECT_TRUE(layer->inputEnabled);
        } else {
            EXPECT_EQ(storeInt(key("JiaoSeSuiPian", base)), c.fragments - fragmentPrice);
            EXPECT_EQ(prefs("Game_ZuanShiNum"), c.diamonds - diamondPrice);
            EXPECT_EQ(storeInt(key("PlayerXingJi", c.hero)), c.rank + 1);
            EXPECT_EQ(storeInt(key("AggressivityNum", c.hero)), 1500);
            EXPECT_EQ(played("MainUI/sound/levelup.ogg"), starUps + 1);
            // The icons count from 0, so the old rank is the index of the star just won: from rank
            // 1 it is the second icon.
            EXPECT_EQ(layer->starIcons[c.rank]->isVisible(), true);
            fixture.step();
            // The button's figures follow the store on the next frame.
            EXPECT_EQ(layer->fragmentsOwnedLabel->getString(), std::to_string(c.fragments - fragmentPrice));
            // The figure moves on to the next star: after buying from rank 0 it shows 20, and the
            // price picture is the one for 60 diamonds. After the third star it still moves on, to
            // 40.
            EXPECT_EQ(layer->fragmentsNeededLabel->getString(), std::to_string(fragmentPrice + 10));
            // A star bought from rank 2 reaches rank 3, which leaves no price to show.
            if (c.rank < 2) {
                EXPECT_EQ(textureOf(layer->starUpPriceSprite),
                          "MainUI/jiaoseLevel/Shengxing_jifei_" + std::to_string(diamondPrice + 20) + ".png");
            } else {
                EXPECT_FALSE(layer->starUpPriceSprite->isVisible());
            }
        }
        closeScreen();
    }
}

TEST_F(StarUpTest, BelowLevelFiveBothButtonsShowTheLevelMessageOnly) {
    for (const engine::Vec2& button : {kStarUp, kMaxStar}) {
        Hero h;
        h.level = 4;
        // Plenty of both currencies, so the level alone can be the reason for the refusal.
        h.fragments = 100;
        h.diamonds = 1000;
        ShengXingLayer* layer = open(2, h);
        ASSERT_NE(layer, nullptr);
        fixture.tap(button);
        fixture.step();
        EXPECT_EQ(messages(layer, kLevelMessage), 1);
        EXPECT_EQ(fixture.findByType<BuyManXingLayer>(), nullptr);
        EXPECT_EQ(prefs("Game_ZuanShiNum"), 1000);
        EXPECT_EQ(storeInt("JiaoSeSuiPian2"), 100);
        EXPECT_EQ(storeInt("PlayerXingJi2"), 0);
        EXPECT_TRUE(layer->inputEnabled);
        closeScreen();
    }
}

TEST_F(StarUpTest, EachStarMultipliesTheStatsByOneAndAHalfTruncatedInSinglePrecision) {
    // Each star works on the truncated result of the one before. An attack of 94 gives 141, then
    // 211 from 211.5, then 316 from 316.5, whereas 94 * 3.375 in one go would give 317.
    const struct {
        int attack, defence, hp;  // saved before the first star (0: none)
        int after[3][3];          // attack, defence, hit points after stars 1 to 3
    } cases[] = {
        {94, 60, 887, {{141, 90, 1330}, {211, 135, 1995}, {316, 202, 2992}}},
        // No saved stats: hero 1's level-1 entries 35 / 30 / 680.
        {0, 0, 0, {{52, 45, 1020}, {78, 67, 1530}, {117, 100, 2295}}},
        // 16777217 is 16777216 in single precision; in double the product
        // would be 25165825.5 and truncate to 25165825.
        {16777217,
         31,
         2000000000,
         {{25165824, 46, 2147483647}, {37748736, 69, 2147483647}, {56623104, 103, 2147483647}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("attack " + std::to_string(c.attack));
        Hero h;
        // Exactly the sum of the three prices, 10 + 20 + 30 fragments and 40 + 60 + 80 diamonds,
        // so both must end at 0.
        h.fragments = 60;
        h.diamonds = 180;
        h.attack = c.attack;
        h.defence = c.defence;
        // In the last row 2000000000 * 1.5 is 3000000000, more than a 32-bit int holds. The saved
        // value must stop at 2147483647 and stay there for the later stars.
        h.hp = c.hp;
        ShengXingLayer* layer = open(1, h);
        ASSERT_NE(layer, nullptr);
        for (int star = 0; star < 3; ++star) {
            // All three stars are bought without reopening the screen, so each tap has to start
            // from the rank and stats the last one saved.
            fixture.tap(kStarUp);
            fixture.step();
            EXPECT_EQ(storeInt("PlayerXingJi1"), star + 1);
            EXPECT_EQ(storeInt("AggressivityNum1"), c.after[star][0]);
            EXPECT_EQ(storeInt("DefenseNum1"), c.after[star][1]);
            EXPECT_EQ(storeInt("PlayerHP1"), c.after[star][2]);
        }
        EXPECT_EQ(storeInt("JiaoSeSuiPian1"), 0);
        EXPECT_EQ(prefs("Game_ZuanShiNum"), 0);
        closeScreen();
    }
}

TEST_F(StarUpTest, TheMaximumStarSetsTheFixedValuesFromAnyRankForOneHundredAndFiftyDiamonds) {
    // Hero 1 is tried from ranks 0, 1 and 2 with the same result expected, which shows that the
    // values depend on the hero and not on the rank left behind.
    const struct {
        int hero, rank;
        int attack, defence, hp;
    } cases[] = {
        {1, 0, 1135, 555, 6229},  {1, 1, 1135, 555, 6229},   {1, 2, 1135, 555, 6229},   {2, 1, 1810, 757, 10840},
        {3, 0, 2854, 960, 15889}, {4, 2, 5217, 1180, 24090}, {5, 1, 7903, 1518, 49045}, {6, 0, 10179, 1957, 64957},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " rank " + std::to_string(c.rank));
        Hero h;
        h.rank = c.rank;
        h.fragments = 25;
        // Exactly the price, so the balance must end at 0.
        h.diamonds = 150;
        // Raised by 1.5 a star, 5000 would become 7500, 11250 or 16875. None of these is in the
        // table, so a multiplied value cannot pass for a fixed one.
        h.attack = 5000;
        ShengXingLayer* layer = open(c.hero, h);
        ASSERT_NE(layer, nullptr);
        fixture.tap(kMaxStar);
        fixture.step();
        BuyManXingLayer* popup = fixture.findByType<BuyManXingLayer>();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->getParent(), layer);
        EXPECT_EQ(popup->getLocalZOrder(), 999999);
        EXPECT_EQ(BuyXingLayer_type, 7);
        EXPECT_FALSE(layer->inputEnabled);
        // Nothing under the popup takes a tap.
        fixture.tap(kStarUp);
        fixture.step();
        EXPECT_EQ(storeInt(key("PlayerXingJi", c.hero)), c.rank);
        // Gives the popup time to come to rest, since kBuy is the place of the button at rest.
        fixture.stepSeconds(0.7);
        // Taken before the purchase, because it is the purchase itself that starts the way back to
        // hero select.
        const int before = scenesOf("XuanMurraLayer");
        const int reports = battletest::countEvents(fixture, "spend", "diamonds 150");
        fixture.tap(kBuy);
        fixture.step();
        EXPECT_EQ(prefs("Game_ZuanShiNum"), 0);
        EXPECT_EQ(battletest::countEvents(fixture, "spend", "diamonds 150"), reports + 1);
        EXPECT_EQ(storeInt(key("JiaoSeSuiPian", c.hero % 3 == 0 ? 3 : c.hero % 3)), 25) << "no fragments";
        EXPECT_EQ(storeInt(key("PlayerXingJi", c.hero)), 3);
        EXPECT_EQ(storeInt(key("AggressivityNum", c.hero)), c.attack) << "not a multiple of the old 5000";
        EXPECT_EQ(storeInt(key("DefenseNum", c.hero)), c.defence);
        EXPECT_EQ(storeInt(key("PlayerHP", c.hero)), c.hp);
        EXPECT_FALSE(layer->inputEnabled) << "nothing more to buy";
        EXPECT_FALSE(layer->starUpButton->isEnabled());
        EXPECT_FALSE(layer->maxStarButton->isEnabled());
        EXPECT_FALSE(layer->fragmentsOwnedLabel->isVisible());
        for (engine::Sprite* star : layer->starIcons) EXPECT_TRUE(star->isVisible());
        // Back to hero select 0.6 s later, after the 0.6 s slide-out.
        fixture.tap(kBack);
        // 1.1 s falls just short of 0.6 + 0.6 = 1.2 s and the next 0.2 s passes it, so the two
        // checks bracket the change of scene.
        fixture.stepSeconds(1.1);
        EXPECT_EQ(scenesOf("XuanMurraLayer"), before);
        fixture.stepSeconds(0.2);
        EXPECT_EQ(scenesOf("XuanMurraLayer"), before + 1);
        EXPECT_EQ(FanHuiXuanMurra, 1);
        EXPECT_EQ(MainMenu_music_type, 0);
        // The tap on Back came while the screen was already leaving; a second hero select caused
        // by it would show up in this extra second.
        fixture.stepSeconds(1.0);
        EXPECT_EQ(scenesOf("XuanMurraLayer"), before + 1) << "left once";
    }
}

TEST_F(StarUpTest, TheConfirmationGivesTheInputBackAndClosesWhateverItsAnswer) {
    // 149 is one diamond short of the price. With 500 the purchase could be paid, so there it is
    // the close button alone that keeps the diamonds.
    const struct {
        const char* what;
        engine::Vec2 tap;
        int diamonds;
        int diamondsAfter;
        const char* sound;
        bool message;
    } cases[] = {
        {"short", kBuy, 149, 149, "MainUI/sound/logo2.ogg", true},
        {"close", kClose, 500, 500, "MainUI/sound/tankuang2.ogg", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Hero h;
        h.rank = 1;
        h.diamonds = c.diamonds;
        ShengXingLayer* layer = open(1, h);
        ASSERT_NE(layer, nullptr);
        fixture.tap(kMaxStar);
        fixture.stepSeconds(0.7);
        BuyManXingLayer* popup = fixture.findByType<BuyManXingLayer>();
        ASSERT_NE(popup, nullptr);
        const int sounds = played(c.sound);
        fixture.tap(c.tap);
        EXPECT_TRUE(layer->inputEnabled) << "given back at the tap";
        fixture.step();
        EXPECT_EQ(played(c.sound), sounds + 1);
        EXPECT_EQ(messages(layer, kDiamondsMessage), c.message ? 1 : 0);
        EXPECT_EQ(prefs("Game_ZuanShiNum"), c.diamondsAfter);
        EXPECT_EQ(storeInt("PlayerXingJi1"), 1);
        fixture.stepSeconds(0.3);
        // Emptied, not removed.
        EXPECT_EQ(fixture.findByType<BuyManXingLayer>(), popup);
        EXPECT_TRUE(popup->getChildren().empty());
        // The screen is usable again: a second confirmation opens.
        fixture.tap(kMaxStar);
        fixture.step();
        // The emptied popup is still in the scene, so the search finds it as well as the new one.
        EXPECT_EQ(fixture.findAllByType<BuyManXingLayer>().size(), 2u);
        closeScreen();
    }
}

TEST_F(StarUpTest, ADoubleTapOnBuyChargesOnce) {
    Hero h;
    // Enough for two purchases of 150: a second charge would leave 100 instead of 250.
    h.diamonds = 400;
    ShengXingLayer* layer = open(3, h);
    ASSERT_NE(layer, nullptr);
    fixture.tap(kMaxStar);
    fixture.stepSeconds(0.7);
    BuyManXingLayer* popup = fixture.findByType<BuyManXingLayer>();
    ASSERT_NE(popup, nullptr);
    const int starUps = played("MainUI/sound/levelup.ogg");
    fixture.tap(kBuy);
    fixture.step();
    fixture.tap(kBuy);
    // Calls the handler directly as well, which a disabled button or a closed touch area would not
    // stop. The handler itself has to refuse the repeat.
    popup->menuSpriteCallback(popup->buyButton);
    fixture.step();
    EXPECT_EQ(prefs("Game_ZuanShiNum"), 250);
    EXPECT_EQ(played("MainUI/sound/levelup.ogg"), starUps + 1);
    EXPECT_EQ(battletest::countEvents(fixture, "spend", "diamonds 150"), 1);
    // A rank already at 3 is never sold again.
    SaveGrant price;
    // The grant carries the price as a save that would set the diamonds to 0. The call is refused
    // at rank 3, and the 250 left over show that none of the grant was written.
    price.setPreference("Game_ZuanShiNum", 0);
    EXPECT_FALSE(layer->JiaoSe_ManXing_succer(price));
    EXPECT_EQ(prefs("Game_ZuanShiNum"), 250);
}

TEST_F(StarUpTest, AtRankThreeTheButtonsAreOffAndTheBackButtonLeavesOnce) {
    Hero h;
    h.rank = 3;
    // More than any star costs, so only the rank can stop a purchase.
    h.fragments = 100;
    h.diamonds = 1000;
    ShengXingLayer* layer = open(2, h);
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(layer->inputEnabled);
    EXPECT_FALSE(layer->starUpButton->isEnabled());
    EXPECT_FALSE(layer->maxStarButton->isEnabled());
    EXPECT_FALSE(layer->starUpPriceSprite->isVisible());
    EXPECT_FALSE(layer->fragmentsOwnedLabel->isVisible());
    // The figure follows the same rule past the last star: (3 + 1) * 10 = 40.
    EXPECT_EQ(layer->fragmentsNeededLabel->getString(), "40");
    fixture.tap(kStarUp);
    fixture.tap(kMaxStar);
    fixture.step();
    // Goes past the disabled buttons, so the method has to check the rank itself.
    layer->JiaoSe_shengXing();
    EXPECT_EQ(storeInt("JiaoSeSuiPian2"), 100);
    EXPECT_EQ(prefs("Game_ZuanShiNum"), 1000);
    EXPECT_EQ(fixture.findByType<BuyManXingLayer>(), nullptr);
    const int before = scenesOf("XuanMurraLayer");
    fixture.tap(kBack);
    fixture.step();
    EXPECT_FALSE(layer->inputEnabled);
    // A second request to leave while the first is under way; the scene count below must still
    // rise by one only.
    layer->cloae_layer();
    fixture.stepSeconds(2.0);
    EXPECT_EQ(scenesOf("XuanMurraLayer"), before + 1);
}

TEST_F(StarUpTest, TheScreenTakesNoInputUntilItsButtonsHaveComeIn) {
    // The screen is opened by hand here, because open would wait for the very input whose delay is
    // tested.
    RenWu_ID = 1;
    setStore("LevelNum1", 5);
    setStore("JiaoSeSuiPian1", 10);
    // With 10 fragments this pays for the first star exactly, so only the closed input can be what
    // prevents the purchase.
    setPrefs("Game_ZuanShiNum", 40);
    fixture.runScene(ShengXingLayer::createScene());
    fixture.step();
    ShengXingLayer* layer = fixture.findByType<ShengXingLayer>();
    ASSERT_NE(layer, nullptr);
    layer->menuSpriteCallback(layer->starUpButton);
    fixture.stepSeconds(0.7);
    EXPECT_FALSE(layer->inputEnabled);
    EXPECT_EQ(storeInt("PlayerXingJi1"), 0);
    // Input is closed at 0.7 s and open at 0.85 s, which brackets the end of the buttons' entry.
    fixture.stepSeconds(0.15);
    EXPECT_TRUE(layer->inputEnabled);
    EXPECT_FLOAT_EQ(layer->statPanel->getPositionY(), 123);
}

TEST_F(StarUpTest, ThePreviewsShowTheHeroAtItsLevelAndItsSideWeaponFromTheFirstStar) {
    const struct {
        int hero, rank, sideKind;
    } cases[] = {{1, 0, 11}, {2, 1, 12}, {3, 2, 13}, {4, 0, 11}, {5, 2, 12}, {6, 1, 13}};
    for (const auto& c : cases) {
        SCOPED_TRACE("hero " + std::to_string(c.hero) + " rank " + std::to_string(c.rank));
        Hero h;
        h.rank = c.rank;
        h.fragments = 100;
        // With 100 fragments this covers even the dearest star in the table, 30 fragments and 80
        // diamonds from rank 2, so every row can buy one.
        h.diamonds = 100;
        ShengXingLayer* layer = open(c.hero, h);
        ASSERT_NE(layer, nullptr);
        ASSERT_NE(layer->heroPreview, nullptr);
        EXPECT_EQ(layer->heroPreview->previewKind, c.hero);
        // The level comes from the default of Hero, as no row sets one.
        EXPECT_EQ(layer->heroPreview->previewLevel, 5);
        EXPECT_EQ(layer->heroPreview->backgroundLayer, nullptr);
        EXPECT_EQ(layer->heroPreview->getPosition(), engine::Vec2(0, 188));
        EXPECT_EQ(layer->heroPreview->getLocalZOrder(), 3);
        QOM_zhanShiLayer* side = sidePreview(layer);
        ASSERT_NE(side, nullptr);
        EXPECT_EQ(side->previewKind, c.sideKind);
        EXPECT_EQ(side->previewLevel, c.rank);
        EXPECT_EQ(side->isVisible(), c.rank >= 1);
        EXPECT_EQ(side->getScale(), c.rank >= 1 ? 1.0f : 0.0f);

        fixture.tap(kStarUp);
        fixture.step();
        // Fetched again after the purchase; the pointer in side must not be used from here on, as
        // the old preview may be gone.
        QOM_zhanShiLayer* renewed = sidePreview(layer);
        ASSERT_NE(renewed, nullptr);
        EXPECT_EQ(renewed->previewKind, c.sideKind);
        EXPECT_EQ(renewed->previewLevel, c.rank + 1);
        EXPECT_TRUE(renewed->isVisible());
        EXPECT_EQ(renewed->getScale(), 1.0f);
        // Exactly one child may carry the tag, so the old preview has to go when the new one is
        // added.
        EXPECT_EQ(fixture
                      .findAll([layer](engine::Node* n) {
                          return n->getParent() == layer && n->getTag() == ShengXingLayer::kSideWeaponPreviewTag;
                      })
                      .size(),
                  1u);
        // The renewed preview fires at its rank.
        fixture.step(10);
        EXPECT_FALSE(renewed->playerBulletManager->bullets.empty());
        closeScreen();
    }
}

}  // namespace
