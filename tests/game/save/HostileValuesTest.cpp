// Edited and damaged stored numbers reach no arithmetic that can wrap: each
// hostile text in turn under the stamina point, the countdown and stamp the
// boot reads, a level's stars in the chapter sum, the shop's and the gift
// pack's adds, and the grant numbering. (The sanitizer build aborts on an
// overflow.)
#include <climits>
#include <string>
#include <vector>

#include "LoadingScene.h"
#include "PX_uiLayer/SaveGrant.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "SaveTestSupport.h"
#include "base/Clock.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/QOM_PropShop.h"
#include "menus/levelflow/XingJiDuiHuanLayer.h"
#include "menus/rewards/LiBaoJiHeLayer.h"
#include "menus/title/DaoJiShiPackLayer.h"

namespace {

using Vantor::QOM_PropShop;

// A text to store in place of a number, with a short name for the failure trace, which could not
// usefully show 100000 digits.
struct Hostile {
    const char* name;
    std::string text;
};

// Built once and shared by the tests. Most expected results pass the text through
// SavedKeys::storedInt as well, so what is tested is the handling of the number and not how the
// text is parsed.
const std::vector<Hostile>& hostileValues() {
    static const std::vector<Hostile> values = {
        {"int min", "-2147483648"},
        {"minus one", "-1"},
        {"int max", "2147483647"},
        {"text", "abc"},
        {"empty", ""},
        {"100k digits", std::string(100000, '9')},
    };
    return values;
}

engine::UserDefault* prefs() {
    // Fetched on each call, so that no pointer is held across a boot.
    return engine::UserDefault::getInstance();
}

long long saturated(long long value) {
    // The sum is made in long long and then held within int: 2147483647 + 1 becomes 2147483647
    // again, while -2147483648 + 1 stays as it is.
    return std::min<long long>(std::max<long long>(value, INT_MIN), INT_MAX);
}

class HostileValuesTest : public savetest::SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        // One folder serves all the texts of a test, so each pass must write again the values it
        // relies on.
        useFolder("hostile");
        prefs()->setBoolForKey(SavedKeys::InitProps, true);
        // A fixed time, on which the stamps and the expected credit of the catch-up test are
        // built.
        engine::Clock::setLocal(2026, 3, 14, 10, 30, 0);
    }
    int storedText(const char* key) { return SavedKeys::storedInt(battletest::readStore(key)); }
    void show(engine::Node* layer, float seconds) {
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        fixture.runScene(scene);
        fixture.stepSeconds(seconds);
    }
};

TEST_F(HostileValuesTest, TheStaminaPointKeepsStaminaWithinItsRange) {
    for (const Hostile& h : hostileValues()) {
        SCOPED_TRACE(h.name);
        battletest::writeStore(SavedKeys::GameTiLi, h.text);
        // With the countdown at zero, one update gives the point and starts the next period of 5
        // minutes.
        Global::getInstance()->staminaMinutes = 0;
        Global::getInstance()->staminaSeconds = 0;
        DaoJiShiPackLayer* clock = DaoJiShiPackLayer::create();
        clock->_update(1.0f);
        // The stored value is first brought into 0 to 120 and then gets its point: "-1" ends at 1,
        // and 2147483647 stays at 120.
        const int held = std::min(std::max(SavedKeys::storedInt(h.text), 0), 120);
        EXPECT_EQ(storedText(SavedKeys::GameTiLi), std::min(held + 1, 120));
        EXPECT_EQ(Global::getInstance()->staminaMinutes, 5);
    }
}

TEST_F(HostileValuesTest, TheBootsCatchUpRestartsABadCountdownAndCreditsNothingForABadStamp) {
    LoadingScene* loader = LoadingScene::create();
    ASSERT_NE(loader, nullptr);
    for (const Hostile& h : hostileValues()) {
        SCOPED_TRACE(h.name);
        // A countdown that is no countdown starts again from a full period.
        battletest::writeStore(SavedKeys::GameTiLi, "50");
        battletest::writeStore(SavedKeys::TiliFenNum, h.text);
        battletest::writeStore(SavedKeys::TiliMiaoNum, "0");
        battletest::writeStore(SavedKeys::TiLi_Nian, "2025");
        loader->applyOfflineStamina();
        const int minutes = SavedKeys::storedInt(h.text);
        // A period is 5 minutes long, so 0 to 5 can be left of it; -1 and 2147483647 cannot, and
        // the countdown restarts at 5.
        const bool valid = minutes >= 0 && minutes <= 5;
        EXPECT_EQ(Global::getInstance()->staminaMinutes, valid ? minutes : 5);
        EXPECT_EQ(Global::getInstance()->staminaSeconds, 0);

        // A stamp of today whose minute is no minute: nothing is credited.
        battletest::writeStore(SavedKeys::TiliFenNum, "3");
        // Matches the fixed clock down to the hour, so the minute alone decides how much time has
        // passed.
        const std::pair<const char*, const char*> stamp[] = {{SavedKeys::TiLi_Nian, "2026"},
                                                             {SavedKeys::TiLi_Yue, "3"},
                                                             {SavedKeys::TiLi_Ri, "14"},
                                                             {SavedKeys::TiLi_Shi, "10"},
                                                             {SavedKeys::TiLi_Miao, "0"}};
        for (const auto& [key, value] : stamp) battletest::writeStore(key, value);
        battletest::writeStore(SavedKeys::TiLi_Fen, h.text);
        loader->applyOfflineStamina();
        const int minute = SavedKeys::storedInt(h.text);
        // For minute 0, 30 minutes have passed and 50 + 30 / 5 is 56. The range is tested before
        // the subtraction, as 30 minus the smallest int would not fit an int. The 50 is not
        // written again for this half, so the first call must have left it alone too.
        const int expected = minute >= 0 && minute <= 59 ? 50 + (30 - minute) / 5 : 50;
        EXPECT_EQ(storedText(SavedKeys::GameTiLi), expected);
    }
}

