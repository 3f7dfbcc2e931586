// The enemy-bullet layer of a battle, drawn above the effects and below the
// HUD. It holds every live enemy bullet in `bullets`; the HUD walks the list
// to clear enemy fire (shield break, ultimate). The bullet kinds and their
// factory come with the enemy fire.
#pragma once

#include "battle/enemies/KolEnemyBulletBase.h"
#include "engine.h"

namespace Vantor {

class KolEnemyBulletManager : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolEnemyBulletManager)
    ~KolEnemyBulletManager() override = default;
    bool init() override { return engine::Layer::init(); }

    engine::Vector<KolEnemyBulletBase*> bullets;
};

}  // namespace Vantor
