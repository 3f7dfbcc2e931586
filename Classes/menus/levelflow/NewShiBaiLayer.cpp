#include "menus/levelflow/NewShiBaiLayer.h"

#include "LoadingResourceLists.h"

bool NewShiBaiLayer::init() {
    return Layer::init();
}

void NewShiBaiLayer::ClearGuGe() {
    LoadingResourceLists::releaseBattleArmatures();
}