TEST_F(HostileValuesTest, ALevelCountsZeroToThreeStarsInTheChapterSum) {
    for (const Hostile& h : hostileValues()) {
        SCOPED_TRACE(h.name);
        battletest::writeStore(SavedKeys::formatKey(SavedKeys::XingUnlock, 1), h.text);
        // Four levels with 3 stars give the 12 of the sum, so level 1 alone can move it:
        // 2147483647 counts as 3 and makes 15, and -1 counts as 0 and leaves 12.
        for (int level = 2; level <= 5; ++level)
            battletest::writeStore(SavedKeys::formatKey(SavedKeys::XingUnlock, level), "3");
        Game_ZhangJie = 1;
        XingJiDuiHuanLayer* popup = XingJiDuiHuanLayer::create();
        ASSERT_NE(popup, nullptr);
        show(popup, 0.7f);
        EXPECT_EQ(popup->chapterStars[0], std::min(std::max(SavedKeys::storedInt(h.text), 0), 3) + 12);
    }
}

TEST_F(HostileValuesTest, TheShopsAndTheGiftPacksAddsSaturate) {
    currentPlayerID = 1;
    for (const Hostile& h : hostileValues()) {
        SCOPED_TRACE(h.name);
        // A stock in the preferences and one in the key/value store.
        prefs()->setStringForKey(SavedKeys::Game_HuDunNum, h.text);
        // Read back through the preferences, which turn the text into a number in their own way.
        // The long long lets the expected sum pass the range of int before it is cut.
        const long long shields = prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum, 0);
        battletest::writeStore(SavedKeys::Game_CiTieNum, h.text);
        // Enough for both buys, which leave 4500, so no purchase is refused for want of coins.
        prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, 9000);
        show(QOM_PropShop::create(), 0.7f);
        QOM_PropShop* shop = fixture.findByType<QOM_PropShop>();
        engine::Node* panel = shop->getChildByTag(QOM_PropShop::kTagPanel);
        shop->buttonCallBack(panel->getChildByTag(QOM_PropShop::kTagBuyShield));
        shop->buttonCallBack(panel->getChildByTag(QOM_PropShop::kTagBuyMagnet));
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_HuDunNum, 0), saturated(shields + 1));
        EXPECT_EQ(storedText(SavedKeys::Game_CiTieNum), saturated(SavedKeys::storedInt(h.text) + 1LL));
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum, 0), 9000 - 2000 - 2500);

        // The gift pack's coins on a hostile balance.
        prefs()->setStringForKey(SavedKeys::Game_JinBiNum, h.text);
        const long long coins = prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum, 0);
        LiBaoJiHeLayer_Type = 1;
        show(LiBaoJiHeLayer::create(), 0.5f);
        fixture.findByType<LiBaoJiHeLayer>()->BuyPackJiHeChengGong();
        fixture.stepSeconds(0.3f);
        // The pack adds 100: a balance of -1 ends at 99, and one of 2147483647 stays there.
        EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum, 0), saturated(coins + 100));
    }
}

TEST_F(HostileValuesTest, GrantNumbersNeverWrapAndAreNeverTakenForAnEarlierGrant) {
    for (const Hostile& h : hostileValues()) {
        SCOPED_TRACE(h.name);
        // The number of the last grant applied, from which the next one is made. Counting up from
        // 2147483647 would not fit an int.
        prefs()->setStringForKey(SavedKeys::GrantApplied, h.text);
        prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, 100);
        battletest::writeStore(SavedKeys::Game_HongBaoNum, "1");
        ASSERT_TRUE(
            SaveGrant().addPreference(SavedKeys::Game_JinBiNum, 5).addData(SavedKeys::Game_HongBaoNum, 1).commit());
        const int number = prefs()->getIntegerForKey(SavedKeys::GrantApplied, 0);
        EXPECT_GE(number, 1);
        ASSERT_TRUE(
            SaveGrant().addPreference(SavedKeys::Game_JinBiNum, 5).addData(SavedKeys::Game_HongBaoNum, 1).commit());
        // Two grants in a row must differ in number, or a start could take the second for the one
        // already given.
        EXPECT_NE(prefs()->getIntegerForKey(SavedKeys::GrantApplied, 0), number);
        // A start gives neither grant again.
        prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, 7);
        boot();
        EXPECT_EQ(coins(), 7);
        // The 1 written above and one from each of the two grants, with nothing added by the boot.
        EXPECT_EQ(stored(SavedKeys::Game_HongBaoNum), 3);
    }
}

}  // namespace
