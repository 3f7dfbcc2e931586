// The shortage popup: no red envelope is left (type 1, from the red-envelope
// screen) or keys are short (type 2, from the building screen). Its go button
// leads to the level select to earn more; its close button closes it. In the
// first run it opens the tutorial overlay that points at the go button.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// 1: red envelopes used up; any other value: keys short (2 is what the
// building screen sets). Set by the opener just before create().
extern int HBYS_TiShiLayer_type;

class HBYS_TiShiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(HBYS_TiShiLayer)
    bool init() override;
    void menuSpriteCallback(engine::Ref* sender);

    engine::Sprite* tipPanel = nullptr;
    engine::MenuItemSprite* goButton = nullptr;
    engine::MenuItemSprite* closeButton = nullptr;

private:
    void openTutorialStep();
};
