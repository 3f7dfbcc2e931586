// The level-start and mid-level offers: the gift pack only in levels 1-4 and
// the tutorial, of the type the host's switches choose, none with free gift
// packs off, the advert requests; and the pack itself: the battle held
// under it, touches beside its button doing nothing, and taking it paying
// exactly 100 coins once (also under a double tap), resuming the battle and
// releasing a held touch, the emptied popup left attached.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "menus/rewards/LiBaoJiHeLayer.h"
#include "scene/MenuItem.h"
#include "storage/UserDefault.h"

// The nothrow allocation that every create() makes fails once for objects
// of the size asked for here: how a test makes one popup impossible.
namespace {
std::atomic<std::size_t> failNextNothrowOfSize{0};
}  // namespace

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    std::size_t expected = size;
    if (size != 0 && failNextNothrowOfSize.compare_exchange_strong(expected, 0)) return nullptr;
    return ::operator new(size);
}

namespace {

using Vantor::KolEnemyManager;

class OffersTest : public ::testing::Test {
protected:
    engine::test::Fixture fixture;
    KolEnemyManager* director = nullptr;

    // The host's switches; {} is what a fresh launch has before the host speaks.
    static const Global& launch() {
        static const Global fresh;
        return fresh;
    }
    struct Switches {
        bool freeGiftPacks = launch().freeGiftPacks;
        bool a = launch().dropPackA, b = launch().dropPackB, c = launch().dropPackC, e = launch().dropPackE;
    };
    void fight(int level, const Switches& switches) {
        battletest::resetGlobal();
        Global* global = Global::getInstance();
        global->dropPackA = switches.a;
        global->dropPackB = switches.b;
        global->dropPackC = switches.c;
        global->dropPackE = switches.e;
        battletest::BattleSetup setup;
        setup.level = level;
        setup.freeGiftPacks = switches.freeGiftPacks;
        LiBaoJiHeLayer_Type = 0;
        battletest::startBattle(fixture, setup);
        ASSERT_TRUE(battletest::stepToFight(fixture));
        director = battletest::BattleLayers::director();
    }
    LiBaoJiHeLayer* pack() const { return fixture.findByType<LiBaoJiHeLayer>(); }
    // The battle runs when the director's frame count moves on (in the
    // tutorial, whose first hint holds that count, when its driver runs).
    bool battleRuns() {
        const int before = director->scriptFrame;
        fixture.step(3);
        if (currentLevelID == kTutorialLevel)
            return !engine::Director::getInstance()->getScheduler()->isTargetPaused(director);
        return director->scriptFrame != before;
    }
    int coins() const { return engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_JinBiNum, 0); }
    int hostCalls(const std::string& call) const { return battletest::countEvents(fixture, "host", call); }
};

TEST_F(OffersTest, TheStartPackOpensInTheFirstLevelsAndTheTutorialByItsSwitch) {
    struct Case {
        int level;
        Switches switches;
        int type;  // 0: no pack
    } cases[] = {
        {1, {}, 9},
        {2, {true, false, true, true, true}, 11},
        {3, {}, 9},
        {4, {true, true, false, true, true}, 11},
        {4, {true, false, true, true, true}, 9},
        {99, {}, 9},
        {99, {true, true, true, false, true}, 11},
        {1, {false, true, true, true, true}, 0},
        {99, {false, true, true, true, true}, 0},
        {5, {}, 0},
        {10, {}, 0},
        {30, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " type " << c.type);
        ASSERT_NO_FATAL_FAILURE(fight(c.level, c.switches));
        fixture.step();
        EXPECT_EQ(pack() != nullptr, c.type != 0);
        EXPECT_EQ(LiBaoJiHeLayer_Type, c.type);
        EXPECT_EQ(battleRuns(), c.type == 0);
        if (pack()) {
            EXPECT_EQ(pack()->getParent(), fixture.runningScene());
            EXPECT_EQ(pack()->getLocalZOrder(), 99999999);
            EXPECT_EQ(Global::getInstance()->liBaoJiHeLayer, pack());
        }
    }
}

