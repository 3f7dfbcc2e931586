// The notice popup of the menus, one of three notices by GongGao_type: 1 the
// building-activity notice, whose button leads to the base-building screen
// and which has a close button; 2 the toy notice; 3 the toy notice with a
// claim button, which flips the toy art for next time and opens the details
// (XiangQingLayer). Types 2 and 3 close only through their button. The
// opener sets GongGao_type, then adds the popup over everything it shows
// (the title at z 888, the level select at z 1000); it swallows every touch
// below it.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// Which notice the next popup shows (1-3).
extern int GongGao_type;
// The toy notice's art variant: preference "genghuan" as the popup found it.
extern int GongGao_TianShu;

class GongGaoLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(GongGaoLayer)
    bool init() override;
    void menuSpriteCallback(engine::Ref* sender);

    // Owned by the scene graph.
    engine::Sprite* noticeBoard = nullptr;
    engine::MenuItemSprite* actionItem = nullptr;
    // Type 1 only.
    engine::MenuItemSprite* closeItem = nullptr;

private:
    void closeNotice();
    void confirmNotice();
    // The popup type this popup was built with.
    int type = 2;
    // A button was pressed: the board is on its way out.
    bool leaving = false;
};
