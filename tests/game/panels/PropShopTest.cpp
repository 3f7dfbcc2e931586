// The in-battle shop over the paused battle: the price boundaries of its
// three goods, the "not enough" tip that blocks every tap for 1.15 s, the
// ultimate of the hero's kind, the HUD kept in step with each purchase, a
// credit the host grants while the shop is open, and the close that resumes
// the battle with the hero's touch cleared.
#include <algorithm>

#include "JniTestHelper.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PanelBattle.h"
#include "assets/Texture2D.h"
#include "battle/scene/QOM_PropShop.h"
#include "scene/Label.h"
#include "scene/Sprite.h"
#include "ui/Button.h"

namespace {

using Vantor::QOM_PropShop;

// The click is recorded for refused taps too, so its count shows that a tap arrived, not that it
// bought anything.
const char* const kClick = "play qom_audio/Sfx/sfx_button.ogg";

// The tests check a purchase in up to three places that must agree: the saved stores, the shop's
// own labels, and the HUD's counts and labels.
class PropShopTest : public panelstest::PanelTest {
protected:
    // As the HUD does for an empty stock: the battle first, then the shop.
    QOM_PropShop* openShop() {
        scene()->setPauseState(true);
        QOM_PropShop* shop = QOM_PropShop::create();
        hud()->addChild(shop, 999999);
        // The goods are tapped where they are drawn, so the growth has to be over before the first
        // press.
        fixture.stepSeconds(0.7);  // grown in
        return shop;
    }
    QOM_PropShop* shopOnHud() const { return fixture.findByType<QOM_PropShop>(hud()); }
    static engine::Node* panel(QOM_PropShop* shop) { return shop->getChildByTag(QOM_PropShop::kTagPanel); }
    // The tag must belong to a direct child of the panel. The tap goes through the touch input, so
    // a shop that refuses taps is really put to the test.
    void press(QOM_PropShop* shop, int tag) { tapNode(panel(shop)->getChildByTag(tag)); }
    // The tip is a child of the shop itself, beside the panel. The part of the name searched for
    // is common to both tip pictures, so this answers for either currency.
    static bool tipShowing(QOM_PropShop* shop) {
        for (engine::Node* child : shop->getChildren()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->getTexture() &&
                sprite->getTexture()->getName().find("xinx_tanchu") != std::string::npos)
                return true;
        }
        return false;
    }
    // Writes the stores only. Called while the shop is open, it changes the money behind the
    // shop's back, as the test of the tip needs.
    static void setBalances(int coins, int diamonds) {
        prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, coins);
        prefs()->setIntegerForKey(SavedKeys::Game_ZuanShiNum, diamonds);
    }
    // Magnets are read as text through the other store, not as an integer preference like the
    // rest. Text that holds no number counts as 0.
    static int magnetsStored() { return std::atoi(readStore(SavedKeys::Game_CiTieNum).c_str()); }
};

