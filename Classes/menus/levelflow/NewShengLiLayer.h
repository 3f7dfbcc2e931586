// The victory screen. As soon as it opens it releases the battle's animation
// data, which the battle and its retries shared; it keeps itself in Global's
// screen registry while it lives.
//
// This is the start of the class: its factory, its registry slot, the end of
// the running battle (isInLevel) and the release. The stars, the coin payout
// and the buttons come with the result screens themselves.
#pragma once

#include "engine.h"

class NewShengLiLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(NewShengLiLayer)
    ~NewShengLiLayer() override;
    bool init() override;

    // Removes the battle's animation exports, one by one in load order.
    void ClearGuGe();

    // Cleared while a popup of the screen is open; the top bar's back button
    // acts only while it is set.
    bool inputEnabled = true;
};
