// A balloon freed from a carrier in the balloon levels: it rises from where
// the carrier died, swaying, and counts for the balloon mission when it
// reaches the top during the balloon phase (or at once when the phase ends).
// On its way up it pops on the first enemy it touches, without counting,
// and takes half of that enemy's full hit points.
#pragma once

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class Balloons : public KolPropBase {
public:
    // subtype: the picture "vekballoon_0<subtype>.png"; position: the start
    // of the sprite.
    static Balloons* create(int subtype, const engine::Vec2& position);
    ~Balloons() override;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    void thisRemove();
    // The contact with the enemies; true when the balloon popped (and is
    // already gone from its layer).
    bool Collision();

    engine::Sprite* sprite = nullptr;
    // Counted: the next update removes the balloon.
    bool removePending = false;
    // Points per frame, 1.0 to 3.0.
    float riseSpeed = 0.0f;
};

}  // namespace Vantor
