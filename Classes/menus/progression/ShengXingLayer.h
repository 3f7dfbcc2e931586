// The hero star-up screen, on which the hero in front of hero select gains
// star ranks. It is a whole scene with the top bar inside it, returns to hero
// select, and keeps itself in Global's screen registry while it lives.
//
// This is the start of the class: its scene, its registry slot, the stat
// panel's slide-in, the input that opens once the screen has come in, and
// the way back. The stars, fragments, prices, previews and the one-click
// maximum star come with the star-up screen.
#pragma once

#include "engine.h"
#include "scene/Sprite.h"

class ShengXingLayer : public engine::Layer {
public:
    // A scene with the star-up screen and its top bar (up_tiao_type 12, in
    // the layer at z 4).
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ShengXingLayer)
    ~ShengXingLayer() override;
    bool init() override;

    // Leaves: input off, the top bar and the panel slide away, then hero
    // select.
    void cloae_layer();

    // The screen takes its buttons and the top bar's back button; off while
    // it slides in and while it leaves.
    bool inputEnabled = false;
    // Owned by the scene graph.
    engine::Sprite* statPanel = nullptr;

private:
    void enableStarUpInput();
    void leaveStarUpScreen();
};