TEST_F(PropShopTest, EachGoodSellsAtExactlyItsPriceAndShowsTheTipOfTheMissingCurrencyBelowIt) {
    // These values are passed to press as tags, so they must stay equal to the tags of the shop's
    // buy buttons.
    enum Good { Ultimate = 1, Shield = 2, Magnet = 3 };
    // Each good is tried at its price and one below it. The refused cases are rich in the other
    // currency: 99999 coins do not help when 9 diamonds are one short, and the tip names diamonds.
    const struct {
        Good good;
        int coins, diamonds;
        bool sold;
        const char* tip;
    } cases[] = {
        {Ultimate, 0, 10, true, nullptr}, {Ultimate, 99999, 9, false, "MainUI/xinx_tanchu_05.png"},
        {Shield, 2000, 0, true, nullptr}, {Shield, 1999, 999, false, "MainUI/xinx_tanchu_04.png"},
        {Magnet, 2500, 0, true, nullptr}, {Magnet, 2499, 999, false, "MainUI/xinx_tanchu_04.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "good " << c.good << " coins " << c.coins << " diamonds " << c.diamonds);
        engine::Director::reset();
        setBalances(c.coins, c.diamonds);
        // Zeroed before the battle opens, so one sale leaves exactly 1 and a refusal 0. The first
        // ultimate's key is the right one because openBattle's default hero is 1.
        prefs()->setIntegerForKey(SavedKeys::Game_DaZhao1Num, 0);
        prefs()->setIntegerForKey(SavedKeys::Game_HuDunNum, 0);
        writeStore(SavedKeys::Game_CiTieNum, "0");
        ASSERT_NO_FATAL_FAILURE(openBattle());
        QOM_PropShop* shop = openShop();
        ASSERT_TRUE(shop->acceptsTaps);
        EXPECT_EQ(shop->coinLabel->getString(), std::to_string(c.coins));
        EXPECT_EQ(shop->diamondLabel->getString(), std::to_string(c.diamonds));

        engine::Recorder::instance().clear();
        press(shop, c.good);
        EXPECT_EQ(countOf("sound", kClick), 1);
        const int price = c.good == Ultimate ? 10 : c.good == Shield ? 2000 : 2500;
        // Only the currency of the good sold may move. A shield at 2000 coins leaves 0 coins and
        // the same diamonds; at 1999 coins and 999 diamonds both stay as they were.
        const int coinsAfter = c.sold && c.good != Ultimate ? c.coins - price : c.coins;
        const int diamondsAfter = c.sold && c.good == Ultimate ? c.diamonds - price : c.diamonds;
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum), coinsAfter);
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_ZuanShiNum), diamondsAfter);
        const int bought = c.sold ? 1 : 0;
        // The stocks of the two goods not pressed must stay at 0 as well.
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao1Num), c.good == Ultimate ? bought : 0);
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), c.good == Shield ? bought : 0);
        EXPECT_EQ(magnetsStored(), c.good == Magnet ? bought : 0);
        EXPECT_EQ(shop->coinLabel->getString(), std::to_string(coinsAfter));
        EXPECT_EQ(shop->diamondLabel->getString(), std::to_string(diamondsAfter));

        // The HUD holds the purchase at once, count and label.
        const int hudCount = c.good == Ultimate ? hud()->ultimateCount
                             : c.good == Shield ? hud()->shieldCount
                                                : hud()->magnetCount;
        engine::Label* hudLabel = c.good == Ultimate ? hud()->ultimateCountLabel
                                  : c.good == Shield ? hud()->shieldCountLabel
                                                     : hud()->magnetCountLabel;
        EXPECT_EQ(hudCount, bought);
        // A label may be absent, so its text is checked only where there is one; the count is
        // checked in every case.
        if (hudLabel) {
            EXPECT_EQ(hudLabel->getString(), std::to_string(bought));
        }

        // A sale leaves the shop open to the next tap at once, while a refusal shuts it in the
        // same frame that shows the tip.
        EXPECT_EQ(shop->acceptsTaps, c.sold);
        EXPECT_EQ(tipShowing(shop), !c.sold);
        if (c.tip) {
            engine::Sprite* tip = nullptr;
            // The panel may be a sprite too, so it is left out by pointer; what remains is the
            // tip.
            for (engine::Node* child : shop->getChildren())
                if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s != panel(shop)) tip = s;
            ASSERT_NE(tip, nullptr);
            EXPECT_EQ(tip->getTexture()->getName(), c.tip);
            // Banner adverts are on by default here, which puts the panel at a height of 355. The
            // tip stays at 400 all the same.
            EXPECT_EQ(tip->getPosition(), engine::Vec2(240, 400)) << "the tip does not follow the banner drop";
        }
    }
}

TEST_F(PropShopTest, RepeatedPurchasesEachAddOneWhileTheMoneyLasts) {
    // Enough for two of each with a rest too small for a third: 4500 - 2 * 2000 = 500 coins and 25
    // - 2 * 10 = 5 diamonds.
    setBalances(4500, 25);
    prefs()->setIntegerForKey(SavedKeys::Game_HuDunNum, 0);
    prefs()->setIntegerForKey(SavedKeys::Game_DaZhao1Num, 0);
    ASSERT_NO_FATAL_FAILURE(openBattle());
    QOM_PropShop* shop = openShop();
    // Pressed one after the other with no wait between, so a sale must not block the next tap.
    press(shop, QOM_PropShop::kTagBuyShield);
    press(shop, QOM_PropShop::kTagBuyShield);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), 2);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum), 500);
    for (int i = 0; i < 2; ++i) press(shop, QOM_PropShop::kTagBuyUltimate);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_DaZhao1Num), 2);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_ZuanShiNum), 5);
    EXPECT_EQ(shop->shieldsLabel->getString(), "2");
    EXPECT_EQ(shop->ultimatesLabel->getString(), "2");
    EXPECT_EQ(hud()->shieldCount, 2);
    EXPECT_EQ(hud()->ultimateCount, 2);
    EXPECT_TRUE(shop->acceptsTaps);
}

