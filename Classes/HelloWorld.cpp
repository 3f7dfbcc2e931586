/*
 * Shows two pictures, registers the armatures that later scenes need, and moves on to the loading
 * scene by itself. createScene wraps the layer in a scene; init builds the pictures, registers the
 * armatures and puts a timed action on the background, whose callback switches scenes. The edition
 * flag is read once, during init.
 */
#include "HelloWorld.h"

#include "LoadingScene.h"
#include "PX_uiLayer/CommonFile.h"
#include "actions/Actions.h"
#include "armature/ArmatureDataManager.h"
#include "scene/Sprite.h"

namespace {

// The six hero bodies, the side weapon and the partner, which the battle
// and the firing preview create by name; nothing releases them.
const char* const kSplashArmatures[] = {
    "Vek_Qom/qom_player/Role_1.ExportJson",   "Vek_Qom/qom_player/Role_2.ExportJson",
    "Vek_Qom/qom_player/Role_3.ExportJson",   "Vek_Qom/qom_player/Role_4.ExportJson",
    "Vek_Qom/qom_player/Role_5.ExportJson",   "Vek_Qom/qom_player/Role_6.ExportJson",
    "Vek_Qom/qom_playerBt/Fuwuqi.ExportJson", "Vek_Qom/qom_player/xiaohuoban.ExportJson",
};

// Counted by the background's delay action, not by the time the armatures take.
constexpr float kSplashSeconds = 2.0f;

}  // namespace

engine::Scene* HelloWorld::createScene() {
    engine::Scene* scene = engine::Scene::create();
    // When the layer cannot be made, the scene is returned without a child.
    if (HelloWorld* layer = HelloWorld::create()) scene->addChild(layer);
    return scene;
}

HelloWorld::~HelloWorld() = default;

bool HelloWorld::init() {
    if (!Layer::init()) return false;

    engine::Sprite* background = engine::Sprite::create("MainUI/zg.jpg");
    engine::Sprite* notice = engine::Sprite::create("MainUI/xxjkyxzg.png");
    // Both pictures are needed: if either is missing, init fails before anything is added or any
    // timer starts.
    if (!background || !notice) return false;
    // (240, 400) is the middle of the 480 x 800 design space.
    background->setPosition(240, 400);
    addChild(background);

    notice->setPosition(240, 51);
    notice->setScale(0.49f);
    addChild(notice);

    // The sprites start with the usual art and only their textures are swapped, so position and
    // scale serve both editions. A change of the flag after this point does not alter a splash
    // already built.
    if (!Global::getInstance()->editionArt) {
        background->setTexture("MainUI/zg2.jpg");
        notice->setTexture("MainUI/mirnxinban.png");
    }

    for (const char* file : kSplashArmatures) engine::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);

    // The timer belongs to the background, a child of this layer, so the captured pointer is used
    // while the layer holds that child.
    background->runAction(engine::Sequence::create(engine::DelayTime::create(kSplashSeconds),
                                                   engine::CallFunc::create([this] { goToLoadingAfterSplash(); }),
                                                   nullptr));
    return true;
}

void HelloWorld::goToLoadingAfterSplash() {
    // The only place that chooses boot mode.
    Global::getInstance()->loadForBattle = 0;
    // The mode is written first, so the loading scene is created with 0 already in place.
    engine::Director::getInstance()->replaceScene(LoadingScene::createScene());
}
