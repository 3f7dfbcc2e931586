#include "menus/levelflow/NewShengLiLayer.h"

#include "LoadingResourceLists.h"
#include "PX_uiLayer/CommonFile.h"
#include "battle/scene/BattleGlobals.h"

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
