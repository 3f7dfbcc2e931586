// The defeat overlay over the battle's HUD. Going back to the level select
// releases the battle's animation data; a retry keeps it, so the battle that
// follows needs no new load.
//
// This is the start of the class: its factory, the end of the running battle
// (isInLevel) and the release. The panel, its buttons and the retry come with
// the result screens themselves.
#pragma once

#include "engine.h"

class NewShiBaiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(NewShiBaiLayer)
    bool init() override;

    // Removes the battle's animation exports, one by one in load order (the
    // same list as the victory screen's).
    void ClearGuGe();
};
