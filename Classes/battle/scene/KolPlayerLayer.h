// The hero layer of a battle: the hero that the player drags and that fires
// on its own. This is the start of the class: the hero, its touch handling
// and its fire are added with the battle itself.
#pragma once

#include "engine.h"

namespace Vantor {

class KolPlayerLayer : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolPlayerLayer)
    bool init() override;

    // A touch is held; a second touch is refused while it is set. Cleared by
    // the touch's end, the HUD's buttons, the shop's close and the host's
    // resume.
    bool touchActive = false;
};

}  // namespace Vantor