TEST_F(PropShopTest, TheTipBlocksEveryTapForOnePointOneFiveSeconds) {
    setBalances(0, 0);
    prefs()->setIntegerForKey(SavedKeys::Game_HuDunNum, 0);
    ASSERT_NO_FATAL_FAILURE(openBattle());
    QOM_PropShop* shop = openShop();
    press(shop, QOM_PropShop::kTagBuyShield);
    ASSERT_FALSE(shop->acceptsTaps);
    // Taken after press has already run one frame, so the counts from here are one short of the
    // tip's full length.
    const long tipped = engine::Director::currentFrame();
    // The money arrives; taps still only click until the tip has gone,
    // the close button included.
    setBalances(10000, 0);
    engine::Recorder::instance().clear();
    // The wait stops a little before the block ends at 68, leaving room for the frames that the
    // two presses below use up themselves.
    fixture.stepUntil([&] { return engine::Director::currentFrame() - tipped >= 64; }, 100);  // 1.07 s
    press(shop, QOM_PropShop::kTagBuyShield);
    press(shop, QOM_PropShop::kTagClose);
    EXPECT_EQ(countOf("sound", kClick), 2);
    // There is money for five shields by now, so only the block can have kept the stock at 0.
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), 0);
    EXPECT_FALSE(shop->acceptsTaps);

    ASSERT_TRUE(fixture.stepUntil([shop] { return shop->acceptsTaps; }, 10));
    // 1.15 s is 69 frames at 60 a second; one had passed before the count began, which leaves 68.
    EXPECT_EQ(engine::Director::currentFrame() - tipped, 68) << "69 frames: 0.15 + 0.2 + 0.8 s";
    // Long enough for a close to finish, so a close that was merely put off until the tip had gone
    // would show here.
    fixture.stepSeconds(0.3);
    EXPECT_EQ(shopOnHud(), shop) << "the close was refused";
    EXPECT_FALSE(tipShowing(shop));
    press(shop, QOM_PropShop::kTagBuyShield);
    // One shield and 10000 - 2000 = 8000 coins: the press made during the block was dropped, not
    // kept for later.
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum), 1);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum), 8000);
}

TEST_F(PropShopTest, ACreditTheHostGrantsWhileTheShopIsOpenIsKept) {
    setBalances(2000, 10);
    prefs()->setIntegerForKey(SavedKeys::Game_HuDunNum, 0);
    ASSERT_NO_FATAL_FAILURE(openBattle());
    QOM_PropShop* shop = openShop();
    // The host's activity reward: 5000 coins and 3 diamonds, handed to the
    // engine thread.
    JniTestHelper::getActivity(0, 5000);
    // The first argument picks the currency, 0 for coins and 1 for diamonds. The credits reach the
    // store only when the engine thread runs, hence the step before they are checked.
    JniTestHelper::getActivity(1, 3);
    fixture.step();
    ASSERT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum), 7000);
    press(shop, QOM_PropShop::kTagBuyShield);
    press(shop, QOM_PropShop::kTagBuyUltimate);
    // The shop has to work from the stored balance at the time of the press: 2000 + 5000 - 2000 =
    // 5000. Working from the 2000 it opened with would write 0 and lose the credit. For diamonds
    // it is 10 + 3 - 10 = 3.
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum), 5000);
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_ZuanShiNum), 3);
    EXPECT_EQ(shop->coinLabel->getString(), "5000");
    EXPECT_EQ(shop->diamondLabel->getString(), "3");
}

