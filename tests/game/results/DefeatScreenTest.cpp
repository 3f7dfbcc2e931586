// The defeat overlay over a lost battle: its start (report, audio, end of the
// battle for the host, advert, in that order), a retry that starts the same
// battle again at once through the fade with the files loaded and the stamina
// untouched, the way back that releases the files, and each acting once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "BattleFixture.h"
#include "Fixture.h"
#include "LoadingResourceLists.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "PX_uiLayer/ScreenGlobals.h"
#include "armature/ArmatureDataManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "menus/levelflow/NewShiBaiLayer.h"
#include "menus/levelflow/XuanGuanLayer.h"

namespace {

using battletest::BattleLayers;
using battletest::readStore;
using battletest::writeStore;

// The parent converts, because the item's position is given in the parent's space. The item must
// still be attached when this is called.
engine::Vec2 onScreen(engine::Node* item) {
    return item->getParent()->convertToWorldSpace(item->getPosition());
}

class DefeatScreenTest : public ::testing::Test {
protected:
    // The stamina is set to a known 40, so that the retry test can show it unchanged.
    void SetUp() override {
        battletest::resetGlobal();
        writeStore(SavedKeys::GameTiLi, "40");
    }
    // isInLevel is a global that outlives the fixture, so it is put back to false here for the
    // next test.
    void TearDown() override {
        battletest::resetGlobal();
        isInLevel = false;
        engine::AutoreleasePool::instance().drain();
    }
    // A battle of the level lost: the overlay on its HUD.
    NewShiBaiLayer* lose(int level, int hero = 2) {
        // Reaches the fight, then forces the defeat instead of playing it out. The result is null
        // if no overlay is found, so callers assert it before use.
        battletest::BattleSetup setup;
        setup.level = level;
        setup.hero = hero;
        battletest::startBattle(fixture, setup);
        EXPECT_TRUE(battletest::stepToFight(fixture));
        // Cleared once the fight is reached, so the log holds only what the defeat and later taps
        // cause. The first battle's own start is no longer counted.
        engine::Recorder::instance().clear();
        BattleLayers::director()->showFailScene();
        fixture.step(2);
        return fixture.findByType<NewShiBaiLayer>(BattleLayers::hud());
    }
    // The removal history belongs to a shared manager and may hold earlier entries. Only those
    // past removedBefore are returned, so a test must set that mark just before the action it
    // checks.
    std::vector<std::string> released() const {
        const auto& history = engine::ArmatureDataManager::getInstance()->getRemoveHistory();
        return std::vector<std::string>(history.begin() + removedBefore, history.end());
    }

    engine::test::Fixture fixture;
    size_t removedBefore = 0;
};

TEST_F(DefeatScreenTest, TheOverlayReportsTheDefeatStopsTheBattleAudioAndEndsTheBattleForTheHost) {
    struct Case {
        int level;
        // The expected first argument is the level number, except for the tutorial level, which is
        // reported as 0.
        const char* report;
    } cases[] = {{3, "UmengLevel(3, 3)"}, {kTutorialLevel, "UmengLevel(0, 3)"}};
    // Both cases share one fixture. The clearing in lose() keeps the first case's events out of
    // the second case's checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        NewShiBaiLayer* defeat = lose(c.level);
        ASSERT_NE(defeat, nullptr);
        EXPECT_TRUE(defeat->inputEnabled) << "the buttons answer from the start";
        EXPECT_FALSE(isInLevel);
        const std::vector<std::string> host = battletest::eventDetails(fixture, "host");
        const auto report = std::find(host.begin(), host.end(), c.report);
        const auto advert = std::find(host.begin(), host.end(), "GuangGaoTanChu_ChaPing(2)");
        ASSERT_NE(report, host.end());
        ASSERT_NE(advert, host.end());
        // Both iterators point into one list of host calls in recorded order, so the smaller one
        // came first. They are compared only after both are known to be found.
        EXPECT_LT(report, advert) << "reported first, the advert last";
        const std::vector<std::string> music = battletest::eventDetails(fixture, "music");
        EXPECT_NE(std::find(music.begin(), music.end(), "stop release"), music.end());
        EXPECT_EQ(battletest::countEvents(fixture, "sound", "effect play MainUI/sound/gameover.ogg"), 1);
    }
}

