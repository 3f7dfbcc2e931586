// The fire-level pickup: it drifts off in a random direction, bounces off the
// screen's edges while it slows, settles, then drops away spinning; touching
// it plays the level-up voice (with a sparkle below the top level) and asks
// the hero to refresh its fire. It changes no level itself. No category of
// the prop factory makes it and nothing in a battle creates it at present.
// The node stays at the layer's origin and the armature carries the position.
#pragma once

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Armature;
}

namespace Vantor {

class QOM_prop_lvUp : public KolPropBase {
public:
    // The pickup starts at `position`.
    static QOM_prop_lvUp* create(int subtype, const engine::Vec2& position);
    ~QOM_prop_lvUp() override = default;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    void thisRemove();
    // True when the hero touched the pickup this frame.
    bool Collision();

    enum BounceState { kFree = 0, kSlowing = 1, kCornered = 2, kSettled = 4, kDropping = 5 };

    // The pickup's own armature: 0 floating (loops), 1 settling (completes,
    // then the pickup drops).
    static constexpr const char* kArmatureName = "qom_prop_lvUp";

    bool removePending = false;
    engine::Armature* armature = nullptr;
    float launchAngle = 0.0f;
    float speed = 3.0f;
    float driftX = 0.0f;
    float driftY = 0.0f;
    int bounceState = kFree;
};

}  // namespace Vantor
