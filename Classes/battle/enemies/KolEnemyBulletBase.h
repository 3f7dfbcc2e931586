// The common block of every enemy bullet: flight state, owner and the flag
// through which an owner's death, a shield break or the ultimate clears the
// bullet (it removes itself on its next update), and the steps every kind
// shares: the start of an update with the removal of an ended bullet, the
// speed ramp, the straight move, the exit off screen or with its owner, the
// contact with the hero and the endless pulse or turn. The kinds derive from
// it and fly themselves with these steps.
#pragma once

#include "engine.h"

namespace Vantor {

class KolGameScene;

class KolEnemyBulletBase : public engine::Node {
public:
    // The battle this object fights in (see battleSceneOfLayerChild).
    KolGameScene* battleScene() const;
    // The contact with the hero, by the enemies' rule (KolEnemyBase::
    // touchesHero) for this bullet's box. On contact the bullet ends and the
    // HUD is told; true then.
    bool Collision();
    ~KolEnemyBulletBase() override = default;
    bool init() override { return engine::Node::init(); }
    // Starts the per-frame update.
    void onEnter() override;

    // Ends the bullet when its whole box is off screen, or when ownerDead
    // is set (which it clears).
    void detection();
    // Leaves the layer's list and the scene graph.
    void thisRemove();
    // After a grow-in: pulse 1.0/0.9 every 0.1 s, or that pulse with a turn
    // of -360 degrees a second; nothing for neither or spin alone.
    void startSpinOrPulse(bool spin, bool pulse);

    // The speed ramp runs over this many updates; the speed is exact afterwards.
    static constexpr int kRampFrames = 45;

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

protected:
    // The first part of every update: the cached position, and the removal
    // of an ended bullet (true: the update stops here).
    bool beginUpdate();
    // The speed ramp: kRampFrames steps, then exactly the end speed.
    void rampSpeed();
    // velocity from direction and speedNow, and the move by it.
    void moveAlongHeading();

public:
    // The heading in radians of a bullet angle in degrees, clockwise with 0
    // straight down.
    static float headingOf(float angleDegrees) { return (angleDegrees - 90.0f) * 0.017453292f; }
};

}  // namespace Vantor