TEST_F(DefeatScreenTest, RetryStartsTheSameBattleAgainOnceThroughTheFadeKeepingFilesAndStamina) {
    // Starts from 0, so that a 0 after the retry shows that the loading route was not asked for.
    Global::getInstance()->loadForBattle = 0;
    // Hero 3 differs from the default hero 2 of lose(), so a retry that fell back to the default
    // would be noticed.
    NewShiBaiLayer* defeat = lose(5, 3);
    ASSERT_NE(defeat, nullptr);
    // Kept only to compare addresses. The old scene may be gone after the retry, so this pointer
    // must not be dereferenced.
    Vantor::KolGameScene* lost = Vantor::KolGameScene::getInstance();
    removedBefore = engine::ArmatureDataManager::getInstance()->getRemoveHistory().size();

    // Taken once before the first tap and reused, so the second tap hits the same point whatever
    // the first one changed.
    const engine::Vec2 retry = onScreen(defeat->retryItem);
    fixture.tap(retry);
    EXPECT_FALSE(defeat->inputEnabled);
    // The first tap has turned inputEnabled off, so neither this tap nor the one on the back
    // button may act.
    fixture.tap(retry);
    fixture.tap(onScreen(defeat->backItem));
    // Waits at most five frames for another battle instance, well before the fade has finished.
    // The longer wait after it lets the fade end before the screen is named.
    ASSERT_TRUE(fixture.stepUntil([lost] { return Vantor::KolGameScene::getInstance() != lost; }, 5))
        << "the new battle is made at the press";
    fixture.stepSeconds(1.2);

    EXPECT_EQ(battletest::screenName(fixture), "KolGameScene");
    EXPECT_TRUE(released().empty()) << "the files stay loaded";
    EXPECT_EQ(readStore(SavedKeys::GameTiLi), "40") << "no stamina";
    EXPECT_EQ(Global::getInstance()->loadForBattle, 0) << "no loading screen";
    EXPECT_EQ(Game_GuanKa, 5);
    EXPECT_EQ(currentPlayerID, 3);
    EXPECT_TRUE(battletest::stepToFight(fixture));
    EXPECT_EQ(battletest::countEvents(fixture, "level", "start 5"), 1) << "one new battle for three taps";
}

TEST_F(DefeatScreenTest, BackReleasesTheBattleFilesOnceAndOpensTheLevelSelect) {
    NewShiBaiLayer* defeat = lose(2);
    ASSERT_NE(defeat, nullptr);
    removedBefore = engine::ArmatureDataManager::getInstance()->getRemoveHistory().size();
    const engine::Vec2 back = onScreen(defeat->backItem);
    fixture.tap(back);
    fixture.tap(back);
    fixture.tap(onScreen(defeat->retryItem));
    // Comparing whole lists checks content, order and number together: a second release from the
    // repeated tap would make the list twice as long.
    EXPECT_EQ(released(), LoadingResourceLists::battleArmatureExports()) << "the 67 files in load order, once";
    // The battle still shows for this frame: its armatures keep their data.
    fixture.step(3);
    EXPECT_EQ(battletest::screenName(fixture), "XuanGuanLayer");
    EXPECT_EQ(MainMenu_music_type, 1);
    EXPECT_EQ(XuanGuan_Type, 0);
    // Zero starts since lose() cleared the log, so the retry tap after the back tap had no effect.
    EXPECT_EQ(battletest::countEvents(fixture, "level", "start 2"), 0);
}

}  // namespace
