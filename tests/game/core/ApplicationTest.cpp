// Application start: the launch settings, the search paths, the splash with
// its edition art, its 2-second delay (lengthened by time in the background),
// and the background and foreground hooks on the two audio players.
#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"
#include "GameApplication.h"
#include "HelloWorld.h"
#include "LoadingScene.h"
#include "armature/ArmatureDataManager.h"
#include "assets/Texture2D.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "scene/Sprite.h"

namespace {

// Runs a real GameApplication under a headless fixture, so each test can launch it, step frames
// and then look at the running scene, the two audio players, the search paths and Global's
// switches. Those are process-wide, so the constructor and destructor reset state that would
// otherwise leak from one test into the next.
class ApplicationTest : public ::testing::Test {
protected:
    // The body runs after app and fixture are built, so the resets also drop whatever their
    // construction left in the stores.
    ApplicationTest() : fixture(&app) {
        engine::UserDefault::reset();
        engine::Recorder::instance().clear();
        engine::ArmatureDataManager::reset();
        coretest::resetGlobal();
    }
    // This body runs before the members are destroyed, so both audio players end while the fixture
    // and the application still exist.
    ~ApplicationTest() override {
        engine::SimpleAudioEngine::end();
        engine::AudioEngine::end();
        coretest::resetGlobal();
    }

    // The class name of the running screen: the running scene's first child.
    std::string screen() const {
        // With no scene, or a scene without children, the result is "none", so a screen comparison
        // fails plainly instead of reading a missing child.
        engine::Scene* scene = fixture.runningScene();
        if (!scene || scene->getChildren().empty()) return "none";
        return engine::classNameOf(scene->getChildren().at(0));
    }
    // The frame at which each screen became the running one.
    long sceneFrame(const std::string& name) const {
        // Matches by substring and returns the first hit in the event list; -1 means the screen
        // never ran.
        for (const auto& event : fixture.events("scene"))
            if (event.details.find(name) != std::string::npos) return event.frame;
        return -1;
    }

    // Must stay declared before fixture, which is built with its address; destruction then goes in
    // reverse, fixture first.
    GameApplication app;
    engine::test::Fixture fixture;
};

TEST_F(ApplicationTest, LaunchSetsFrameRateDesignSpaceAndSearchPaths) {
    ASSERT_TRUE(fixture.launch());
    engine::Director* director = engine::Director::getInstance();
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 60);
    EXPECT_FALSE(director->isDisplayStats());
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize().width, 480.0f);
    EXPECT_EQ(director->getOpenGLView()->getDesignResolutionSize().height, 800.0f);
    EXPECT_EQ(director->getOpenGLView()->getResolutionPolicy(), engine::ResolutionPolicy::ExactFit);

    const std::vector<std::string> expected = {"Vek_Qom",
                                               "Vek_Qom/qom_prop",
                                               "Vek_Qom/qom_npc",
                                               "Vek_Qom/qom_npcBt",
                                               "Vek_Qom/qom_bg",
                                               "Vek_Qom/qom_effect",
                                               "Vek_Qom/qom_gameUI",
                                               "Vek_Qom/qom_JiJuXie",
                                               "Vek_Qom/qom_playerBt",
                                               "Vek_Qom/qom_player",
                                               "Vek_Qom/qom_DaZhao",
                                               "Vek_Qom/zhiYin",
                                               "Vek_Qom/qom_liBao"};
    std::vector<std::string> paths = engine::FileUtils::getInstance()->getSearchPaths();
    // Stops the test on a size mismatch, since the loop below indexes paths by the expected count.
    ASSERT_EQ(paths.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        // Trailing slashes are dropped before comparing, so "Vek_Qom/" and "Vek_Qom" count as the
        // same path; the order still has to match.
        std::string path = paths[i];
        while (!path.empty() && path.back() == '/') path.pop_back();
        EXPECT_EQ(path, expected[i]) << i;
    }

    // The finger first, then the splash's eight exports, all loaded at once.
    const std::vector<std::string> loads = {
        "Vek_Qom/zhiYin/Shouzhi.ExportJson",       "Vek_Qom/qom_player/Role_1.ExportJson",
        "Vek_Qom/qom_player/Role_2.ExportJson",    "Vek_Qom/qom_player/Role_3.ExportJson",
        "Vek_Qom/qom_player/Role_4.ExportJson",    "Vek_Qom/qom_player/Role_5.ExportJson",
        "Vek_Qom/qom_player/Role_6.ExportJson",    "Vek_Qom/qom_playerBt/Fuwuqi.ExportJson",
        "Vek_Qom/qom_player/xiaohuoban.ExportJson"};
    // Whole-list equality: a missing, extra, repeated or reordered load fails.
    EXPECT_EQ(engine::ArmatureDataManager::getInstance()->getLoadHistory(), loads);
    EXPECT_EQ(screen(), "HelloWorld");
}

TEST_F(ApplicationTest, FilesWithoutAFolderAreFoundInSearchPathOrder) {
    std::string root = engine::test::makeTempDir("tarvoquest-assets-");
    auto put = [&](const std::string& relative) {
        std::filesystem::path path = std::filesystem::path(root) / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << "x";
    };
    // Each name exists in two folders so that the order decides: a.png in the first and second
    // search paths, b.png in the fourth and the last. The earlier folder has to win both times.
    put("Vek_Qom/a.png");
    put("Vek_Qom/qom_prop/a.png");
    put("Vek_Qom/qom_npcBt/b.png");
    put("Vek_Qom/qom_liBao/b.png");
    engine::FileUtils::getInstance()->setAssetRoot(root);
    ASSERT_TRUE(fixture.launch());
    engine::FileUtils* files = engine::FileUtils::getInstance();
    EXPECT_EQ(files->fullPathForFilename("a.png"), root + "/Vek_Qom/a.png");
    EXPECT_EQ(files->fullPathForFilename("b.png"), root + "/Vek_Qom/qom_npcBt/b.png");
    engine::test::removeTree(root);
}

