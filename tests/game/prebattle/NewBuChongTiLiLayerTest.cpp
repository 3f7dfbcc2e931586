// The stamina refill: 6 stamina for 600 coins (never above 120), a full 120
// for 50 diamonds, a click and nothing else when the player cannot pay or
// stamina is full, closing on a refill or on close, and the buttons still
// acting during the close.
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "menus/levelflow/NewBuChongTiLiLayer.h"
#include "scene/Sprite.h"
#include "storage/UserDefault.h"

namespace {

using battletest::readStore;
using battletest::writeStore;

// The buttons on the screen once the panel has grown.
const engine::Vec2 kClose(410, 575);
const engine::Vec2 kCoins(157, 291);
const engine::Vec2 kDiamonds(324, 291);

// The popup opens over a bare layer, and results are read back from storage instead of from the
// popup: stamina as text through the store helpers, coins and diamonds as integers in UserDefault.
class NewBuChongTiLiLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        battletest::resetGlobal();
        engine::Scene* scene = engine::Scene::create();
        screen = engine::Layer::create();
        scene->addChild(screen);
        fixture.runScene(scene);
    }
    void TearDown() override {
        battletest::resetGlobal();
        engine::AutoreleasePool::instance().drain();
    }
    // The balances are written before the popup is created, so it starts from them. The 0.7
    // seconds let the panel finish growing; the button positions above hold from then on.
    NewBuChongTiLiLayer* open(int stamina, int coins, int diamonds) {
        writeStore(SavedKeys::GameTiLi, std::to_string(stamina));
        prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, coins);
        prefs()->setIntegerForKey(SavedKeys::Game_ZuanShiNum, diamonds);
        NewBuChongTiLiLayer* popup = NewBuChongTiLiLayer::create();
        screen->addChild(popup, 99999);
        fixture.stepSeconds(0.7);
        return popup;
    }
    bool isOpen() const { return fixture.findByType<NewBuChongTiLiLayer>() != nullptr; }
    int stamina() const { return std::stoi(readStore(SavedKeys::GameTiLi)); }
    // The default of -1 keeps a missing key from passing as an expected balance of 0.
    static int coins() { return prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum, -1); }
    static int diamonds() { return prefs()->getIntegerForKey(SavedKeys::Game_ZuanShiNum, -1); }
    static engine::UserDefault* prefs() { return engine::UserDefault::getInstance(); }

    engine::test::Fixture fixture;
    engine::Layer* screen = nullptr;
};

TEST_F(NewBuChongTiLiLayerTest, EachRefillChargesItsPriceAndClosesOnlyWhenItGoesThrough) {
    struct Case {
        int stamina, coins, diamonds;
        engine::Vec2 button;
        int staminaAfter, coinsAfter, diamondsAfter;
        bool closes;
    };
    // Each row gives the balances before, the button tapped, the balances after and whether the
    // popup leaves. In the second row 40 + 6 gives 46 stamina and 1000 - 600 leaves 400 coins. The
    // diamond refill costs its full 50 even when one point is missing, as from 119.
    const Case cases[] = {
        {117, 600, 0, kCoins, 120, 0, 0, true},  // capped: not 123
        {40, 1000, 7, kCoins, 46, 400, 7, true},
        {119, 599, 50, kCoins, 119, 599, 50, false},  // one coin short: a click only
        {0, 0, 50, kDiamonds, 120, 0, 0, true},
        {119, 599, 50, kDiamonds, 120, 599, 0, true},
        {30, 5000, 49, kDiamonds, 30, 5000, 49, false},
        {120, 600, 50, kCoins, 120, 600, 50, false},  // full: neither buys
        {120, 600, 50, kDiamonds, 120, 600, 50, false},
        {55, 600, 50, kClose, 55, 600, 50, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stamina " << c.stamina << " coins " << c.coins << " diamonds " << c.diamonds
                                        << " tap " << c.button.x);
        NewBuChongTiLiLayer* popup = open(c.stamina, c.coins, c.diamonds);
        EXPECT_EQ(Global::getInstance()->newBuChongTiLiLayer, popup);
        fixture.tap(c.button);
        // The balances are read before the closing time is stepped, so the purchase has to be
        // complete at the tap and not at the end of the animation.
        EXPECT_EQ(stamina(), c.staminaAfter);
        EXPECT_EQ(coins(), c.coinsAfter);
        EXPECT_EQ(diamonds(), c.diamondsAfter);
        fixture.stepSeconds(0.2);
        EXPECT_EQ(isOpen(), !c.closes);
        // A refused tap leaves the popup on the screen. It is removed here so that the next case
        // does not open a second one over it, and so that the slot check below covers both ways of
        // leaving.
        if (isOpen()) {
            popup->removeFromParent(true);
            fixture.step();
        }
        EXPECT_EQ(Global::getInstance()->newBuChongTiLiLayer, nullptr);
        EXPECT_EQ(Global::getInstance()->getToskBatchDepth(), 0);
    }
}

