#include "battle/scene/KolGameScene.h"

bool isInLevel = false;

namespace Vantor {

KolGameScene* KolGameScene::mInstance = nullptr;

namespace {

void pauseOrResumeSubtree(engine::Node* node, bool pause) {
    for (engine::Node* child : node->getChildren()) {
        if (!child) continue;
        if (pause) child->pause();
        else child->resume();
        pauseOrResumeSubtree(child, pause);
    }
}

}  // namespace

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

void KolGameScene::setPauseState(bool pause) { pauseOrResumeSubtree(this, pause); }

}  // namespace Vantor
