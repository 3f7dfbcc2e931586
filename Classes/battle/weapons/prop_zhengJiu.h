// The rescue ring: a trapped creature that sinks slowly down the screen
// inside a ring. While the hero stays within 180 points the ring fills, when
// the hero leaves it drains at twice the rate; the frame after it is full the
// creature is freed (a mission count) and its freeing animation plays on the
// HUD. A creature that sinks off the screen first goes without a count.
#pragma once

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Armature;
class ProgressTimer;
}  // namespace engine

namespace Vantor {

class prop_zhengJiu : public KolPropBase {
public:
    // subtype 1-3 picks the creature (another is refused: null); only the y
    // of the position is used, x is drawn from 120 to 360.
    static prop_zhengJiu* create(int subtype, const engine::Vec2& position);
    ~prop_zhengJiu() override;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    void thisRemove();

    // The ring is full and the creature freed.
    bool rescued = false;
    // The creature, "vekrescue", child of the prop.
    engine::Armature* armature = nullptr;
    // The ring around it, a radial timer, child of the prop (z 1, tag 1).
    engine::ProgressTimer* ringTimer = nullptr;
    // The ring's fill, 0 to 100 (a drain can take it half a point below 0).
    float fillPercent = 0.0f;
    engine::Vec2 lastHeroPosition;
    // The subtype 1-3.
    int kind = 0;
    // The hero was in range on the last frame that changed the fill.
    bool heroInside = false;

    // The freeing animation on the HUD while it plays; held so that it
    // never calls back into a prop that has gone.
    engine::Armature* freedArmature = nullptr;

protected:
    prop_zhengJiu() = default;
    void onRescueMovementEvent(const std::string& movement);
    void onRescueDoneMovementEvent(const std::string& movement);
    void rescue();
    // The movement names: "vekrescue_0" followed by index + 1.
    static std::string movementName(int number);
};

}  // namespace Vantor
