// The toy notice's details, opened by the claim button of the toy notice: it
// records today as the day of the last claim, and its one button leads back
// to the plain toy notice. It swallows every touch below it.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

class XiangQingLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(XiangQingLayer)
    bool init() override;
    void menuSpriteCallback(engine::Ref* sender);

    // Owned by the scene graph.
    engine::Sprite* noticeBoard = nullptr;
    engine::MenuItemSprite* detailsItem = nullptr;

private:
    void reopenToyNotice();
    bool leaving = false;
};
