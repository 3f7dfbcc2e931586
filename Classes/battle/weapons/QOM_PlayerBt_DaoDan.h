// The missile: a player bullet that, while its speed ramps, turns its nose
// toward the first live enemy on screen, then locks that heading and flies
// straight along it, its exhaust flickering. It hits one enemy and has no
// hit flash.
#pragma once

#include <string>

#include "battle/weapons/KolPlayerBulletBase.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class QOM_PlayerBt_DaoDan : public KolPlayerBulletBase {
public:
    // The body is always the missile picture; image serves only the
    // optional frame animation.
    static QOM_PlayerBt_DaoDan* create(const std::string& image, const engine::Vec2& position, float angle, float speed,
                                       float speedTarget, float damage, bool animate, int frames, bool additiveBlend);
    ~QOM_PlayerBt_DaoDan() override;

    void onEnter() override;
    void update(float dt) override;
    using KolPlayerBulletBase::init;
    virtual bool init(const std::string& image, const engine::Vec2& position, float angle, float speed,
                      float speedTarget, float damage, bool animate, int frames, bool additiveBlend);

    // Ends the missile at the top, and also once it is well past the other
    // edges.
    void detection();
    void thisRemove();
    bool Collision();
    void createDaJiTx() {}

    // 0 aiming, 1 locked on its heading.
    int flightPhase = 0;
    // Degrees: the heading toward the chosen enemy, also the node's rotation.
    float homingAngle = 0.0f;
    engine::Sprite* flameSprite = nullptr;
    engine::Sprite* bodySprite = nullptr;

protected:
    QOM_PlayerBt_DaoDan() = default;
    void aim();
    void lock();
    // The lock has been started (it runs 0.1 s after the speed settles).
    bool lockStarted = false;
};

}  // namespace Vantor
