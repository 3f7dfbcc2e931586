// The award items (prop category 106): the rings of items around dying
// enemies (subtype 0, slow fall), the award rain after a won level (1, fast
// fall) and the items the hammer boss throws out, which fly straight to the
// score counter (3). Falling items home on the live hero while the magnet
// runs and are collected against the hero's box enlarged by half. The node
// stays at the layer's origin and the sprite carries the position.
#pragma once

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class QOM_prop_fen_award : public KolPropBase {
public:
    static QOM_prop_fen_award* create(int subtype, const engine::Vec2& position);
    ~QOM_prop_fen_award() override = default;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    void thisRemove();
    // True when the item was collected this frame.
    bool Collision();

    static constexpr float kMagnetReach = 300.0f;
    // Where the flying items of subtype 3 land (the score counter).
    static constexpr float kCounterX = 362.0f;
    static constexpr float kCounterY = 767.0f;
    // Points an item of subtype 3 is worth.
    static constexpr int kCounterItemScore = 10;
    // Seconds a collected item stays (hidden, its burst playing) before it
    // leaves the layer.
    static constexpr float kCollectedLinger = 1.0f;

    engine::Sprite* sprite = nullptr;
    bool removePending = false;
    float homeStepY = 0.0f;
    float speed = 3.0f;
    int imageIndex = 1;

private:
    void onAwardItemArrived();
};

}  // namespace Vantor