// A refused purchase must not lock the other button. The coins are one short at 599, and the
// diamonds then lift 119 to 120.
TEST_F(NewBuChongTiLiLayerTest, AfterACoinShortTapTheDiamondsStillWork) {
    open(119, 599, 50);
    fixture.tap(kCoins);
    fixture.stepSeconds(0.5);
    ASSERT_TRUE(isOpen());
    fixture.tap(kDiamonds);
    EXPECT_EQ(stamina(), 120);
    EXPECT_EQ(diamonds(), 0);
    EXPECT_EQ(coins(), 599);
}

TEST_F(NewBuChongTiLiLayerTest, ButtonsStillActWhileThePopupClosesAndEachChargeDelivers) {
    open(100, 1300, 0);
    fixture.tap(kCoins);
    // Two frames after the first purchase the popup is still closing. The second tap buys again:
    // 100 + 6 + 6 = 112 stamina, and 1300 - 2 * 600 = 100 coins.
    fixture.step(2);
    ASSERT_TRUE(isOpen());
    fixture.tap(kCoins);
    EXPECT_EQ(stamina(), 112);
    EXPECT_EQ(coins(), 100);
    fixture.stepSeconds(0.3);
    EXPECT_FALSE(isOpen());
}

TEST_F(NewBuChongTiLiLayerTest, OpensOverItsScreenAndTakesEveryTouch) {
    int below = 0;
    engine::EventListenerTouchOneByOne* listener = engine::EventListenerTouchOneByOne::create();
    // The listener belongs to the layer under the popup and counts what reaches it. The count has
    // to stay at 0 for taps both inside the popup's layer and far from its panel.
    listener->onTouchBegan = [&below](engine::Touch*, engine::Event*) {
        ++below;
        return true;
    };
    engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, screen);
    NewBuChongTiLiLayer* popup = open(50, 0, 0);
    EXPECT_EQ(popup->panelArmature->getArmatureName(), "yxz_bcdc");
    EXPECT_EQ(popup->panelArmature->getPosition(), engine::Vec2(238, 424));
    EXPECT_FLOAT_EQ(popup->panelArmature->getScale(), 1.0f);
    EXPECT_TRUE(popup->inputEnabled);
    fixture.tap(engine::Vec2(30, 30));
    fixture.tap(engine::Vec2(450, 780));
    EXPECT_EQ(below, 0);
    EXPECT_TRUE(isOpen()) << "taps outside the panel do nothing";
    EXPECT_EQ(stamina(), 50);
    // The banner frame with banners on (their start value).
    bool frame = false;
    // The frame has no field to read here, so it is recognised by its place and its z order among
    // the popup's direct children.
    for (engine::Node* child : popup->getChildren()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->getPosition() == engine::Vec2(240, 762) && sprite->getLocalZOrder() == 2) frame = true;
    }
    EXPECT_TRUE(frame);
}

}  // namespace

TEST_F(NewBuChongTiLiLayerTest, EachRefillReportsItsSpendAndARefusedOneReportsNothing) {
    // Earlier records are dropped so that the list at the end holds this test's spends alone.
    engine::Recorder::instance().clear();
    open(40, 1000, 60);
    fixture.tap(kCoins);
    fixture.stepSeconds(0.3);
    open(40, 1000, 60);
    fixture.tap(kDiamonds);
    fixture.stepSeconds(0.3);
    // One coin and one diamond short, so neither tap may add an event. The final comparison also
    // fixes the order, coins before diamonds.
    open(40, 599, 49);
    fixture.tap(kCoins);
    fixture.tap(kDiamonds);
    EXPECT_EQ(battletest::eventDetails(fixture, "spend"), (std::vector<std::string>{"coins 600", "diamonds 50"}));
}
