// Boot mode of the loading screen: the timing of the three animation
// batches, the bar and its figure, waiting for every load and for the sound
// worker, the first-run step with the identifier requests, and where the
// boot ends: the tutorial battle on a first launch, the title menu after it.
#include <chrono>
#include <future>
#include <thread>

#include "LoadingResourceLists.h"
#include "LoadingTestSupport.h"
#include "MyAsync.h"
#include "PX_uiLayer/SavedKeys.h"
#include "armature/Armature.h"
#include "audio/SimpleAudioEngine.h"
#include "battle/scene/KolGameScene.h"
#include "menus/title/MainScene.h"
#include "scene/ProgressTimer.h"

namespace {

using loadingtest::LoadingTest;

const char* const kLastBootExport = "MainUI/meiri/xx_mrjl_xint/xx_mrjl_xint.ExportJson";

class BootLoadingTest : public LoadingTest {
protected:
    BootLoadingTest() { Global::getInstance()->loadForBattle = 0; }

    // Marks the tutorial as done, so that a boot ends on the title menu.
    void finishTutorial() { write(SavedKeys::GameZhiYin, "1"); }
};

TEST_F(BootLoadingTest, BatchesStartPointThreeSevenAndOnePointThreeSecondsAfterThePictures) {
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    LoadingScene* loader = runLoading();
    const long start = stepToModeChoice(loader);
    ASSERT_EQ(loader->bootTextureFiles, LoadingResourceLists::bootTextures());

    // Requests made in a frame report at the start of the next, so a frame
    // that ends with requests pending is the frame that started a batch.
    struct Started {
        long frame;
        int loads;
    };
    std::vector<Started> batches;
    std::vector<size_t> hostCallsAtBatch;
    for (int i = 0; i < 120 && batches.size() < 3; ++i) {
        fixture.step();
        if (int pending = manager->getPendingAsyncCount(); pending > 0) {
            batches.push_back({engine::Director::currentFrame() - start, pending});
            hostCallsAtBatch.push_back(hostEvents().size());
        }
        if (i == 0) {
            EXPECT_EQ(loader->m_nResAddCount, 1 + 223) << "the pictures report on the next frame";
        }
    }
    ASSERT_EQ(batches.size(), 3u);
    fixture.step();
    EXPECT_EQ(loader->m_nResAddCount, loader->totalLoads) << "every load has reported, once";
    fixture.stepSeconds(1);
    EXPECT_EQ(manager->getPendingAsyncCount(), 0) << "no fourth batch";
    const long expectedFrames[] = {18, 42, 78};  // 0.3 s, 0.7 s, 1.3 s at 60 frames a second
    const int expectedLoads[] = {25, 27, 29};
    for (size_t b = 0; b < 3; ++b) {
        EXPECT_NEAR(batches[b].frame, expectedFrames[b], 1) << "batch " << b + 1;
        EXPECT_EQ(batches[b].loads, expectedLoads[b]) << "batch " << b + 1;
    }
    // The identifier requests go out with the third batch, in this order.
    EXPECT_EQ(hostCallsAtBatch[1], 0u);
    const std::vector<std::string> identifiers = {"getIMEI()", "getIMSI()", "getMAC()", "getVersionCode()",
                                                  "getChannelID()"};
    EXPECT_EQ(hostEvents(), identifiers);
    EXPECT_EQ(hostCallsAtBatch[2], identifiers.size());
}

TEST_F(BootLoadingTest, BarAndFigureFollowTheCountOfReportedLoads) {
    LoadingScene* loader = runLoading();
    fixture.step(2);
    // The figure is made once its own data is in, and counts as one load.
    ASSERT_NE(loader->runnerArmature, nullptr);
    EXPECT_EQ(loader->runnerArmature->getArmatureName(), "loadingloading");
    EXPECT_EQ(loader->runnerArmature->getLocalZOrder(), 9);
    EXPECT_EQ(loader->m_nResAddCount, 1);

    stepToModeChoice(loader);
    fixture.step(2);  // the pictures report; the boot update shows them
    const float percent = 224.0f * 100.0f / 305.0f;
    EXPECT_FLOAT_EQ(loader->progressBar->getPercentage(), percent);
    EXPECT_FLOAT_EQ(loader->runnerArmature->getPositionX(), percent * 3.18f + 85.0f);
    EXPECT_FLOAT_EQ(loader->runnerArmature->getPositionY(), 110.0f);
}

TEST_F(BootLoadingTest, WaitsWhileOneLoadIsOutstandingAndGoesOnWhenItReports) {
    finishTutorial();
    engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();
    manager->holdAsyncReports(kLastBootExport);
    LoadingScene* loader = runBootToWorkerDone();
    ASSERT_NE(loader, nullptr);
    fixture.stepSeconds(10);
    ASSERT_EQ(screen(), "LoadingScene");
    EXPECT_EQ(loader->m_nResAddCount, loader->totalLoads - 1);
    EXPECT_LT(loader->progressBar->getPercentage(), 100.0f);
    EXPECT_FALSE(loader->readyToLeave);

    manager->releaseAsyncReports(kLastBootExport);
    fixture.step();
    EXPECT_EQ(loader->m_nResAddCount, loader->totalLoads);
    EXPECT_FLOAT_EQ(loader->progressBar->getPercentage(), 100.0f);
    EXPECT_TRUE(fixture.stepUntil([&] { return screen() == "MainScene"; }, 3));
}

TEST_F(BootLoadingTest, LeavesOnlyOnceTheSoundWorkerHasFinished) {
    finishTutorial();
    LoadingScene* loader = runBootToWorkerDone();
    ASSERT_NE(loader, nullptr);
    ASSERT_FALSE(Global::getInstance()->soundPreloadPending) << "the preload was handed to the worker";

    // From here on the screen reads a worker whose task the test holds.
    Global* global = Global::getInstance();
    MyAsync* bootWorker = global->myAsync;
    MyAsync* busyWorker = MyAsync::create();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    fixture.backend().setWaitForWorkers(false);  // frames go on while the test holds the worker
    busyWorker->openOnceProcess([released] { released.wait(); });
    global->myAsync = busyWorker;

    fixture.stepSeconds(5);
    EXPECT_EQ(screen(), "LoadingScene");
    // Every load has reported, each exactly once.
    EXPECT_EQ(loader->m_nResAddCount, loader->totalLoads);
    EXPECT_FALSE(loader->readyToLeave);

    release.set_value();
    for (int i = 0; i < 2000 && !busyWorker->getIsProcessOver(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(busyWorker->getIsProcessOver());
    EXPECT_TRUE(fixture.stepUntil([&] { return screen() == "MainScene"; }, 3));
    global->myAsync = bootWorker;
    delete busyWorker;
}

TEST_F(BootLoadingTest, FirstLaunchWritesTheDefaultsAndOpensTheTutorialBattle) {
    RenWu_ID = 3;
    ChongWu_ID = 2;
    Game_GuanKa = 7;
    engine::SimpleAudioEngine::getInstance()->playBackgroundMusic("qom_audio/Bgm/menu.mp3", true);
    LoadingScene* loader = runBootToWorkerDone();
    ASSERT_NE(loader, nullptr);
    ASSERT_TRUE(fixture.stepUntil([&] { return loader->m_nResAddCount == loader->totalLoads; }, 600));
    const long allReported = engine::Director::currentFrame();
    ASSERT_TRUE(fixture.stepUntil([&] { return screen() == "KolGameScene"; }, 10));
    // One frame for the worker check, one for the tutorial test, which loads
    // the battle files; the battle opens on the frame after.
    EXPECT_LE(engine::Director::currentFrame() - allReported, 3);

    // The tutorial: hero 1, pet 1, level 99, with the battle files loaded and
    // the menu music stopped.
    EXPECT_EQ(RenWu_ID, 1);
    EXPECT_EQ(ChongWu_ID, 1);
    EXPECT_EQ(Game_GuanKa, 99);
    EXPECT_FALSE(engine::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
    for (const std::string& path : LoadingResourceLists::battleArmatureExports())
        EXPECT_TRUE(engine::ArmatureDataManager::getInstance()->isExportLoaded(path)) << path;
    EXPECT_NE(Vantor::KolGameScene::getInstance(), nullptr);

    // The first-run values of both stores, and the toy notice day.
    auto values = rowMap();
    EXPECT_EQ(values["GameTiLi"], "120");
    EXPECT_EQ(values["Game_HongBaoNum"], "3");
    EXPECT_EQ(values["GameZhiYin"], "0");
    EXPECT_EQ(values["LevelNum6"], "1");
    engine::UserDefault* preferences = engine::UserDefault::getInstance();
    EXPECT_TRUE(preferences->getBoolForKey("initProps", false));
    EXPECT_EQ(preferences->getIntegerForKey("Game_HuDunNum", 0), 1);
    EXPECT_EQ(preferences->getIntegerForKey("JieSuo1", 0), 1);
    EXPECT_EQ(preferences->getIntegerForKey("WanJu_Ri", 0), 14);

    EXPECT_EQ(hostEvents(),
              (std::vector<std::string>{"getIMEI()", "getIMSI()", "getMAC()", "getVersionCode()", "getChannelID()"}));
}

TEST_F(BootLoadingTest, AfterTheTutorialTheBootEndsOnTheTitleMenuWithTheOfflineStamina) {
    // A boot after play: stamina 110, the countdown at 3:40, the stamina
    // clock's last tick at 10:03:20 today; now 10:15:05.
    engine::UserDefault::getInstance()->setBoolForKey("initProps", true);
    finishTutorial();
    write(SavedKeys::GameTiLi, "110");
    write(SavedKeys::TiliFenNum, "3");
    write(SavedKeys::TiliMiaoNum, "40");
    const std::pair<const char*, const char*> stamp[] = {{SavedKeys::TiLi_Nian, "2026"}, {SavedKeys::TiLi_Yue, "3"},
                                                         {SavedKeys::TiLi_Ri, "14"},     {SavedKeys::TiLi_Shi, "10"},
                                                         {SavedKeys::TiLi_Fen, "3"},     {SavedKeys::TiLi_Miao, "20"}};
    for (const auto& key : stamp) write(key.first, key.second);
    engine::Clock::setLocal(2026, 3, 14, 10, 15, 5);

    ASSERT_NE(runBootToWorkerDone(), nullptr);
    ASSERT_TRUE(fixture.stepUntil([&] { return screen() == "MainScene"; }, 600));
    EXPECT_EQ(Global::getInstance()->mainScene, fixture.findByType<MainScene>());
    EXPECT_EQ(read(SavedKeys::GameTiLi), "112");
    EXPECT_EQ(Global::getInstance()->staminaMinutes, 0);
    EXPECT_EQ(Global::getInstance()->staminaSeconds, 40);
    // No battle files for the title menu; the identifiers are asked for on
    // every boot.
    EXPECT_FALSE(engine::ArmatureDataManager::getInstance()->isExportLoaded(
        LoadingResourceLists::battleArmatureExports().front()));
    EXPECT_EQ(hostEvents().size(), 5u);
    // The title music (id 77) starts while the title menu is made.
    bool titleMusic = false;
    for (const auto& event : fixture.events("music"))
        titleMusic |= event.details.rfind("play ", 0) == 0 && event.details.find(" loop") != std::string::npos;
    EXPECT_TRUE(titleMusic);
}

}  // namespace
