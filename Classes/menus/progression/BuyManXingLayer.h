// The confirmation of the star-up screen's one-click maximum star: buy takes
// 150 diamonds and has the star-up screen (reached through Global's registry)
// grant rank 3; too few diamonds show the star-up screen's message instead.
// Either button gives the star-up screen its input back, at the tap, and
// closes the popup, which then removes its children and stays as an empty
// layer.
#pragma once

#include "engine.h"
#include "scene/MenuItem.h"
#include "scene/Sprite.h"

// What the confirmation sells; the star-up screen sets 7, the maximum star,
// the only kind there is.
extern int BuyXingLayer_type;

class BuyManXingLayer : public engine::Layer {
public:
    // The diamonds the maximum star costs, whatever the present rank.
    static constexpr int kPrice = 150;

    ENGINE_CREATE_FUNC(BuyManXingLayer)
    bool init() override;

    // Both buttons, told apart by their tag: 1 buy, 2 close.
    void menuSpriteCallback(engine::Ref* sender);

    // Owned by the scene graph until the popup has closed.
    engine::Sprite* contentSprite = nullptr;
    engine::MenuItemSprite* buyButton = nullptr;
    engine::MenuItemSprite* closeButton = nullptr;
    // Set by the first button press: the panel is popping out and a second
    // press (a double tap) does nothing.
    bool closing = false;

private:
    void close();
    void closeMaxStarPopup();
};
