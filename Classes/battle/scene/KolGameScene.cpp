#include "battle/scene/KolGameScene.h"

#include "KolTools.h"

bool isInLevel = false;

namespace Vantor {

KolGameScene* KolGameScene::mInstance = nullptr;

engine::Scene* KolGameScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (KolGameScene* layer = KolGameScene::create()) scene->addChild(layer);
    return scene;
}

KolGameScene::~KolGameScene() {
    if (mInstance == this) mInstance = nullptr;
}

bool KolGameScene::init() {
    engine::log("KolGameScene::init");
    if (!Layer::init()) return false;
    mInstance = this;
    return true;
}

void KolGameScene::setPauseState(bool pause) {
    KolTools::pauseOrResumeNode(this, pause);
}

}  // namespace Vantor
