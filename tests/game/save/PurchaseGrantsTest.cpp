// The purchases, gifts, stock uses and stamina writes, each interrupted at
// every step that changes a file and on a disk that fills at every step:
// after the next start each is given once or not at all, in both stores.
#include <cstdlib>

#include "GrantInterruption.h"
#include "JniTestHelper.h"
#include "LoadingScene.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "base/Clock.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/QOM_PropShop.h"
#include "menus/levelflow/FreeCoinGift.h"
#include "menus/levelflow/NewBuChongTiLiLayer.h"
#include "menus/levelflow/ZhanQianLayer.h"
#include "menus/progression/ChongWuLayer.h"
#include "menus/progression/HeroStatTables.h"
#include "menus/progression/ShengJiLayer.h"
#include "menus/rewards/LiBaoJiHeLayer.h"
#include "menus/title/DaoJiShiPackLayer.h"

namespace {

using savetest::GrantCase;
using Vantor::QOM_PropShop;

// The lambdas below call this at each use, so none of them keeps a preferences pointer from before
// a restart of the stores.
engine::UserDefault* prefs() {
    return engine::UserDefault::getInstance();
}

// The helpers build a GrantCase in five parts: a name, a preparation that sets the starting values
// and opens the screen, the action to interrupt, the database keys and the preference keys it may
// change. The preparation stays outside the action, so the interrupted steps are those of the
// purchase and not of its setup. A key has to be listed under the store that holds it: those
// seeded with writeStore come first, those seeded through prefs() second.
class PurchaseGrantsTest : public savetest::GrantInterruptionTest {
protected:
    // An empty screen with `layer` on it, run until its opening is over.
    void show(engine::Node* layer, float seconds = 0.7f) {
        // A layer needs a running scene before its actions and timers move. A caller passes fewer
        // seconds when the layer must be caught early.
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(layer);
        fixture.runScene(scene);
        fixture.stepSeconds(seconds);
    }
    template <typename T>
    T* live() {
        // An ASSERT cannot stand in a function that returns a value, so a missing layer is
        // reported and null is still returned. tutorialLevelUp asserts on the result again before
        // using it.
        T* found = fixture.findByType<T>();
        EXPECT_NE(found, nullptr);
        return found;
    }

    GrantCase refill(bool withCoins) {
        // The two variants start from the same values and differ in the name and the menu item
        // pressed. Both balances are listed in either case, because the helper serves both
        // currencies.
        return {withCoins ? "refill-coins" : "refill-diamonds",
                [this] {
                    battletest::writeStore(SavedKeys::GameTiLi, "40");
                    prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, 1000);
                    prefs()->setIntegerForKey(SavedKeys::Game_ZuanShiNum, 70);
                    show(NewBuChongTiLiLayer::create());
                },
                [this, withCoins] {
                    NewBuChongTiLiLayer* popup = live<NewBuChongTiLiLayer>();
                    // The handler is called directly with the item as its sender, and that item
                    // alone tells it which currency pays.
                    popup->menuSpriteCallback(withCoins ? popup->coinItem : popup->diamondItem);
                },
                {SavedKeys::GameTiLi},
                {SavedKeys::Game_JinBiNum, SavedKeys::Game_ZuanShiNum}};
    }

    // The good is the tag of its buy button: it names the case and also finds the button in the
    // panel.
    GrantCase shop(int good) {
        return {"shop-" + std::to_string(good),
                [this] {
                    currentPlayerID = 1;
                    prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, 6000);
                    prefs()->setIntegerForKey(SavedKeys::Game_ZuanShiNum, 15);
                    // Two of the stocks lie in the preferences and the third in the database. A
                    // purchase that raises Game_CiTieNum therefore changes both stores, since its
                    // price leaves the preferences, while the others stay within one.
                    prefs()->setIntegerForKey(SavedKeys::Game_DaZhao1Num, 1);
                    prefs()->setIntegerForKey(SavedKeys::Game_HuDunNum, 2);
                    battletest::writeStore(SavedKeys::Game_CiTieNum, "3");
                    show(QOM_PropShop::create());
                },
                [this, good] {
                    QOM_PropShop* shop = live<QOM_PropShop>();
                    // Tags are looked up among direct children only, so the panel has to be found
                    // first and the button inside it.
                    shop->buttonCallBack(shop->getChildByTag(QOM_PropShop::kTagPanel)->getChildByTag(good));
                },
                {SavedKeys::Game_CiTieNum},
                {SavedKeys::Game_JinBiNum, SavedKeys::Game_ZuanShiNum, SavedKeys::Game_DaZhao1Num,
                 SavedKeys::Game_HuDunNum}};
    }

    // The tutorial's level-up of `hero` at step 14 with `coins`.
    GrantCase tutorialLevelUp(int hero, int coins) {
        // The key is built once, so the row that is seeded is also the row that is checked. The
        // lambdas copy it, with hero and coins, because they run after this function has returned
        // and a reference would dangle.
        const std::string level = SavedKeys::formatKey(SavedKeys::LevelNum, hero);
        return {"level-up-" + std::to_string(hero) + "-" + std::to_string(coins),
                [this, hero, coins, level] {
                    battletest::writeStore(SavedKeys::GameZhiYin, "14");
                    battletest::writeStore(level, "1");
                    prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, coins);
                    // The hero is handed over through a global, so it is set before the screen is
                    // created.
                    RenWu_ID = hero;
                    fixture.runScene(ShengJiLayer::createScene());
                    fixture.step();
                    ShengJiLayer* screen = live<ShengJiLayer>();
                    ASSERT_NE(screen, nullptr);
                    // The level-up is called only once the screen takes input. The limit of 120
                    // turns a screen that stays locked into a failure instead of an endless wait.
                    // A failed ASSERT here leaves this lambda, not the test.
                    ASSERT_TRUE(fixture.stepUntil([screen] { return screen->inputEnabled; }, 120));
                },
                [this] { live<ShengJiLayer>()->JiaoSe_shengJi(); },
                {SavedKeys::GameZhiYin, level, SavedKeys::formatKey(SavedKeys::AggressivityNum, hero)},
                {SavedKeys::Game_JinBiNum}};
    }
};

