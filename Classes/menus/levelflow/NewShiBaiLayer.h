// The defeat overlay over the battle's HUD: the defeat panel with two
// buttons. Back releases the battle's animation data and opens the level
// select; retry starts the same level again at once through a 1 s fade,
// keeping that data, without the loading screen and without stamina. It also
// ends the running battle for the host, reports the defeat and asks for an
// advert. Each button acts once.
#pragma once

#include "armature/Armature.h"
#include "engine.h"
#include "scene/MenuItem.h"

class NewShiBaiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(NewShiBaiLayer)
    bool init() override;

    // The back and retry buttons.
    void menuSpriteCallback(engine::Ref* sender);
    // Removes the battle's animation exports, one by one in load order (the
    // same list as the victory screen's).
    void ClearGuGe();

    // Owned by the scene graph.
    engine::MenuItemSprite* backItem = nullptr;
    engine::MenuItemSprite* retryItem = nullptr;
    bool inputEnabled = false;
    engine::Armature* defeatPanel = nullptr;
};
