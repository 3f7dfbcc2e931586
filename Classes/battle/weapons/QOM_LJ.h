// The pet's wingman: a small partner that flies in beside the hero when the
// battle starts, drifts three times around a point below the hero, then fires
// one 60-frame volley of ordinary player bullets, and so on while the hero
// can fire. When the level is over it glides to the hero's right side and
// stays there. It never collides itself; its bullets do the damage.
#pragma once

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Armature;
}

namespace Vantor {

class QOM_LJ : public KolPropBase {
public:
    // subtype 1-4 picks the look and the volley; the position is not used.
    // Another subtype is refused (null).
    static QOM_LJ* create(int subtype, const engine::Vec2& position);
    ~QOM_LJ() override;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    void thisRemove();
    // End of the fly-in and its pause: the wingman becomes active.
    void onWingmanArrived();
    // End of one drift move.
    void onWanderStepDone();

    engine::Armature* armature = nullptr;
    // 0 created, -1 flying in, 1 active, 2 the level is over.
    int wingmanState = 0;
    // Drift moves finished since the last volley.
    int wanderCount = 0;
    // Frames of the current volley (1-60).
    int fireFrame = 0;
    // The next drift move may start.
    bool wanderReady = true;
    // End point of the current move (fly-in, drift, or subtype 1's aim).
    engine::Vec2 targetPoint;

protected:
    QOM_LJ() = default;
    // The subtype's shots for volley frame fireFrame, from `from`.
    void volley(const engine::Vec2& from);
    void shoot(const engine::Vec2& from, float angle, float speed, float speedTarget, float factor);
};

}  // namespace Vantor
