// What the special enemy-bullet kinds share beyond the common bullet steps:
// the factory arguments taken in one place (state, image sprite, full-picture
// hit box, frame animation) and the grow-in. Unlike the ordinary bullet
// (whose box is 0.8 of the picture) the special kinds use the whole picture
// as their box and never blend the fireball.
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
    KolEnemyBulletManager* bulletLayer() const;
};

}  // namespace Vantor
