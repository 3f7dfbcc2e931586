// The gem (prop category 1): a spinning coin that flies to the hero and adds
// 5 coins to the battle when it touches the hero's box. Subtype 1 waits half
// a second, then homes at once; subtype 2 is thrown up to one side first and
// homes when it has slowed and turned downward. Other subtypes stay still and
// empty. Nothing in a battle creates it at present. The node itself carries
// the position.
#pragma once

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class KolProp1 : public KolPropBase {
public:
    static KolProp1* create(int subtype, const engine::Vec2& position);
    ~KolProp1() override = default;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    // The collection: 5 coins and the burst (subtypes 1 and 2), then the gem
    // leaves its layer.
    void thisRemove();
    // True when the gem touched the hero (and was collected).
    bool Collision();

    static constexpr float kHomingSpeed = 20.0f;

    // 1 thrown to the right, 2 thrown to the left, 3 homing.
    int flightMode = 0;
    float homingBonus = 0.0f;
    engine::Sprite* sprite = nullptr;

private:
    void homeOn(const engine::Vec2& target, float speed);
    // Leaves the layer without an award.
    void leave();
};

}  // namespace Vantor
