// The one-second menu tick: the coin-gift countdown, the stamina countdown
// with its grant (one point per 301 ticks, never above full), and what each
// tick saves for the boot's catch-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "StoreHelpers.h"
#include "menus/title/DaoJiShiPackLayer.h"

namespace {

class StaminaTimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetCountdowns();
        fixture.runScene();
    }
    void TearDown() override {
        resetCountdowns();
        engine::AutoreleasePool::instance().drain();
    }
    static void resetCountdowns() {
        Global* g = Global::getInstance();
        g->coinGiftMinutes = g->coinGiftSeconds = g->staminaMinutes = g->staminaSeconds = 0;
    }
    DaoJiShiPackLayer* addTick() {
        DaoJiShiPackLayer* tick = DaoJiShiPackLayer::create();
        fixture.runningScene()->addChild(tick);
        return tick;
    }
    engine::test::Fixture fixture;
};

TEST_F(StaminaTimerTest, OneTickOfTheStaminaCountdown) {
    struct Case {
        int stamina, minutes, seconds;
        int staminaAfter, minutesAfter, secondsAfter, savedMinutes, savedSeconds;
        bool clockWritten;
    };
    const Case cases[] = {
        // Last point to full: the countdown restarts but is saved as 0:00, and no clock is written.
        {119, 0, 0, 120, 5, 0, 0, 0, false},
        // At full the countdown keeps cycling, saved as 0:00.
        {120, 0, 0, 120, 5, 0, 0, 0, false},
        {120, 2, 10, 120, 2, 9, 0, 0, false},
        // Above full drops back to full at the grant.
        {125, 0, 0, 120, 5, 0, 0, 0, false},
        // Below full: borrow a minute, save the countdown and the time.
        {50, 1, 0, 50, 0, 59, 0, 59, true},
        {50, 0, 0, 51, 5, 0, 5, 0, true},
        {50, 3, 17, 50, 3, 16, 3, 16, true},
    };
    DaoJiShiPackLayer* tick = addTick();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.stamina) + " at " + std::to_string(c.minutes) + ":" + std::to_string(c.seconds));
        for (const char* key : {"TiLi_Nian", "TiLi_Yue", "TiLi_Ri", "TiLi_Shi", "TiLi_Fen", "TiLi_Miao"})
            storetest::setStore(key, 0);
        storetest::setStore("GameTiLi", c.stamina);
        Global* g = Global::getInstance();
        g->staminaMinutes = c.minutes;
        g->staminaSeconds = c.seconds;
        tick->_update(1.0f);
        EXPECT_EQ(storetest::storeInt("GameTiLi"), c.staminaAfter);
        EXPECT_EQ(g->staminaMinutes, c.minutesAfter);
        EXPECT_EQ(g->staminaSeconds, c.secondsAfter);
        EXPECT_EQ(storetest::storeInt("TiliFenNum"), c.savedMinutes);
        EXPECT_EQ(storetest::storeInt("TiliMiaoNum"), c.savedSeconds);
        if (c.clockWritten) {
            // The fixture's local clock: 2026-03-14 12:00:00.
            EXPECT_EQ(storetest::storeInt("TiLi_Nian"), 2026);
            EXPECT_EQ(storetest::storeInt("TiLi_Yue"), 3);
            EXPECT_EQ(storetest::storeInt("TiLi_Ri"), 14);
            EXPECT_EQ(storetest::storeInt("TiLi_Shi"), 12);
        } else {
            EXPECT_EQ(storetest::storeInt("TiLi_Nian"), 0);
        }
    }
}

TEST_F(StaminaTimerTest, OneTickOfTheCoinGift) {
    struct Case {
        int minutes, seconds, minutesAfter, secondsAfter;
    };
    const Case cases[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 59}, {2, 30, 2, 29}};
    storetest::setStore("GameTiLi", 120);
    DaoJiShiPackLayer* tick = addTick();
    Global* g = Global::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + ":" + std::to_string(c.seconds));
        g->coinGiftMinutes = c.minutes;
        g->coinGiftSeconds = c.seconds;
        tick->_update(1.0f);
        EXPECT_EQ(g->coinGiftMinutes, c.minutesAfter);
        EXPECT_EQ(g->coinGiftSeconds, c.secondsAfter);
    }
    // Stopped at 0:00, it stays there.
    g->coinGiftMinutes = 0;
    g->coinGiftSeconds = 1;
    tick->_update(1.0f);
    tick->_update(1.0f);
    EXPECT_EQ(g->coinGiftMinutes, 0);
    EXPECT_EQ(g->coinGiftSeconds, 0);
}

TEST_F(StaminaTimerTest, TicksOnceASecondAndGrantsAPointEvery301Ticks) {
    storetest::setStore("GameTiLi", 50);
    Global* g = Global::getInstance();
    g->coinGiftMinutes = 0;
    g->coinGiftSeconds = 10;
    addTick();
    fixture.stepSeconds(3.0);
    EXPECT_EQ(g->coinGiftSeconds, 7) << "three seconds, three ticks";
    // The first tick found 0:00 and granted; 300 more bring it to 0:00 again.
    EXPECT_EQ(storetest::storeInt("GameTiLi"), 51);
    fixture.stepSeconds(298.0);
    EXPECT_EQ(g->staminaMinutes, 0);
    EXPECT_EQ(g->staminaSeconds, 0);
    EXPECT_EQ(storetest::storeInt("GameTiLi"), 51);
    fixture.stepSeconds(1.0);
    EXPECT_EQ(storetest::storeInt("GameTiLi"), 52);
    EXPECT_EQ(g->staminaMinutes, 5);
}

}  // namespace
