// What the special enemy-bullet kinds share: the factory arguments taken in
// one place (state, image sprite, full-picture hit box, frame animation), the
// off-screen and owner exit, the removal, the contact with the hero and the
// endless pulse or turn that follows a grow-in. The ordinary bullet keeps its
// own copy of these rules (its box is 0.8 of the picture); the special kinds
// use the whole picture as their box and never blend the fireball.
#pragma once

#include <new>
#include <string>
#include <utility>

#include "battle/enemies/KolEnemyBulletBase.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class KolGameScene;
class KolEnemyBulletManager;

class KolSpecialEnemyBullet : public KolEnemyBulletBase {
public:
    void onEnter() override;

    // Ends the bullet when its whole box is off screen, or when ownerDead
    // is set (which it clears).
    void detection();
    // Leaves the layer's list and the scene graph.
    void thisRemove();
    // After a grow-in: pulse 1.0/0.9 every 0.1 s, or that pulse with a turn
    // of -360 degrees a second; nothing for neither or spin alone.
    void startSpinOrPulse(bool spin, bool pulse);

protected:
    template <class T, class... Args>
    static T* build(Args&&... args) {
        auto* bullet = new (std::nothrow) T();
        if (bullet && bullet->init(std::forward<Args>(args)...)) {
            bullet->autorelease();
            return bullet;
        }
        delete bullet;
        return nullptr;
    }

    // The start every kind shares: the flight state from the arguments, the
    // image sprite added to the node (returned, null when it cannot be made),
    // the node placed and turned by the angle, the whole picture as the box,
    // the ramp step over 45 updates and the optional endless animation.
    engine::Sprite* initCommon(const std::string& image, const engine::Vec2& position, float angle, float speedStart,
                               float speedEnd, float param, bool animate, int frames, int ownerSerial);
    // Scale 0.5 growing to 1.0 over 0.3 s, then startSpinOrPulse; spin alone
    // only turns (-360 degrees a second) at full size.
    void growIn(bool spin, bool pulse);
    // The first part of every update: the cached position, and the removal
    // of an ended bullet (true: the update stops here).
    bool beginUpdate();
    // The speed ramp of the ordinary bullet: 45 steps, then exactly the end speed.
    void rampSpeed();
    // velocity from direction and speedNow, and the move by it.
    void moveAlongHeading();

    KolEnemyBulletManager* bulletLayer() const;

    static constexpr int kRampFrames = 45;
};

}  // namespace Vantor