TEST_F(OffersTest, TheMidLevelHookOpensThePackInTheSameLevelsAndAlwaysAsksForAnAdvert) {
    struct Case {
        int level;
        Switches switches;
        int type;
    } cases[] = {
        {1, {false, true, true, true, true}, 0},  // packs off: the start opened none either
        {2, {}, 10},
        {4, {true, true, true, true, false}, 11},
        {99, {}, 10},
        {10, {}, 0},
        {6, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        ASSERT_NO_FATAL_FAILURE(fight(c.level, c.switches));
        // Any start pack taken first.
        if (pack()) pack()->BuyPackJiHeChengGong();
        fixture.step(20);
        ASSERT_TRUE(battleRuns());
        const int adverts = hostCalls("GuangGaoTanChu_ChaPing(1)");
        LiBaoJiHeLayer_Type = 0;
        director->showLiBao_LevelMid(c.level);
        EXPECT_EQ(hostCalls("GuangGaoTanChu_ChaPing(1)"), adverts + 1);
        EXPECT_EQ(LiBaoJiHeLayer_Type, c.type);
        EXPECT_EQ(battleRuns(), c.type == 0);
    }
}

TEST_F(OffersTest, APackThatCannotBeMadeLeavesTheBattleRunning) {
    ASSERT_NO_FATAL_FAILURE(fight(2, {}));
    if (pack()) pack()->BuyPackJiHeChengGong();
    fixture.step(20);
    ASSERT_TRUE(battleRuns());
    fixture.clearLogs();
    const size_t packs = fixture.findAllByType<LiBaoJiHeLayer>().size();
    failNextNothrowOfSize = sizeof(LiBaoJiHeLayer);
    director->showLiBao_LevelMid(2);
    EXPECT_EQ(failNextNothrowOfSize, 0u) << "the popup's allocation was the one refused";
    failNextNothrowOfSize = 0;
    EXPECT_EQ(fixture.findAllByType<LiBaoJiHeLayer>().size(), packs);
    EXPECT_TRUE(battleRuns()) << "no popup, so no pause";
    EXPECT_TRUE(fixture.logged("gift pack of type 10 could not be made"));
}

TEST_F(OffersTest, TakingThePackPaysOnceResumesTheBattleAndReleasesTheTouch) {
    ASSERT_NO_FATAL_FAILURE(fight(1, {}));
    LiBaoJiHeLayer* popup = pack();
    ASSERT_NE(popup, nullptr);
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 250);
    fixture.step(40);

    // Touches beside the button do nothing; the battle stays held.
    for (engine::Vec2 at : {engine::Vec2(240, 400), engine::Vec2(60, 700), engine::Vec2(240, 160)}) {
        fixture.tap(at);
        fixture.step(20);
    }
    EXPECT_EQ(coins(), 250);
    EXPECT_FALSE(battleRuns());
    ASSERT_EQ(pack(), popup);

    Vantor::KolPlayerLayer* hero = battletest::BattleLayers::hero();
    hero->touchActive = true;
    // Two quick taps: the second lands while the pack shrinks away.
    const int takeSounds = battletest::countEvents(fixture, "sound", "effect play MainUI/sound/jiesuo.ogg");
    fixture.tap(engine::Vec2(240, 89));
    fixture.step(3);
    fixture.tap(engine::Vec2(240, 89));
    fixture.step(30);
    EXPECT_EQ(coins(), 350);
    EXPECT_EQ(battletest::countEvents(fixture, "sound", "effect play MainUI/sound/jiesuo.ogg"), takeSounds + 1);
    EXPECT_FALSE(hero->touchActive);
    EXPECT_TRUE(battleRuns());
    // The emptied popup stays attached and does nothing further.
    ASSERT_EQ(pack(), popup);
    EXPECT_EQ(popup->getChildrenCount(), 0u);
    fixture.tap(engine::Vec2(240, 89));
    fixture.step(30);
    EXPECT_EQ(coins(), 350);
}

}  // namespace
