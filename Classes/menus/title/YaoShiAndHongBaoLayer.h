// The help popup of the red-envelope screen (type 1) and the building screen
// (type 2): a picture of the help text on red envelopes or on keys, and an
// OK button that closes it.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// 1: help on red envelopes, 2: help on keys; any other value shows the panel
// without a picture. Set by the opener just before create().
extern int YaoShiAndHongBaoLayer_type;

class YaoShiAndHongBaoLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(YaoShiAndHongBaoLayer)
    bool init() override;
    void menuSpriteCallback(engine::Ref* sender);

    engine::Sprite* tipPanel = nullptr;
    engine::MenuItemSprite* okButton = nullptr;
};
