// Pre-battle mode of the loading screen: the battle files load at once, one
// second in; the bar rises one percent a frame; about 100 frames later the
// chosen battle opens, or the tutorial battle while the tutorial is not done.
#include "LoadingResourceLists.h"
#include "LoadingTestSupport.h"
#include "PX_uiLayer/SavedKeys.h"
#include "audio/SimpleAudioEngine.h"
#include "scene/ProgressTimer.h"

namespace {

using loadingtest::LoadingTest;

class PreBattleLoadingTest : public LoadingTest {};

TEST_F(PreBattleLoadingTest, LoadsTheBattleFilesAndOpensTheChosenOrTheTutorialBattle) {
    struct Case {
        const char* name;
        const char* tutorialStep;
        int hero, pet, level;
    };
    const Case cases[] = {
        {"tutorial done", "1", 3, 2, 7},
        {"tutorial later in its steps", "17", 3, 2, 7},
        {"tutorial not done", "0", 1, 1, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Director::reset();
        engine::ArmatureDataManager::reset();
        engine::Recorder::instance().clear();
        write(SavedKeys::GameZhiYin, c.tutorialStep);
        Global::getInstance()->loadForBattle = 1;
        Global::getInstance()->soundPreloadPending = true;
        RenWu_ID = 3;
        ChongWu_ID = 2;
        Game_GuanKa = 7;
        engine::SimpleAudioEngine::getInstance()->playBackgroundMusic("qom_audio/Bgm/menu.mp3", true);
        engine::ArmatureDataManager* manager = engine::ArmatureDataManager::getInstance();

        LoadingScene* loader = runLoading();
        fixture.step();  // the running figure's own data
        const size_t before = manager->getLoadHistory().size();
        const long start = stepToModeChoice(loader);
        EXPECT_NEAR(start, 60, 1) << "one second after the set-up";

        // All 67 in the one frame, in list order; nothing of boot mode.
        const std::vector<std::string> loaded(manager->getLoadHistory().begin() + before,
                                              manager->getLoadHistory().end());
        EXPECT_EQ(loaded, LoadingResourceLists::battleArmatureExports());
        EXPECT_TRUE(loader->bootTextureFiles.empty());
        EXPECT_TRUE(Global::getInstance()->soundPreloadPending);
        EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey("initProps", false));

        // The bar rises one percent a frame from the figure's one load; the
        // battle update scheduled in the choice's frame first runs in the next.
        fixture.step(50);
        EXPECT_EQ(loader->m_nResAddCount, 1 + 50);
        EXPECT_FLOAT_EQ(loader->progressBar->getPercentage(), static_cast<float>(loader->m_nResAddCount.load()));

        ASSERT_TRUE(fixture.stepUntil([&] { return screen() == "KolGameScene"; }, 120));
        EXPECT_NEAR(engine::Director::currentFrame() - start, 99, 1);
        EXPECT_EQ(RenWu_ID, c.hero);
        EXPECT_EQ(ChongWu_ID, c.pet);
        EXPECT_EQ(Game_GuanKa, c.level);
        EXPECT_FALSE(engine::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
        EXPECT_TRUE(hostEvents().empty()) << "pre-battle mode asks the host for nothing";
    }
}

}  // namespace