TEST_F(PurchaseGrantsTest, TheStaminaRefillIsWholeAtEveryStep) {
    expectWholeAtEveryStep(refill(true));
    expectWholeAtEveryStep(refill(false));
}

TEST_F(PurchaseGrantsTest, EachPurchaseOfTheInBattleShopIsWholeAtEveryStep) {
    // Between them the three goods cover a purchase across both stores and purchases within the
    // preferences.
    for (int good : {QOM_PropShop::kTagBuyMagnet, QOM_PropShop::kTagBuyShield, QOM_PropShop::kTagBuyUltimate})
        expectWholeAtEveryStep(shop(good));
}

TEST_F(PurchaseGrantsTest, TheTutorialsLevelUpAndItsStepAreOneGrant) {
    expectWholeAtEveryStep(tutorialLevelUp(2, 5000));
    // The balance short of the price: the tutorial pays, the step moves on.
    expectWholeAtEveryStep(tutorialLevelUp(2, 0));
}

TEST_F(PurchaseGrantsTest, TheGiftsAreWholeAtEveryStep) {
    expectWholeAtEveryStep({"coin-gift",
                            [] {
                                prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, 300);
                                // The fixed seed makes a draw from std::rand come out the same in
                                // each run, so an interrupted run can be compared with a whole
                                // one.
                                std::srand(5);
                            },
                            [] { FreeCoinGift::payGift(); },
                            {},
                            {SavedKeys::Game_JinBiNum}});
    expectWholeAtEveryStep({"gift-pack",
                            [this] {
                                prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, 300);
                                LiBaoJiHeLayer_Type = 1;
                                show(LiBaoJiHeLayer::create(), 0.5f);
                            },
                            [this] {
                                live<LiBaoJiHeLayer>()->BuyPackJiHeChengGong();
                                // These 0.3 seconds belong to the action, so work that the call
                                // leaves to later frames is interrupted too.
                                fixture.stepSeconds(0.3f);
                            },
                            {},
                            {SavedKeys::Game_JinBiNum}});
    expectWholeAtEveryStep({"host-activity",
                            [] { prefs()->setIntegerForKey(SavedKeys::Game_ZuanShiNum, 5); },
                            [this] {
                                JniTestHelper::getActivity(1, 20);
                                // The frame is part of the action: a payment that the call hands
                                // over to the game's next frame is then made, and interrupted,
                                // inside it.
                                fixture.step();
                            },
                            {},
                            {SavedKeys::Game_ZuanShiNum}});
}

