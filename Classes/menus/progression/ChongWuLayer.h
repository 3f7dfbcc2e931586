// The pet screen: the step between hero select and the level select, on
// which a pet is chosen for the battle. It is a whole scene with the top bar
// inside it; its start leads on to the level select and the top bar's back
// returns to hero select. It keeps itself in Global's screen registry while
// it lives.
//
// This is the start of the class: its scene, its registry slot, the input
// that opens once the screen has come in, the start button and the way back.
// The pet carousel, buying, equipping and the purchase confirmation come
// with the pet screen.
#pragma once

#include "armature/Armature.h"
#include "engine.h"
#include "scene/MenuItem.h"

class ChongWuLayer : public engine::Layer {
public:
    // A scene with the pet screen and its top bar (up_tiao_type 13, a child
    // of the pet layer).
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ChongWuLayer)
    ~ChongWuLayer() override;
    bool init() override;

    // The start button.
    void menuSpriteCallback(engine::Ref* sender);
    // Back to hero select at once; the top bar starts sliding away.
    void cloae_layer();

    // The screen takes its buttons and the top bar's back button.
    bool inputEnabled = false;
    // Owned by the scene graph.
    engine::MenuItemSprite* startItem = nullptr;
    engine::Armature* startArmature = nullptr;
};
