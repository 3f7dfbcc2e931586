// The unlock-condition popup of hero select: opened by start while hero 2 or
// hero 6 is in front and still locked, it shows the picture of the day of the
// login reward that grants that hero (JieSuoTiShiLayer_Type 1: hero 2, else
// hero 6 with the digit 6). Its one button gives hero select its input back,
// turns the strip to the best unlocked hero and closes the popup.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class JieSuoTiShiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(JieSuoTiShiLayer)
    bool init() override;
    // The OK button.
    void menuSpriteCallback(engine::Ref* sender);

    // Owned by the scene graph.
    engine::Sprite* tipPanel = nullptr;
    engine::MenuItemSprite* okButton = nullptr;
};
