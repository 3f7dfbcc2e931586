// The ordinary enemy bullet, the one every enemy fires: it flies straight,
// ramps its speed over its first 45 updates, may be animated, spin or pulse,
// vanishes once its whole box has left the screen or its owner has died, and
// hurts the hero on contact through the HUD, which alone decides what the
// contact costs. An ended bullet removes itself in its next update.
#pragma once

#include <string>

#include "battle/enemies/KolEnemyBulletBase.h"

namespace engine {
class Sprite;
}

namespace Vantor {

class KolGameScene;

class KolEnemyBullet1 : public KolEnemyBulletBase {
public:
    // The image is a picture file ("fireball0.jpg" is the boss's fireball);
    // angles are clockwise degrees with 0 straight down; speeds are points per
    // frame, ramped from speedStart to speedEnd; frames is the number of
    // numbered images of an animated bullet.
    static KolEnemyBullet1* create(const std::string& image, const engine::Vec2& position, float angle,
                                   float speedStart, float speedEnd, float param, bool animate, int frames,
                                   int ownerSerial, bool spin, bool pulse);
    ~KolEnemyBullet1() override;
    bool init(const std::string& image, const engine::Vec2& position, float angle, float speedStart, float speedEnd,
              float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse);
    void update(float dt) override;

    engine::Sprite* sprite = nullptr;
    bool isFireball = false;

private:
    KolEnemyBullet1() = default;
};

}  // namespace Vantor
