// The score items enemies throw out (prop category 102). The ordinary item
// (subtype 1) is thrown up, slows to a stop, falls faster and faster and
// homes on the hero once within 200 points; touching the hero collects it
// for a random 5-15 points, counted per image. Two gems worth 5 coins (100
// homing, 101 thrown) and a red envelope that flies to its counter (1000)
// exist too, though nothing in a battle drops them. The node stays at the
// layer's origin and the sprite carries the position.
#pragma once

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class QOM_prop_fen : public KolPropBase {
public:
    static QOM_prop_fen* create(int subtype, const engine::Vec2& position);
    ~QOM_prop_fen() override = default;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    // Leaves the layer 1 s later, so the burst and the numbers can play out
    // (the red envelope leaves at once). A second call changes nothing.
    void thisRemove();
    // True when the item was collected this frame.
    bool Collision();

    enum State { kThrown = 0, kFalling = 1, kHoming = 2, kToEnvelopeCounter = 3 };

    static constexpr float kHomingReach = 200.0f;
    static constexpr float kMaxSpeed = 15.0f;

    engine::Sprite* sprite = nullptr;
    bool removePending = false;
    // Degrees, 180 straight up: the direction of the throw.
    float throwAngle = 180.0f;
    float speed = 5.0f;
    int state = kThrown;
    // The item image 1-6 (unset for the gems and the envelope).
    int imageIndex = 0;

private:
    // One step toward `target` at `speed` with moveAngle aimed at it.
    void homeOn(const engine::Vec2& target);
    bool removing_ = false;
};

}  // namespace Vantor