TEST_F(PropShopTest, TheUltimateOnSaleIsOfTheHerosKind) {
    // Six heroes share three kinds, repeating in threes: hero 5 has the same kind as hero 2, so
    // both use the second key.
    const struct {
        int hero;
        const char* key;
        int kind;
    } cases[] = {{1, SavedKeys::Game_DaZhao1Num, 1}, {4, SavedKeys::Game_DaZhao1Num, 1},
                 {2, SavedKeys::Game_DaZhao2Num, 2}, {5, SavedKeys::Game_DaZhao2Num, 2},
                 {3, SavedKeys::Game_DaZhao3Num, 3}, {6, SavedKeys::Game_DaZhao3Num, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hero);
        engine::Director::reset();
        setBalances(0, 10);
        // All three stocks start at 4, so a purchase booked under the wrong key shows up as a 5
        // where a 4 should be.
        for (const char* key : {SavedKeys::Game_DaZhao1Num, SavedKeys::Game_DaZhao2Num, SavedKeys::Game_DaZhao3Num})
            prefs()->setIntegerForKey(key, 4);
        ASSERT_NO_FATAL_FAILURE(openBattle({1, c.hero, 1}));
        QOM_PropShop* shop = openShop();
        // Icon and name are found by their texture names among the panel's direct children, since
        // neither is looked up by a tag here.
        std::vector<std::string> pictures;
        for (engine::Node* child : panel(shop)->getChildren())
            if (auto* s = dynamic_cast<engine::Sprite*>(child); s && s->getTexture())
                pictures.push_back(s->getTexture()->getName());
        const std::string icon = "propShop_icon_daZhao" + std::to_string(c.kind) + ".png";
        const std::string name = "propShop_name_daZhao" + std::to_string(c.kind) + ".png";
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), icon), pictures.end());
        EXPECT_NE(std::find(pictures.begin(), pictures.end(), name), pictures.end());
        EXPECT_EQ(shop->ultimatesLabel->getString(), "4");
        // The 10 diamonds set above pay for exactly one.
        press(shop, QOM_PropShop::kTagBuyUltimate);
        EXPECT_EQ(prefs()->getIntegerForKey(c.key), 5);
        for (const char* key : {SavedKeys::Game_DaZhao1Num, SavedKeys::Game_DaZhao2Num, SavedKeys::Game_DaZhao3Num})
            if (std::string(key) != c.key) {
                EXPECT_EQ(prefs()->getIntegerForKey(key), 4) << key;
            }
    }
}

TEST_F(PropShopTest, ThePanelSitsLowerWithBannerAdverts) {
    for (bool banner : {true, false}) {
        SCOPED_TRACE(banner);
        engine::Director::reset();
        // Set before the battle and the shop are made, so the shop finds it when it is built.
        // SetUp turns it on again for the next test.
        Global::getInstance()->bannerAdsEnabled = banner;
        ASSERT_NO_FATAL_FAILURE(openBattle());
        QOM_PropShop* shop = openShop();
        // The banner moves the panel down by 75, from 430 to 355.
        EXPECT_EQ(panel(shop)->getPosition(), banner ? engine::Vec2(240, 355) : engine::Vec2(240, 430));
        EXPECT_EQ(panel(shop)->getScale(), 1.0f);
    }
}

TEST_F(PropShopTest, ClosingResumesTheBattleAndClearsTheHerosTouch) {
    ASSERT_NO_FATAL_FAILURE(openBattle());
    QOM_PropShop* shop = openShop();
    ASSERT_TRUE(battlePaused());
    // Stands for a finger that was on the hero when the shop came up. It is set by hand so that
    // the check after the close can see it cleared.
    hero()->touchActive = true;
    press(shop, QOM_PropShop::kTagClose);
    EXPECT_EQ(shopOnHud(), shop) << "it shrinks first";
    fixture.stepSeconds(0.3);
    EXPECT_EQ(shopOnHud(), nullptr);
    EXPECT_FALSE(hero()->touchActive);
    // Asked last because battlePaused runs a frame of its own; the battle counts as resumed once
    // its probe has counted that frame.
    EXPECT_FALSE(battlePaused());
}

}  // namespace
