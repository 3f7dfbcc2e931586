// The captive cage: a bird cage (kind 0) or one of four caged creatures
// (kinds 1-4) that enters from a side and patrols between x 100 and 380 with
// a slow bob until it is shot open. Breaking it stops the hero's fire; the
// captive thanks the hero, leaves 2 s later dropping score items, and once it
// is off the screen the freed-captive counter rises and the fire comes back.
// It never fires and never hurts the hero. The node stays at the director
// layer's origin; the armature carries the position.
#pragma once

#include "battle/enemies/KolEnemyBase.h"

namespace Vantor {

class KolHaemalStrandLayer;
class KolGameScene;

class qom_niaoLong : public KolEnemyBase {
public:
    static qom_niaoLong* create(int kind);
    ~qom_niaoLong() override;
    using KolEnemyBase::init;
    bool init(int kind);
    void update(float dt) override;
    // Counts the freed captive, gives the hero's fire back and removes the cage.
    void thisRemove();

    KolHaemalStrandLayer* hpBar = nullptr;
    float bodyScale = 0.8f;
    int kind = 0;
    bool released = false;
    // 0 moving left, 1 moving right
    int moveState = 0;
    int releaseFrame = 0;
    int passCount = 0;

    // The tag of the bob on the armature.
    static constexpr int kBobTag = 111;

private:
    qom_niaoLong() = default;
    void setHeroFire(bool enabled);
    void onCageMovementEvent(engine::Armature* body, int type, const std::string& movement);
    void releaseCaptive();
    // The score items and sound of a leaving captive, by its count.
    void dropOnTheWay();
    bool _left = false;
};

}  // namespace Vantor
