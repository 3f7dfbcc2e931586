// The common block of every enemy bullet: flight state, owner and the flag
// through which an owner's death, a shield break or the ultimate clears the
// bullet (it removes itself on its next update). The kinds derive from it,
// fly themselves and test their own contact with the hero.
#pragma once

#include "engine.h"

namespace Vantor {

class KolGameScene;

class KolEnemyBulletBase : public engine::Node {
public:
    // The battle this object fights in (see battleSceneOfLayerChild).
    KolGameScene* battleScene() const;
    // The contact with the hero: 60 % of this bullet's box against the hero's
    // whole box, while the hero has hit points. On contact the bullet ends and
    // the HUD is told; true then.
    bool Collision();
    ~KolEnemyBulletBase() override = default;
    bool init() override { return engine::Node::init(); }

    bool isAlive = true;
    float speedNow = 0.0f;
    float speedTarget = 0.0f;
    // Handed over by the firing enemy; nothing depends on it.
    float param = 0.0f;
    // This frame's displacement.
    engine::Vec2 velocity;
    // Heading in radians: (angle - 90) x 0.017453292.
    float direction = 0.0f;
    // serial of the enemy that fired it (0: no enemy).
    int ownerSerial = 0;
    // Set to make the bullet vanish on its next update.
    bool ownerDead = false;
    // Per-frame speed step of the start ramp.
    float acceleration = 0.0f;
    // Updates since creation.
    int frameCount = 0;
    // The node's position at the start of this update, before its move.
    engine::Vec2 cachedPosition;
    // Width and height of the centre-based box.
    engine::Size hitSize;

    // The heading in radians of a bullet angle in degrees, clockwise with 0
    // straight down.
    static float headingOf(float angleDegrees) { return (angleDegrees - 90.0f) * 0.017453292f; }
};

}  // namespace Vantor
