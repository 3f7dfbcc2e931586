// The common block of every shot on the hero's side: speed and its ramp,
// heading, damage, the position cached before each frame's move (the point
// every hit test and hit flash uses) and the centre-based hit box. The kinds
// derive from it and fly themselves; the player-bullet layer only creates
// them and keeps them listed until each removes itself.
#pragma once

#include "engine.h"

namespace Vantor {

class KolEnemyBase;
class KolGameScene;

class KolPlayerBulletBase : public engine::Node {
public:
    ~KolPlayerBulletBase() override;
    bool init() override;

    // In flight; a bullet whose flag is false removes itself in its next update.
    bool isAlive = false;
    float speedNow = 0.0f;        // points per frame
    float speedTarget = 0.0f;     // the speed the ramp moves toward, 0.5 a frame
    float damage = 0.0f;          // hit points taken from the enemy it hits
    engine::Vec2 velocity;        // this frame's displacement
    float direction = 0.0f;       // heading in radians: (angle + 90) degrees
    engine::Vec2 cachedPosition;  // the node's position before this frame's move
    engine::Size hitSize;         // width and height of the centre-based hit box

    // The heading in radians of a bullet angle in degrees, clockwise with 0
    // straight up.
    static float headingOf(float angleDegrees) { return (angleDegrees + 90.0f) * 0.017453292f; }

protected:
    KolPlayerBulletBase() = default;

    // The flight every kind starts with: alive, its speed, ramp target and
    // damage, and the heading of its angle.
    void startFlight(float angle, float speed, float speedTarget, float damage);
    // The start of each update: caches the position; a bullet no longer alive
    // stops its update and leaves its layer (true then).
    bool cacheOrLeave();
    // One step of the speed ramp; returns true when the speed already sat on
    // its target (and has been set to it exactly).
    bool rampSpeed();
    // velocity from direction and speedNow, and the move by it.
    void moveByVelocity();
    // The window a bullet may fly in; outside it (after the move) it ends.
    bool isOutsideWindow() const;
    // The battle root: the bullet layer's parent. Null outside a battle (the
    // weapon preview has its own root).
    KolGameScene* battleScene() const;
    // The first live enemy of the battle, in list order, whose cached
    // position is on screen (boundLeft: also right of x = 0) and whose box
    // meets the bullet's at cachedPosition; null outside a battle.
    KolEnemyBase* firstEnemyHit(bool boundLeft) const;
    // Takes the bullet's damage from the enemy and marks its hit.
    void strike(KolEnemyBase* enemy) const;
    // Takes the bullet out of its layer's list and out of the scene graph.
    void leaveLayer();
    // The hit flash at cachedPosition on the battle's effect layer: a big
    // flash for 15 draws of 101, a small one for 30, none for the rest.
    void showHitFlash();
};

}  // namespace Vantor