struct SplashArt {
    bool editionArt;
    const char* background;
    const char* notice;
};

TEST_F(ApplicationTest, EditionArtPicksTheSplashArt) {
    const SplashArt cases[] = {{true, "MainUI/zg.jpg", "MainUI/xxjkyxzg.png"},
                               {false, "MainUI/zg2.jpg", "MainUI/mirnxinban.png"}};
    // Global was reset by the fixture, so the first pass checks the start value of editionArt as
    // well as its art. The true row must therefore stay first; later rows set the switch before
    // the scene is created.
    for (const SplashArt& c : cases) {
        // The first case is a fresh launch's art, with the switch as it starts.
        if (&c != cases) Global::getInstance()->editionArt = c.editionArt;
        engine::Scene* scene = fixture.runScene(HelloWorld::createScene());
        auto* splash = fixture.findByType<HelloWorld>(scene);
        ASSERT_NE(splash, nullptr);
        // Guards the at(0) and at(1) reads below, and fixes the child order as background first,
        // notice second.
        ASSERT_EQ(splash->getChildrenCount(), 2u);
        auto* background = dynamic_cast<engine::Sprite*>(splash->getChildren().at(0));
        auto* notice = dynamic_cast<engine::Sprite*>(splash->getChildren().at(1));
        // A child that is not a Sprite casts to null and ends the test here, before it is
        // dereferenced.
        ASSERT_TRUE(background && notice);
        EXPECT_EQ(background->getTexture()->getName(), c.background);
        EXPECT_EQ(notice->getTexture()->getName(), c.notice);
        // The middle of the 480 by 800 design size.
        EXPECT_EQ(background->getPosition(), engine::Vec2(240, 400));
        EXPECT_EQ(notice->getPosition(), engine::Vec2(240, 51));
        EXPECT_FLOAT_EQ(notice->getScale(), 0.49f);
    }
}

TEST_F(ApplicationTest, SplashGivesWayToTheBootLoadingAfterTwoSeconds) {
    // Starts at a non-zero value so that the later check for 0 proves the way to the loading
    // screen cleared it.
    Global::getInstance()->loadForBattle = 1;
    ASSERT_TRUE(fixture.launch());
    // At 60 frames a second, 115 frames are about 1.92 s, just short of the delay; the 10 further
    // frames reach 125, about 2.08 s.
    fixture.step(115);
    EXPECT_EQ(screen(), "HelloWorld");
    fixture.step(10);
    EXPECT_EQ(screen(), "LoadingScene");
    EXPECT_EQ(Global::getInstance()->loadForBattle, 0);
    long splash = sceneFrame("HelloWorld");
    long loading = sceneFrame("LoadingScene");
    // Rules out the -1 of a splash that was never recorded, which would distort the difference
    // below.
    ASSERT_GE(splash, 0);
    // The stepped checks only bracket the change; this one pins it to 120 frames, give or take
    // one.
    EXPECT_NEAR(static_cast<double>(loading - splash), 120.0, 1.0);
}

TEST_F(ApplicationTest, BackgroundStopsTimeAndSoundAndDelaysTheSplash) {
    ASSERT_TRUE(fixture.launch());
    engine::SimpleAudioEngine::getInstance()->playBackgroundMusic("qom_audio/Bgm/BGM_menu.mp3", true);
    // Looped, so the sound cannot simply run out before its state is checked.
    int battleSound = engine::AudioEngine::play2d("qom_audio/Sfx/sfx_button.ogg", true);
    fixture.step(60);

    fixture.background();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(engine::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
    // Paused and not ended: the same id has to report Playing again after the return to the
    // foreground.
    EXPECT_EQ(engine::AudioEngine::getState(battleSound), engine::AudioState::Paused);
    fixture.step(600);  // ten seconds away: the splash does not move on
    EXPECT_EQ(screen(), "HelloWorld");

    fixture.foreground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_TRUE(engine::SimpleAudioEngine::getInstance()->isBackgroundMusicPlaying());
    EXPECT_EQ(engine::AudioEngine::getState(battleSound), engine::AudioState::Playing);
    // Only foreground frames count towards the delay: 60 before the break plus 55 now make 115,
    // still the splash, and 10 more make 125. If the 600 background frames counted, the loading
    // screen would already be up.
    fixture.step(55);
    EXPECT_EQ(screen(), "HelloWorld");
    fixture.step(10);
    EXPECT_EQ(screen(), "LoadingScene");
}

TEST(GameApplicationLifetime, DestructorSaysGoodbye) {
    engine::Director::reset();
    std::vector<std::string> lines;
    // Keeps the sink that was in place, so it can be put back once the application's scope has
    // closed.
    engine::LogSink previous =
        engine::setLogSink([&](engine::LogLevel, const std::string& line) { lines.push_back(line); });
    { GameApplication app; }
    // The temporary sink holds a reference to the local lines, so it must be replaced before this
    // test returns.
    engine::setLogSink(previous);
    bool found = false;
    for (const auto& line : lines)
        found = found || line.find("TuiChuYouXi" + std::string(36, '!')) != std::string::npos;
    EXPECT_TRUE(found);
}

}  // namespace
