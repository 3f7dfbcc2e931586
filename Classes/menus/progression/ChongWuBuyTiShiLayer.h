// The pet purchase confirmation: the pet screen opens it when start is
// pressed while the shown pet (ChongWuBuyTiShiLayer_type) is still locked.
// Buy pays for the pet on the pet screen, which stays up; cancel goes on to
// the level select without the pet. Either way the pet screen gets its input
// back and the popup closes.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// The pet (1-4) whose picture the confirmation shows.
extern int ChongWuBuyTiShiLayer_type;

class ChongWuBuyTiShiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(ChongWuBuyTiShiLayer)
    bool init() override;

    // Both buttons; the sender says which.
    void menuSpriteCallback(engine::Ref* sender);

    // Owned by the scene graph.
    engine::Sprite* popupPanel = nullptr;
    engine::MenuItemSprite* cancelItem = nullptr;
    engine::MenuItemSprite* buyItem = nullptr;
    // Set by the first button press: the panel is popping out and a second
    // press (a double tap) does nothing.
    bool closing = false;
};
