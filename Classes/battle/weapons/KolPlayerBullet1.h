// The ordinary player bullet: a picture that flies along its angle, ramps
// its speed toward a target, ends when it leaves the window or hits the
// first live enemy on screen whose box meets its own, and then flashes. It
// carries the hero's main shots, the wingman's shots and the preview's.
#pragma once

#include <string>

#include "battle/weapons/KolPlayerBulletBase.h"

namespace Vantor {

class KolPlayerBullet1 : public KolPlayerBulletBase {
public:
    static KolPlayerBullet1* create(const std::string& image, const engine::Vec2& position, float angle, float speed,
                                    float speedTarget, float damage, bool animate, int frames, bool additiveBlend);
    ~KolPlayerBullet1() override;

    void onEnter() override;
    void update(float dt) override;
    using KolPlayerBulletBase::init;
    virtual bool init(const std::string& image, const engine::Vec2& position, float angle, float speed,
                      float speedTarget, float damage, bool animate, int frames, bool additiveBlend);

    // Ends the bullet once it is outside the window.
    void detection();
    // Leaves the layer's list and the scene graph.
    void thisRemove();
    // Tests the director's enemies; true on a hit, which ends the bullet.
    bool Collision();
    // The hit sound (shared cool-down) and the hit flash.
    void createDaJiTx();

protected:
    KolPlayerBullet1() = default;
};

}  // namespace Vantor
