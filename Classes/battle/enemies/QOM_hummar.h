// The enemy of the hammer levels: a falling hammer (look 1) or a small
// creature (look 2) with a fixed 30 hit points. Shots knock it back (the
// hammer up the screen with a spin, the creature sideways past the middle);
// destroyed on screen it explodes and, while the director's hammer energy is
// below 10, sends an energy sprite to the energy gauge, whose arrival adds 1.
// It never fires; touching the hero costs a hit.
#pragma once

#include "battle/enemies/KolEnemyBase.h"

namespace Vantor {

class KolHaemalStrandLayer;
class KolGameScene;
class KolEnemyManager;

class QOM_hummar : public KolEnemyBase {
public:
    static QOM_hummar* create(int look, const engine::Vec2& position, int zOrder);
    ~QOM_hummar() override;
    using KolEnemyBase::init;
    bool init(int look, const engine::Vec2& position, int zOrder);
    void onEnter() override;
    void update(float dt) override;

    void beHit();
    bool Collision();
    void thisRemove();
    // Sound, blast and (energy permitting) the energy sprite at position.
    void createProp(const engine::Vec2& position);

    int look = 1;
    KolHaemalStrandLayer* hpBar = nullptr;
    float bodyScale = 0.8f;
    int hitAnimFrames = 0;
    int knockCooldown = 0;
    float lastKnockHp = 0.0f;

    // Where the energy sprites fly to.
    static const engine::Vec2 kEnergyGauge;

private:
    QOM_hummar() = default;
    KolEnemyManager* director() const;
    bool _left = false;
};

}  // namespace Vantor
