#include "PX_uiLayer/CommonFile.h"

#include "MyAsync.h"
#include "PX_uiLayer/ToskConnection.h"

Global* Global::getInstance() {
    static Global* instance = new Global();
    return instance;
}

Global::Global() {
    // Every other member has its start value from its declaration; the
    // worker comes last.
    myAsync = MyAsync::create();
}

// Only objects made by tests are ever destroyed (the game's one object lives
// as long as the process). A worker whose task may still run is left alone.
Global::~Global() {
    if (myAsync && myAsync->getIsProcessOver()) delete myAsync;
}
