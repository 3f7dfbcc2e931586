// The rewarded-advert frame: a dimmed frame over the running scene inside
// which the host is asked to show a rewarded advert. It tells the host when
// it opens (1) and when its close button closes it (2), through the
// rewarded-advert call that reaches the host only while Global's
// rewardedAdsEnabled is set; it grants nothing itself. Closed, it empties
// itself and stays attached, idle.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class JiLi_GuangGao_Layer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(JiLi_GuangGao_Layer)
    bool init() override;

    // Acts for closeItem only.
    void menuSpriteCallback(engine::Ref* sender);

    // Owned by the scene graph; null once the frame has been closed.
    engine::Sprite* frameSprite = nullptr;
    engine::MenuItemSprite* closeItem = nullptr;

private:
    bool _closing = false;
};
