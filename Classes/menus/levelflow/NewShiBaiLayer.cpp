#include "menus/levelflow/NewShiBaiLayer.h"

#include "LoadingResourceLists.h"
#include "battle/scene/BattleGlobals.h"

bool NewShiBaiLayer::init() {
    if (!Layer::init()) return false;
    // The battle under the overlay is over: the host's resume must not
    // restart it.
    isInLevel = false;
    return true;
}

void NewShiBaiLayer::ClearGuGe() {
    LoadingResourceLists::releaseBattleArmatures();
}