// All three cases leave the list of preference keys empty: what they change lies in the database
// alone.
TEST_F(PurchaseGrantsTest, TheStaminaSpendsAndCatchUpAndThePetChoiceAreWholeAtEveryStep) {
    expectWholeAtEveryStep({"battle-start",
                            [this] {
                                battletest::writeStore(SavedKeys::GameTiLi, "50");
                                Game_GuanKa = 1;
                                show(ZhanQianLayer::create());
                            },
                            [this] { live<ZhanQianLayer>()->consumeStaminaAndStartBattle(); },
                            {SavedKeys::GameTiLi},
                            {}});
    expectWholeAtEveryStep(
        {"catch-up",
         [] {
             // With the clock fixed at 10:30:00 and the stamp below at 10:00:00 on the same day,
             // exactly 30 minutes have to be caught up in each run, however long the test itself
             // takes.
             engine::Clock::setLocal(2026, 3, 14, 10, 30, 0);
             const std::pair<const char*, const char*> values[] = {
                 {SavedKeys::GameTiLi, "50"},    {SavedKeys::TiliFenNum, "3"}, {SavedKeys::TiliMiaoNum, "0"},
                 {SavedKeys::TiLi_Nian, "2026"}, {SavedKeys::TiLi_Yue, "3"},   {SavedKeys::TiLi_Ri, "14"},
                 {SavedKeys::TiLi_Shi, "10"},    {SavedKeys::TiLi_Fen, "0"},   {SavedKeys::TiLi_Miao, "0"}};
             for (const auto& [key, value] : values) battletest::writeStore(key, value);
         },
         [] {
             // The loader is created but not shown, so its loading does not run and the catch-up
             // is the whole action.
             if (LoadingScene* loader = LoadingScene::create()) loader->applyOfflineStamina();
         },
         {SavedKeys::GameTiLi},
         {}});
    // All four keys are checked, not just the chosen pet's, because a choice can also change the
    // rows of the pets equipped before.
    const std::vector<std::string> equipped = {
        SavedKeys::formatKey(SavedKeys::CW_ZhuangBei, 1), SavedKeys::formatKey(SavedKeys::CW_ZhuangBei, 2),
        SavedKeys::formatKey(SavedKeys::CW_ZhuangBei, 3), SavedKeys::formatKey(SavedKeys::CW_ZhuangBei, 4)};
    expectWholeAtEveryStep({"pet-equip",
                            [this, equipped] {
                                battletest::writeStore(SavedKeys::formatKey(SavedKeys::CW_JieSuo, 1), "1");
                                battletest::writeStore(SavedKeys::formatKey(SavedKeys::CW_JieSuo, 2), "1");
                                // The index is one below the number in the key: equipped[0] and
                                // equipped[2] belong to pets 1 and 3, while the pet chosen below
                                // is 2.
                                battletest::writeStore(equipped[0], "1");
                                battletest::writeStore(equipped[2], "1");
                                ChongWu_ID = 2;
                                fixture.runScene(ChongWuLayer::createScene());
                                fixture.step();
                                fixture.stepSeconds(1.0f);
                            },
                            [this] {
                                ChongWuLayer* layer = live<ChongWuLayer>();
                                layer->menuSpriteCallback(layer->actionItem);
                            },
                            equipped,
                            {}});
}

TEST_F(PurchaseGrantsTest, AGiftOfThePreferencesAloneWritesNoDatabaseFile) {
    useFolder("gift-pack-cost");
    prefs()->setBoolForKey(SavedKeys::InitProps, true);
    // This is 47 below the int limit of 2147483647, so a gift of 48 coins or more would wrap round
    // if it were added without a bound.
    prefs()->setIntegerForKey(SavedKeys::Game_JinBiNum, 2147483600);
    LiBaoJiHeLayer_Type = 1;
    show(LiBaoJiHeLayer::create(), 0.5f);
    // The start comes before the counter is armed, so its own database steps are not counted as
    // the gift's.
    boot();
    savetest::armFault(savetest::Fault::DiskFull, 1000000);  // counts, never fails
    live<LiBaoJiHeLayer>()->BuyPackJiHeChengGong();
    fixture.stepSeconds(0.3f);
    EXPECT_EQ(savetest::databaseStepsSeen(), 0) << "no transaction: one write of the preferences";
    EXPECT_EQ(prefs()->getIntegerForKey(SavedKeys::Game_JinBiNum, 0), 2147483647) << "the add saturates";
}

TEST_F(PurchaseGrantsTest, TheStaminaPointWithItsCountdownAndStampIsOneGrant) {
    expectWholeAtEveryStep({"stamina-tick",
                            [this] {
                                battletest::writeStore(SavedKeys::GameTiLi, "50");
                                battletest::writeStore(SavedKeys::TiliFenNum, "0");
                                battletest::writeStore(SavedKeys::TiliMiaoNum, "0");
                                // The countdown is held in memory as well as in the database. Both
                                // stand at 0:00, so the one tick of the action is the one that
                                // ends it and earns the point.
                                Global::getInstance()->staminaMinutes = 0;
                                Global::getInstance()->staminaSeconds = 0;
                                // Kept far below a second, so that the tick comes from the
                                // action's own _update and not from a timer during the setup.
                                show(DaoJiShiPackLayer::create(), 0.02f);
                            },
                            [this] { live<DaoJiShiPackLayer>()->_update(1.0f); },
                            {SavedKeys::GameTiLi, SavedKeys::TiliFenNum, SavedKeys::TiliMiaoNum},
                            {}});
}

}  // namespace
