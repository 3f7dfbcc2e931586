// The common block of every enemy: what the hero's side (player bullets,
// side weapons, the wingman, balloons, the ultimate beam) and other enemies
// read and write to find, hit and damage an enemy. Each enemy kind derives
// from it, fills it at creation, refreshes cachedPosition at the start of
// each of its updates and starts its death once hp is 0 or below.
#pragma once

#include "engine.h"

namespace engine {
class Armature;
}

namespace Vantor {

class KolGameScene;

class KolEnemyBase : public engine::Node {
public:
    // The battle this object fights in (see battleSceneOfLayerChild).
    KolGameScene* battleScene() const;
    ~KolEnemyBase() override = default;
    bool init() override { return engine::Node::init(); }

    // Width and height of the centre-based hit box.
    engine::Size hitSize;
    // Position of the enemy's moving body, copied at the start of each update.
    engine::Vec2 cachedPosition;
    // The animated body, a child of the enemy node.
    engine::Armature* armature = nullptr;
    // The enemy can be hit and aimed at.
    bool isAlive = true;
    // Hit points (npcHpRate x the kind's factor) and, for the carriers only,
    // their full value.
    float hp = 0.0f;
    float maxHp = 0.0f;
    // Running number in the battle, stamped on the enemy's bullets. 0 belongs
    // to no enemy (the kinds that never fire keep it).
    int serial = 0;
    // Handed to the enemy's bullets.
    float bulletParam = 1.0f;
    // A hit from the hero's side waits for the kind's hit reaction.
    bool isHitPending = false;
    // Used only by the collectable and carrier enemy's rules.
    int isWoodenChest = 0;
    bool keepMoving = true;
    bool timeOfBeHit = false;

    // The contact rule of every enemy and enemy bullet: a box of `size` at
    // `at`, taken at kHeroContactShare of its width and height, against the
    // hero's whole box, while the hero has hit points. False without a
    // battle or a hero layer.
    static constexpr float kHeroContactShare = 0.6f;
    static bool touchesHero(const KolGameScene* scene, const engine::Vec2& at, const engine::Size& size);
    // The rule for this enemy's box at cachedPosition.
    bool touchesHero(const KolGameScene* scene) const { return touchesHero(scene, cachedPosition, hitSize); }

    // The enemy is dying or leaving for good: every bullet it fired (same
    // ownerSerial) vanishes in its next update. An enemy without a serial
    // clears nothing, so the director's hazard missiles (owner 0) survive.
    void markOwnBulletsDead() const;
};

}  // namespace Vantor
