// Hazards and explosion blasts on the battlefield (prop category 101): the
// falling obstacle (1), the thrown bomb (2), the warned missile (4) and the
// three blasts that dying enemies leave (10, 11, 12). The node stays at its
// layer's origin; the armature carries the position. Blasts are pictures
// only; the obstacle, the bomb and the missile's bullet hurt the hero.
#pragma once

#include <string>

#include "battle/weapons/KolPropManager.h"

namespace engine {
class Armature;
class Bone;
class Sprite;
enum class MovementEventType;
}  // namespace engine

namespace Vantor {

class KolGameScene;

class QOM_props : public KolPropBase {
public:
    // A subtype other than 1, 2, 4, 10, 11 and 12 is refused (null).
    static QOM_props* create(int subtype, const engine::Vec2& position);
    ~QOM_props() override = default;

    void onEnter() override;
    void update(float dt) override;
    using KolPropBase::init;
    virtual bool init(int subtype, const engine::Vec2& position);

    void thisRemove();
    // The obstacle's contact test; hurts the hero and returns true on contact.
    bool Collision();

    // Call-backs of the armatures and of the timed steps.
    void onHazardMovementEnd(engine::Armature* armature, engine::MovementEventType type, const std::string& movementID);
    void onBombFrameEvent(engine::Bone* bone, const std::string& eventName, int originFrame, int currentFrame);
    void onHazardRemove();
    void onBombLanded();
    void onBombDamage();
    void onMissileWarningEnd();

    engine::Armature* armature = nullptr;        // none for the missile
    engine::Armature* shadowArmature = nullptr;  // the bomb's shadow
    int triggered = 0;
    bool removePending = false;
    int crosswise = 0;                      // obstacle: 0 across the screen, 1 along it
    engine::Sprite* warningLine = nullptr;  // the missile's line
    float launchX = 0.0f;

private:
    // The battle this prop's layer belongs to, null outside one.
    KolGameScene* layerScene() const;
    void showExplosion();
};

}  // namespace Vantor
