// The side-weapon bullet: a small animated missile thrown out from the hero
// along its launch angle, braking to a stop, then cruising: weapons 1 and 3
// climb straight up, weapon 2 homes on the first enemy inside the window. It
// hits one live enemy on screen and flashes without a sound.
#pragma once

#include <string>

#include "battle/weapons/KolPlayerBulletBase.h"

namespace engine {
class Armature;
}

namespace Vantor {

class LJ_Bt : public KolPlayerBulletBase {
public:
    // image is one of the nine movements "fwq1_1" to "fwq3_3"; any other
    // text is refused (null). animate, frames and additiveBlend are ignored.
    static LJ_Bt* create(const std::string& image, const engine::Vec2& position, float angle, float speed,
                         float speedTarget, float damage, bool animate, int frames, bool additiveBlend);
    ~LJ_Bt() override;

    void onEnter() override;
    void update(float dt) override;
    using KolPlayerBulletBase::init;
    virtual bool init(const std::string& image, const engine::Vec2& position, float angle, float speed,
                      float speedTarget, float damage, bool animate, int frames, bool additiveBlend);

    void detection();
    void thisRemove();
    bool Collision();
    // The hit flash; side-weapon hits make no sound.
    void createDaJiTx();

    int weaponIndex = 0;    // 1 to 9: (weapon - 1) x 3 + rank
    int flightPhase = 0;    // 0 braking after launch, 1 cruising
    float homingAngle = 0;  // degrees, 0 up: the heading of the homing cruise

protected:
    LJ_Bt() = default;
    void cruise();
};

}  // namespace Vantor
