// Shared set-up of the save-safety tests: a title whose login reward offers
// day 3 (coins + 5000, a prize in the preferences store, with the streak and
// date in the key/value store), restarts of both stores, and the check that a
// claim was given exactly once or not at all.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "BattleFixture.h"
#include "FaultyVfs.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/SavedKeys.h"
#include "assets/FileUtils.h"
#include "menus/title/MainScene.h"
#include "menus/title/MeiRiLayer.h"
#include "storage/UserDefault.h"

namespace savetest {

constexpr int kCoinsBefore = 1000;
constexpr int kCoinsAfter = 6000;

class SaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        installFaultyVfs();
        restartStores();
        battletest::resetGlobal();
        Global::getInstance()->toyClaimShown = false;
        Global::getInstance()->bannerAdsEnabled = false;
    }
    void TearDown() override {
        disarmFault();
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        fixture.step();
        battletest::resetGlobal();
        restartStores();
        engine::AutoreleasePool::instance().drain();
        if (!root.empty() && root != fixture.dataDir()) engine::test::removeTree(root);
    }

    // A data folder of its own, in memory where the system has a memory file
    // system (these tests write and sync the stores many times over).
    std::string useFolder(const std::string& name) {
        restartStores();
        if (root.empty()) {
            struct stat info;
            root = stat("/dev/shm", &info) == 0 ? engine::test::makeTempDir("/dev/shm/tarvoquest-save-")
                                                : fixture.dataDir();
        }
        std::string folder = root + "/" + name + "/";
        ::mkdir(folder.c_str(), 0700);
        engine::FileUtils::getInstance()->setWritablePath(folder);
        return folder;
    }
    std::string folder() const { return engine::FileUtils::getInstance()->getWritablePath(); }

    // Both stores as a new process finds them: nothing kept in memory.
    void restartStores() {
        Global::getInstance()->releaseToskConnection();
        engine::UserDefault::reset();
    }
    // A start: the stores read again, then the boot's first-run step (which
    // opens the database first).
    void boot() {
        restartStores();
        SavedKeys::writeFirstRunDefaults();
    }

    // Yesterday's claim was day 2: today offers day 3.
    void prepareDayThree() {
        engine::UserDefault* preferences = engine::UserDefault::getInstance();
        preferences->setBoolForKey(SavedKeys::InitProps, true);
        preferences->setIntegerForKey(SavedKeys::Game_JinBiNum, kCoinsBefore);
        battletest::writeStore(SavedKeys::Game_HongBaoNum, "10");
        battletest::writeStore(SavedKeys::Continue, "2");
        battletest::writeStore(SavedKeys::YearMr, "2026");
        battletest::writeStore(SavedKeys::MonthMr, "3");
        battletest::writeStore(SavedKeys::DayMr, "13");
    }

    MeiRiLayer* openTitle() {
        fixture.runScene(MainScene::createScene());
        fixture.step(2);
        return fixture.findByType<MeiRiLayer>();
    }
    static bool offered(MeiRiLayer* reward) { return reward && reward->getChildrenCount() > 0; }
    // Presses claim and runs until the prize has been granted.
    void claim(MeiRiLayer* reward) {
        reward->menuSpriteCallback(reward->claimItem);
        fixture.stepUntil([reward] { return reward->closeShown; }, 120);
    }

    int coins() { return engine::UserDefault::getInstance()->getIntegerForKey(SavedKeys::Game_JinBiNum, -1); }
    int stored(const char* key) { return SavedKeys::storedInt(battletest::readStore(key)); }

    // After a start: the day-3 prize is there once with its streak and date,
    // or not at all with neither; and the title agrees: no popup once given,
    // otherwise a popup whose claim gives the prize once.
    void expectGivenOnceOrNotAtAll(bool* given = nullptr) {
        const int found = coins();
        ASSERT_TRUE(found == kCoinsBefore || found == kCoinsAfter) << "coins " << found;
        const bool paid = found == kCoinsAfter;
        if (given) *given = paid;
        EXPECT_EQ(stored(SavedKeys::Continue), paid ? 3 : 2);
        EXPECT_EQ(stored(SavedKeys::DayMr), paid ? 14 : 13);
        EXPECT_EQ(stored(SavedKeys::Game_HongBaoNum), 10);
        MeiRiLayer* reward = openTitle();
        EXPECT_EQ(offered(reward), !paid);
        if (!paid && offered(reward)) {
            claim(reward);
            EXPECT_EQ(coins(), kCoinsAfter);
            EXPECT_EQ(stored(SavedKeys::Continue), 3);
        }
        engine::Director::getInstance()->replaceScene(engine::Scene::create());
        fixture.step();
    }

    engine::test::Fixture fixture;
    std::string root;
};

}  // namespace savetest
