// The victory screen. As soon as it opens it releases the battle's animation
// data, which the battle and its retries shared; it keeps itself in Global's
// screen registry while it lives.
//
// This is the start of the class: its scene with the top bar, its factory,
// its registry slot, the end of the running battle (isInLevel), the release
// and the input flag, which nothing sets yet: the stars, the coin settlement
// that ends with input on, and the buttons come with the result screens
// themselves.
#pragma once

#include "engine.h"

class NewShengLiLayer : public engine::Layer {
public:
    // A new scene holding the victory screen at z 0 and, above it at z 88, a
    // top bar of host type 17. The level director replaces the battle with
    // it when a won level ends.
    static engine::Scene* createScene();
    ENGINE_CREATE_FUNC(NewShengLiLayer)
    ~NewShengLiLayer() override;
    bool init() override;

    // Removes the battle's animation exports, one by one in load order.
    void ClearGuGe();

    // The screen's buttons and the top bar's back button act only while it
    // is set: off from the start until the coin settlement has ended, and
    // while a popup of the screen is open.
    bool inputEnabled = false;
};
