// The bird: a player bullet that flies out, slows to its target speed and
// then hovers, firing ordinary bullets straight up on every other frame, 51
// in all, before it goes. It never hits anything itself.
#pragma once

#include <string>

#include "battle/weapons/KolPlayerBulletBase.h"

namespace Vantor {

class QOM_PlayerBt_bird : public KolPlayerBulletBase {
public:
    static QOM_PlayerBt_bird* create(const std::string& image, const engine::Vec2& position, float angle, float speed,
                                     float speedTarget, float damage, bool animate, int frames, bool additiveBlend);
    ~QOM_PlayerBt_bird() override;

    void onEnter() override;
    void update(float dt) override;
    using KolPlayerBulletBase::init;
    virtual bool init(const std::string& image, const engine::Vec2& position, float angle, float speed,
                      float speedTarget, float damage, bool animate, int frames, bool additiveBlend);

    // Kept for the family's shape; the bird's update uses none of them.
    void detection();
    void thisRemove();
    bool Collision() { return false; }
    void createDaJiTx() {}

    // Frames spent hovering.
    int hoverFrames = 0;

protected:
    QOM_PlayerBt_bird() = default;
};

}  // namespace Vantor
