// The stamina the boot adds for the time the game was closed, from the
// stamina clock's saved countdown and the stamp of its last tick, with a set
// local clock; and the toy-notice day check that ends the boot loading.
#include "LoadingTestSupport.h"
#include "PX_uiLayer/SavedKeys.h"

namespace {

using loadingtest::LoadingTest;

// Plain calendar fields in the order Clock::setLocal takes them. An empty initializer sets them
// all to zero, which the case without a stamp relies on, since its stamp is never written.
struct Time {
    int year, month, day, hour, minute, second;
};

// One row of the catch-up table: the saved state, the clock at boot, and the stamina and countdown
// expected afterwards. Rows are brace-initialized by position, so a field that is added or moved
// must be changed in each row too.
struct CatchUpCase {
    const char* name;
    int stamina;
    int countdownMinutes, countdownSeconds;
    bool stamped;
    Time stamp;
    Time now;
    int expectedStamina;
    int expectedMinutes, expectedSeconds;
};

class OfflineStaminaTest : public LoadingTest {
protected:
    // Puts a case's saved state in the store, overwriting what the case before it left there. It
    // returns void because the fatal ASSERT macros need that, and such a failure leaves only this
    // function, so the caller wraps the call to stop as well.
    void store(const CatchUpCase& c) {
        write(SavedKeys::GameTiLi, std::to_string(c.stamina));
        write(SavedKeys::TiliFenNum, std::to_string(c.countdownMinutes));
        write(SavedKeys::TiliMiaoNum, std::to_string(c.countdownSeconds));
        const char* keys[] = {SavedKeys::TiLi_Nian, SavedKeys::TiLi_Yue, SavedKeys::TiLi_Ri,
                              SavedKeys::TiLi_Shi,  SavedKeys::TiLi_Fen, SavedKeys::TiLi_Miao};
        const int values[] = {c.stamp.year, c.stamp.month, c.stamp.day, c.stamp.hour, c.stamp.minute, c.stamp.second};
        // Earlier cases have written all six stamp rows, so a case without a stamp must delete
        // them; skipping the writes would leave the last stamp in force. The escape makes the
        // underscore literal. As a wildcard, and where LIKE ignores case as in SQLite, it would
        // also match keys spelled like TiliFenNum and delete the countdown.
        if (!c.stamped) {
            ASSERT_NO_FATAL_FAILURE(execRaw("delete from toskData where key like 'TiLi\\_%' escape '\\'"));
            return;
        }
        for (int i = 0; i < 6; ++i) write(keys[i], std::to_string(values[i]));
    }
};

TEST_F(OfflineStaminaTest, AddsWhatTheClosedTimeEarnedOnTheSameDayOnly) {
    // In the same hour the whole minutes between the minute fields count: 10:03 to 10:15 is 12, so
    // 12 / 5 adds 2 points to 110, and a countdown of 3 minutes stops at 0 while its 40 seconds
    // stay. Within one minute the seconds run down instead, 40 - 30 = 10. From 7:58 to 8:20 is 22
    // minutes, so 4 points; 9:00 to 13:30 would earn 54 points, but stamina stops at 120.
    const CatchUpCase cases[] = {
        // Same hour: every five whole minutes is a point; the countdown runs down.
        {"twelve minutes", 110, 3, 40, true, {2026, 3, 14, 10, 3, 20}, {2026, 3, 14, 10, 15, 5}, 112, 0, 40},
        {"two minutes", 110, 3, 40, true, {2026, 3, 14, 10, 7, 0}, {2026, 3, 14, 10, 9, 0}, 110, 1, 40},
        {"five minutes exactly", 110, 4, 0, true, {2026, 3, 14, 10, 0, 0}, {2026, 3, 14, 10, 5, 0}, 111, 0, 0},
        {"same minute", 110, 3, 40, true, {2026, 3, 14, 10, 7, 10}, {2026, 3, 14, 10, 7, 40}, 110, 3, 10},
        {"capped in the hour", 119, 2, 0, true, {2026, 3, 14, 10, 0, 0}, {2026, 3, 14, 10, 30, 0}, 120, 0, 0},
        // Later hours: the countdown stays as loaded.
        {"next hour", 110, 2, 30, true, {2026, 3, 14, 7, 58, 0}, {2026, 3, 14, 8, 20, 0}, 114, 2, 30},
        {"four hours", 100, 4, 10, true, {2026, 3, 14, 9, 0, 0}, {2026, 3, 14, 13, 30, 0}, 120, 4, 10},
        // Nothing across midnight, for a clock set back, or without a stamp.
        {"across midnight", 110, 1, 15, true, {2026, 3, 13, 23, 50, 0}, {2026, 3, 14, 0, 10, 0}, 110, 1, 15},
        {"same day of another month", 110, 1, 15, true, {2026, 2, 14, 10, 0, 0}, {2026, 3, 14, 11, 0, 0}, 110, 1, 15},
        {"earlier hour", 110, 1, 15, true, {2026, 3, 14, 11, 0, 0}, {2026, 3, 14, 10, 30, 0}, 110, 1, 15},
        {"no stamp", 110, 1, 15, false, {}, {2026, 3, 14, 10, 30, 0}, 110, 1, 15},
    };
    // The screen is created but not run, and no frame is stepped, so the direct call below is the
    // only catch-up each case gets.
    LoadingScene* loader = LoadingScene::create();
    ASSERT_NE(loader, nullptr);
    for (const CatchUpCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(store(c));
        engine::Clock::setLocal(c.now.year, c.now.month, c.now.day, c.now.hour, c.now.minute, c.now.second);
        // No case expects 9 minutes, so a countdown left untouched would show. This proves that
        // the saved countdown is loaded even when no stamina is earned, as in the midnight and
        // no-stamp cases.
        Global::getInstance()->staminaMinutes = 9;
        Global::getInstance()->staminaSeconds = 9;
        loader->applyOfflineStamina();
        EXPECT_EQ(read(SavedKeys::GameTiLi), std::to_string(c.expectedStamina));
        EXPECT_EQ(Global::getInstance()->staminaMinutes, c.expectedMinutes);
        EXPECT_EQ(Global::getInstance()->staminaSeconds, c.expectedSeconds);
    }
}

// From 9:00 to 13:30 would earn points if stamina were below 120. The countdown in memory, 4:44,
// differs on purpose from the saved 3:40, so finding 4:44 afterwards shows that the saved one was
// not read.
TEST_F(OfflineStaminaTest, FullStaminaSkipsTheCatchUpAndLeavesTheCountdownUnloaded) {
    write(SavedKeys::GameTiLi, "120");
    write(SavedKeys::TiliFenNum, "3");
    write(SavedKeys::TiliMiaoNum, "40");
    const char* keys[] = {SavedKeys::TiLi_Nian, SavedKeys::TiLi_Yue, SavedKeys::TiLi_Ri,
                          SavedKeys::TiLi_Shi,  SavedKeys::TiLi_Fen, SavedKeys::TiLi_Miao};
    const char* values[] = {"2026", "3", "14", "9", "0", "0"};
    for (int i = 0; i < 6; ++i) write(keys[i], values[i]);
    engine::Clock::setLocal(2026, 3, 14, 13, 30, 0);
    Global::getInstance()->staminaMinutes = 4;
    Global::getInstance()->staminaSeconds = 44;

    LoadingScene* loader = LoadingScene::create();
    ASSERT_NE(loader, nullptr);
    loader->applyOfflineStamina();
    EXPECT_EQ(read(SavedKeys::GameTiLi), "120");
    EXPECT_EQ(Global::getInstance()->staminaMinutes, 4);
    EXPECT_EQ(Global::getInstance()->staminaSeconds, 44);
}

class ToyNoticeDayTest : public LoadingTest {};

// Only the day of the month is compared. With 5 saved and today the 12th, the saved day stays 5,
// diertian becomes 1 and WanJuLingMei goes back to 0. With 28 saved and today the 3rd, the saved
// day moves to 3 and both flags stay as they were. An absent day is set to today.
TEST_F(ToyNoticeDayTest, ALaterDayOfTheMonthRaisesTheNoticeAgain) {
    struct Case {
        const char* name;
        int noticeDay;  // -1: absent
        int secondDay, shown;
        int today;
        int expectedNoticeDay, expectedSecondDay, expectedShown;
    };
    const Case cases[] = {
        {"first boot", -1, 0, 0, 12, 12, 0, 0},
        {"a later day", 5, 0, 1, 12, 5, 1, 0},
        {"early in the next month", 28, 0, 1, 3, 3, 0, 1},
        {"the same day", 12, 0, 1, 12, 12, 0, 1},
        {"a later day again", 5, 1, 1, 20, 5, 1, 0},
    };
    LoadingScene* loader = LoadingScene::create();
    ASSERT_NE(loader, nullptr);
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All three keys are set anew for each case, because the preferences outlast a loop pass
        // and the call under test changes them.
        if (c.noticeDay < 0)
            preferences->deleteValueForKey("WanJu_Ri");
        else
            preferences->setIntegerForKey("WanJu_Ri", c.noticeDay);
        preferences->setIntegerForKey("diertian", c.secondDay);
        preferences->setIntegerForKey("WanJuLingMei", c.shown);
        engine::Clock::setLocal(2026, 4, c.today, 9, 0, 0);
        loader->checkToyNoticeDay();
        // The default of -1 can't equal an expected value, so a missing key fails here instead of
        // passing as zero.
        EXPECT_EQ(preferences->getIntegerForKey("WanJu_Ri", -1), c.expectedNoticeDay);
        EXPECT_EQ(preferences->getIntegerForKey("diertian", -1), c.expectedSecondDay);
        EXPECT_EQ(preferences->getIntegerForKey("WanJuLingMei", -1), c.expectedShown);
    }
}

}  // namespace
