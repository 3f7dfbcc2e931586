// The battle loop through the result screens, played by the level harness's
// pilot: level 1 won, its coins taken, back on the level select with level 2
// unlocked; a lost battle retried and then left for the level select.
#include <gtest/gtest.h>

#include <string>

#include "BattleFixture.h"
#include "Fixture.h"
#include "JniTestHelper.h"
#include "LevelPilot.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "menus/levelflow/NewShengLiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"
#include "storage/UserDefault.h"

namespace {

using battletest::BattleLayers;
using battletest::readStore;
using battletest::writeStore;

// Tapped as a fixed screen point, unlike the defeat buttons below, whose places are read from
// their nodes. If the victory layout moves this button, the point must move with it.
const engine::Vec2 kNextLevel(377, 53);

// A node's position is relative to its parent, so the parent does the conversion. The item must
// therefore be attached to a parent when this is called.
engine::Vec2 onScreen(engine::Node* item) {
    return item->getParent()->convertToWorldSpace(item->getPosition());
}

class BattleLoopTest : public ::testing::Test {
protected:
    // The reset comes first so that the values written after it stand. Level 1 as the highest
    // unlocked level lets the win show as "2" and the defeats as an unchanged "1".
    void SetUp() override {
        battletest::resetGlobal();
        Global::getInstance()->bannerAdsEnabled = false;
        writeStore(SavedKeys::GameZhiYin, "17");
        writeStore(SavedKeys::LevelUnlock, "1");
        writeStore(SavedKeys::GameTiLi, "60");
    }
    void TearDown() override {
        battletest::resetGlobal();
        isInLevel = false;
        engine::AutoreleasePool::instance().drain();
    }
    std::string screen() const { return battletest::screenName(fixture); }
    engine::test::Fixture fixture;
};

TEST_F(BattleLoopTest, LevelOneWonPaysItsCoinsAndLeadsBackToTheLevelSelectWithLevelTwoUnlocked) {
    // With the balance at 0, the coins read at the end are exactly the reward.
    engine::UserDefault::getInstance()->setIntegerForKey(SavedKeys::Game_JinBiNum, 0);
    battletest::BattleSetup setup;
    setup.level = 1;
    battletest::startBattle(fixture, setup);
    battletest::LevelPilot pilot;
    bool won = false;
    // The limit of 36000 frames makes a pilot that never wins fail the assertion below instead of
    // looping forever.
    for (long frame = 0; frame < 10 * 60 * 60 && !won; ++frame) {
        pilot.beforeFrame();
        fixture.step();
        // Checked after every step, so the loop stops on the first frame with the victory screen,
        // while the coin count still runs and isInLevel is still true.
        won = screen() == "NewShengLiLayer";
    }
    ASSERT_TRUE(won);
    NewShengLiLayer* victory = fixture.findByType<NewShengLiLayer>();
    ASSERT_NE(victory, nullptr);
    // The host's pause and resume before the count ends reach no battle.
    EXPECT_TRUE(isInLevel);
    JniTestHelper::GamePause();
    JniTestHelper::GameResume();
    fixture.step();
    EXPECT_EQ(Vantor::KolGameScene::getInstance(), nullptr) << "the won battle is gone";

    // Copied now, because the tap on the next-level button leaves this screen and the layer must
    // not be read after that.
    const int stars = victory->stars;
    ASSERT_GE(stars, 1);
    const int reward = NewShengLiLayer::coinReward(stars) + (victory->firstThreeStarWin ? 200 : 0);
    // A first three-star win needs one more tap before the buttons answer. Other wins go straight
    // to the wait below.
    if (victory->firstThreeStarWin) {
        fixture.stepSeconds(1.5);
        fixture.tap(engine::Vec2(240, 190));
    }
    ASSERT_TRUE(fixture.stepUntil([victory] { return victory->inputEnabled; }, 600));
    EXPECT_FALSE(isInLevel);
    fixture.tap(kNextLevel);
    fixture.step(2);
    ASSERT_EQ(screen(), "XuanGuanLayer");
    EXPECT_EQ(engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_JinBiNum), reward);
    EXPECT_EQ(readStore(SavedKeys::LevelUnlock), "2");
    EXPECT_EQ(readStore(SavedKeys::formatKey(SavedKeys::XingUnlock, 1)), std::to_string(stars));
    EXPECT_EQ(readStore(SavedKeys::formatKey(SavedKeys::Xing3Guan, 1)), stars == 3 ? "1" : "0");
}

TEST_F(BattleLoopTest, ALostBattleIsRetriedAndThenLeftForTheLevelSelect) {
    battletest::BattleSetup setup;
    setup.level = 2;
    battletest::startBattle(fixture, setup);
    // Round 0 retries and round 1 goes back. Each round looks up its own overlay, since the retry
    // builds a new battle with a new HUD.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first battle" : "retried battle");
        ASSERT_TRUE(battletest::stepToFight(fixture));
        fixture.stepSeconds(3);
        BattleLayers::director()->showFailScene();
        fixture.step(2);
        NewShiBaiLayer* defeat = fixture.findByType<NewShiBaiLayer>(BattleLayers::hud());
        ASSERT_NE(defeat, nullptr);
        if (round == 0) {
            fixture.tap(onScreen(defeat->retryItem));
            fixture.stepSeconds(1.2);
            ASSERT_EQ(screen(), "KolGameScene");
        } else {
            fixture.tap(onScreen(defeat->backItem));
            fixture.step(2);
        }
    }
    EXPECT_EQ(screen(), "XuanGuanLayer");
    EXPECT_EQ(readStore(SavedKeys::GameTiLi), "60");
    EXPECT_EQ(readStore(SavedKeys::LevelUnlock), "1") << "a defeat unlocks nothing";
    // One start comes from startBattle and one from the retry, so going back must not start a
    // third.
    EXPECT_EQ(battletest::countEvents(fixture, "level", "start 2"), 2);
}

}  // namespace
