// The free coin gift: 10 + rand() % 10 coins paid when its coin lands (or when
// its screen is left before), the screen's other buttons held during the
// flight, ten gifts and then the 10:00 countdown, the tap while the tenth
// coin flies, and the display of gifts left and of the countdown.
#include <gtest/gtest.h>

#include <cstdlib>

#include "BattleFixture.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "menus/levelflow/FreeCoinGift.h"
#include "storage/UserDefault.h"

namespace {

// Reads the store rather than the gift, so a payment can still be checked after the gift's screen
// has gone.
int coins() {
    return engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_JinBiNum);
}

class CoinGiftTest : public ::testing::Test {
protected:
    void SetUp() override {
        battletest::resetGlobal();
        global = Global::getInstance();
        engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 0);
        fixture.runScene(makeScreen());
        fixture.step();
    }
    void TearDown() override {
        battletest::resetGlobal();
        engine::AutoreleasePool::instance().drain();
    }
    // The scene tree holds the gift, and the member pointer only refers to it, so it must not be
    // used once the scene is replaced. The gift writes its busy state through the pointer to the
    // fixture's popupOpen.
    engine::Scene* makeScreen() {
        engine::Scene* scene = engine::Scene::create();
        engine::Layer* screen = engine::Layer::create();
        scene->addChild(screen);
        gift = FreeCoinGift::create();
        gift->popupOpen = &popupOpen;
        screen->addChild(gift, 9);
        return scene;
    }

    engine::test::Fixture fixture;
    Global* global = nullptr;
    FreeCoinGift* gift = nullptr;
    bool popupOpen = false;
};

TEST_F(CoinGiftTest, AGiftPaysTenPlusARandomDigitWhenItsCoinLands) {
    EXPECT_TRUE(gift->giftsLeftLabel->isVisible());
    EXPECT_FALSE(gift->giftMinutesLabel->isVisible());
    EXPECT_EQ(gift->giftsLeftLabel->getString(), "10");

    // Seeding twice with 77 lets the test draw the gift's number in advance. This holds only while
    // the gift makes the first rand() call after the second seeding.
    std::srand(77);
    const int expected = 10 + std::rand() % 10;
    std::srand(77);
    gift->onGiftTapped();
    EXPECT_TRUE(popupOpen) << "the screen's other buttons wait for the coin";
    // The two waits bracket the landing: nothing is paid at 0.8 seconds, and everything is paid by
    // 0.95.
    fixture.stepSeconds(0.8);
    EXPECT_EQ(coins(), 0) << "paid only when the coin lands";
    fixture.stepSeconds(0.15);
    EXPECT_EQ(coins(), expected);
    EXPECT_FALSE(popupOpen);
    // Called by hand to refresh the labels, which then show 10 - 1 = 9.
    gift->_initShuju();
    EXPECT_EQ(gift->giftsLeftLabel->getString(), "9");
}

TEST_F(CoinGiftTest, TheTenthGiftStartsTheCountdownWhichShowsWithLeadingZerosAndHoldsTheGift) {
    // The taps come three frames apart, so later gifts start while earlier coins still fly. The
    // first tap sets popupOpen, yet all ten count: the flag holds the screen's other buttons, not
    // the gift.
    for (int i = 0; i < 10; ++i) {
        gift->onGiftTapped();
        fixture.step(3);
    }
    EXPECT_EQ(global->coinGiftCount, 10);
    EXPECT_TRUE(FreeCoinGift::giftReady()) << "the countdown waits for the tenth coin";
    fixture.stepSeconds(1);
    // Ten gifts of 10 to 19 coins each give 100 to 190.
    EXPECT_GE(coins(), 100);
    EXPECT_LE(coins(), 190);
    EXPECT_EQ(global->coinGiftMinutes, 10);
    EXPECT_EQ(global->coinGiftSeconds, 0);
    EXPECT_EQ(global->coinGiftCount, 0);

    // Both values are below ten, so each label needs its leading zero.
    global->coinGiftMinutes = 9;
    global->coinGiftSeconds = 5;
    gift->_initShuju();
    EXPECT_FALSE(gift->giftsLeftLabel->isVisible());
    EXPECT_TRUE(gift->giftColon->isVisible());
    EXPECT_EQ(gift->giftMinutesLabel->getString(), "09");
    EXPECT_EQ(gift->giftSecondsLabel->getString(), "05");
    const int paid = coins();
    gift->onGiftTapped();
    fixture.stepSeconds(1);
    EXPECT_EQ(coins(), paid) << "nothing during the countdown";
    EXPECT_FALSE(popupOpen);
}

TEST_F(CoinGiftTest, ATapWhileTheTenthCoinFliesStartsTheCountdownAndGivesNothing) {
    // With nine gifts already counted, the next tap is the tenth.
    global->coinGiftCount = 9;
    gift->onGiftTapped();
    fixture.step(5);
    gift->onGiftTapped();
    // Checked before another step: the second tap itself starts the countdown, without waiting for
    // the landing. The same values are checked again after the coin lands, which must not start or
    // count anything more.
    EXPECT_EQ(global->coinGiftMinutes, 10);
    EXPECT_EQ(global->coinGiftCount, 0);
    fixture.stepSeconds(1);
    EXPECT_GE(coins(), 10) << "the tenth coin still pays";
    EXPECT_LE(coins(), 19);
    EXPECT_EQ(global->coinGiftMinutes, 10);
    EXPECT_EQ(global->coinGiftCount, 0);
}

TEST_F(CoinGiftTest, LeavingTheScreenDuringTheFlightStillPaysAndCountsTheTenthGift) {
    global->coinGiftCount = 9;
    gift->onGiftTapped();
    fixture.step(10);
    // Replaces the screen ten frames into the flight, before the coin can land. From here on only
    // the store and the global state are read.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    fixture.step(2);
    EXPECT_GE(coins(), 10);
    EXPECT_LE(coins(), 19);
    EXPECT_EQ(global->coinGiftMinutes, 10) << "the countdown starts, no '0 left' on the next visit";
    EXPECT_EQ(global->coinGiftCount, 0);
    fixture.stepSeconds(1);
    // The extra second outlasts a whole flight. A second payment would bring the balance to at
    // least 20.
    EXPECT_LE(coins(), 19) << "paid once";
}

}  // namespace
