// The firing-pattern preview panel that slides in from the right over hero
// select: the hero in front (RenWu_ID) firing at its saved level over a
// battle background, and over it, from the first star on, its side weapon at
// the saved star rank. Hero select turns its own input off before adding the
// panel; the panel gives it back once it has slid out again.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

namespace Vantor {
class QOM_zhanShiLayer;
}

// What the panel shows; hero select sets 1, the hero and its side weapon,
// the only content there is.
extern int NewDanMuZanShiLayer_type;

class NewDanMuZanShiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(NewDanMuZanShiLayer)
    bool init() override;

    // The close button: the panel slides out, then closePreviewPanel.
    void menuSpriteCallback(engine::Ref* sender);
    // Hero select takes input again (in a new touch) and the panel goes.
    void closePreviewPanel();

    // Owned by the scene graph.
    engine::Node* panelNode = nullptr;
    engine::MenuItemSprite* closeButton = nullptr;
    engine::Sprite* headerSprite = nullptr;
    // The two previews, inside the layout's "ScrollView_1".
    Vantor::QOM_zhanShiLayer* heroPreview = nullptr;
    Vantor::QOM_zhanShiLayer* sideWeaponPreview = nullptr;
    // Set by the first close tap: the panel is sliding out.
    bool closing = false;
};
