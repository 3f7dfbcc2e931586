// The hero level-up screen, on which the hero in front of hero select
// (RenWu_ID) is levelled up. It is a whole scene with the top bar inside it;
// it returns to hero select or to the level select (ShengJiLayer_type), and
// keeps itself in Global's screen registry while it lives.
//
// This is the start of the class: its scene, its registry slot, its music,
// the stat panel's slide-in that opens its input, and the way out. The hero,
// the pips, the combat power and the level-up itself come with the level-up
// screen.
#pragma once

#include "engine.h"
#include "scene/Sprite.h"

class ShengJiLayer : public engine::Layer {
public:
    // A scene with the level-up screen and its top bar (up_tiao_type 9, in
    // the layer at z 0). Set ShengJiLayer_type first.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(ShengJiLayer)
    ~ShengJiLayer() override;
    bool init() override;

    // Menu music 78, looping.
    void RandMusic();
    // Leaves: input off, the top bar and the panel slide away, then hero
    // select (ShengJiLayer_type 1) or the level select (2).
    void cloae_layer();

    // The screen takes its button and the top bar's back button; off while
    // it slides in and while it leaves.
    bool inputEnabled = false;
    // Owned by the scene graph.
    engine::Sprite* statPanel = nullptr;

private:
    void onLevelUpScreenReady();
    void leaveLevelUpScreen();
};
