// The level select's free coin gift at its upper right: ten gifts of 10 to 19
// coins each, every one shown as a coin flying to the top bar's coin counter
// and paid as it lands, then a 10:00 countdown (run by the top bar's
// one-second timer) before the next ten. Its state lives in Global for the
// launch. The node draws the gift's armature with its labels; the level
// select keeps the tap area over it and passes its taps on.
#pragma once

#include "engine.h"
#include "scene/LabelAtlas.h"
#include "scene/Sprite.h"

class FreeCoinGift : public engine::Node {
public:
    ENGINE_CREATE_FUNC(FreeCoinGift)
    bool init() override;

    // A tap on the gift: one gift while it is ready, or the countdown when
    // the tenth coin is still flying; nothing during the countdown.
    void onGiftTapped();
    // Hands out one gift: sound, count, burst and the coin's flight.
    void Create_jinBi();
    // Shows the gifts left while ready, the countdown otherwise.
    void _initShuju();

    // Ready: the countdown is at 0:00.
    static bool giftReady();
    // The end of a coin's flight (or of its screen): the coins of one gift
    // and, after the tenth, the countdown.
    static void payGift();

    // The flag of the screen that keeps its other buttons waiting while a
    // coin flies; set by the screen that shows the gift.
    bool* popupOpen = nullptr;

    // Owned by the scene graph.
    engine::LabelAtlas* giftMinutesLabel = nullptr;
    engine::LabelAtlas* giftSecondsLabel = nullptr;
    engine::Sprite* giftColon = nullptr;
    engine::LabelAtlas* giftsLeftLabel = nullptr;
};
