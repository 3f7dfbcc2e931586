#include "GameApplication.h"

#include "HelloWorld.h"
#include "JniTestHelper.h"
#include "armature/ArmatureDataManager.h"
#include "assets/FileUtils.h"
#include "audio/AudioEngine.h"
#include "audio/SimpleAudioEngine.h"
#include "engine.h"

namespace {

// The design space: portrait, in points; every position of the game is given in it.
constexpr float kDesignWidth = 480.0f;
constexpr float kDesignHeight = 800.0f;

// Searched in this order after the asset root; files named without a folder
// are found here.
const char* const kSearchPaths[] = {
    "Vek_Qom",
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
    "Vek_Qom/qom_liBao",
};

}  // namespace

GameApplication::~GameApplication() {
    engine::log("TuiChuYouXi!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
}

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    engine::GLView* glview = director->getOpenGLView();

    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60);
    glview->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::ExactFit);

    for (const char* path : kSearchPaths) engine::FileUtils::getInstance()->addSearchPath(path);

    // The pointing finger that the tutorial overlay, the level select, the
    // tutorial hints and the revive offer create by name.
    engine::ArmatureDataManager::getInstance()->addArmatureFileInfo("Vek_Qom/zhiYin/Shouzhi.ExportJson");

    // Without a Java host, the engine's desktop host answers the device
    // identifier requests as the Java host would.
    JniTestHelper::answerIdentifierRequestsOnDesktop();

    director->runWithScene(HelloWorld::createScene());
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    engine::SimpleAudioEngine::getInstance()->pauseBackgroundMusic();
    engine::AudioEngine::pauseAll();
}

void GameApplication::applicationWillEnterForeground() {
    engine::Director::getInstance()->startAnimation();
    engine::SimpleAudioEngine::getInstance()->resumeBackgroundMusic();
    engine::AudioEngine::resumeAll();
}
