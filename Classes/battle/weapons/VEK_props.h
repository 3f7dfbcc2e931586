// The power-ups that destroyed enemies drop (prop category 107): a heart, a
// magnet, double fire, a shield and a red envelope. Each falls straight down,
// homes on the live hero while the magnet runs and takes effect when it
// enters the hero's box; it is tested as a point. The node stays at the
// layer's origin and the sprite carries the position.
#pragma once

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class VEK_props : public KolPropBase {
public:
    // The subtypes; any other is refused with a log line (create gives null).
    enum Subtype { kHeart = 7, kMagnet = 8, kDoubleFire = 9, kShield = 10, kRedEnvelope = 11 };
    static VEK_props* create(int subtype, const engine::Vec2& position);
    ~VEK_props() override = default;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    void thisRemove();
    // True when the power-up was picked up this frame (and its effect ran).
    bool Collision();

    // Falling speed without the magnet, and the magnet's reach.
    static constexpr float kFallSpeed = 3.0f;
    static constexpr float kMagnetReach = 300.0f;
    // Seconds a picked-up magnet or double fire runs.
    static constexpr float kClockSeconds = 5.0f;
    // Where the flying red envelope lands on the HUD (its counter).
    static constexpr float kEnvelopeTargetX = 34.0f;
    static constexpr float kEnvelopeTargetY = 654.0f;

    engine::Sprite* sprite = nullptr;
    bool removePending = false;
    // Homing speed: starts at 3 and grows by 1 on every homing frame.
    float speed = 3.0f;

private:
    void applyEffect(KolGameScene* scene);
};

}  // namespace Vantor
