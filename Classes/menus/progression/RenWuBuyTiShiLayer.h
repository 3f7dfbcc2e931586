// The hero purchase confirmation: hero select opens it when start is pressed
// while locked hero 4 or 5 (RenWuBuyTiShiLayer_type) is in front. Buy takes
// the hero's diamonds and unlocks it on hero select; cancel turns hero
// select to the best unlocked hero. Either way hero select gets its input
// back and the popup closes. It keeps itself in Global's screen registry
// while it lives.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class RenWuBuyTiShiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(RenWuBuyTiShiLayer)
    ~RenWuBuyTiShiLayer() override;
    bool init() override;

    // Both buttons; the sender says which.
    void menuSpriteCallback(engine::Ref* sender);
    // Completes a purchase on hero select.
    void GouMaiChengGong();

    // Owned by the scene graph.
    engine::Sprite* popupPanel = nullptr;
    engine::MenuItemSprite* cancelItem = nullptr;
    engine::MenuItemSprite* buyItem = nullptr;
    // Set by the first button press: the panel is popping out and a second
    // press (a double tap) does nothing.
    bool closing = false;

private:
    void close();
};
