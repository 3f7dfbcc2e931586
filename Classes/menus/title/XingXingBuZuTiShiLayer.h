// The "not enough stars" popup over the chapter star-chest screen: the
// chapter's stars do not yet meet the chest asked for. A picture and an OK
// button that closes it.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class XingXingBuZuTiShiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(XingXingBuZuTiShiLayer)
    bool init() override;
    void menuSpriteCallback(engine::Ref* sender);

    engine::Sprite* tipPanel = nullptr;
    engine::MenuItemSprite* okButton = nullptr;
};
