#include "menus/levelflow/NewShengLiLayer.h"

#include "LoadingResourceLists.h"
#include "PX_uiLayer/CommonFile.h"
#include "battle/scene/BattleGlobals.h"
#include "menus/title/UpTiaoLayer.h"

namespace {
constexpr int kTopBarZ = 88;
constexpr int kTopBarHost = 17;
}  // namespace

engine::Scene* NewShengLiLayer::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (NewShengLiLayer* layer = NewShengLiLayer::create()) scene->addChild(layer, 0);
    up_tiao_type = kTopBarHost;
    if (UpTiaoLayer* bar = UpTiaoLayer::create()) scene->addChild(bar, kTopBarZ);
    return scene;
}

NewShengLiLayer::~NewShengLiLayer() {
    Global::unregisterScreen(Global::getInstance()->newShengLiLayer, this);
}

bool NewShengLiLayer::init() {
    if (!Layer::init()) return false;
    Global::registerScreen(Global::getInstance()->newShengLiLayer, this);
    isInLevel = false;
    ClearGuGe();
    return true;
}

void NewShengLiLayer::ClearGuGe() {
    LoadingResourceLists::releaseBattleArmatures();
}
