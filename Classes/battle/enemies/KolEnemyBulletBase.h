// The common block of every enemy bullet: flight state, owner and the flag
// through which an owner's death, a shield break or the ultimate clears the
// bullet (it removes itself on its next update).
#pragma once

#include "engine.h"

namespace Vantor {

class KolEnemyBulletBase : public engine::Node {
public:
    ~KolEnemyBulletBase() override = default;
    bool init() override { return engine::Node::init(); }

    bool isAlive = true;
    float speedNow = 0.0f;
    float speedTarget = 0.0f;
    float param = 0.0f;
    engine::Vec2 velocity;
    // Heading in radians: (angle - 90) x 0.017453292.
    float direction = 0.0f;
    // serial of the enemy that fired it (0: no enemy).
    int ownerSerial = 0;
    // Set to make the bullet vanish on its next update.
    bool ownerDead = false;
    float acceleration = 0.0f;
    int frameCount = 0;
    engine::Vec2 cachedPosition;
    engine::Size hitSize;
};

}  // namespace Vantor
