#include "menus/title/MainScene.h"

#include "PX_uiLayer/CommonFile.h"
#include "PX_uiLayer/ScreenGlobals.h"

namespace {

// Menu music 77, the title music.
constexpr int kTitleMusic = 77;
constexpr int kPlay = 1;

}  // namespace

engine::Scene* MainScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (MainScene* layer = MainScene::create()) scene->addChild(layer);
    return scene;
}

MainScene::~MainScene() {
    Global::unregisterScreen(Global::getInstance()->mainScene, this);
}

bool MainScene::init() {
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->mainScene, this);
    // Plays only while the music switch is on.
    if (MainMenu_music_type == 1) Global::getInstance()->dealSoundMusic(kTitleMusic, kPlay, true);
    return true;
}
