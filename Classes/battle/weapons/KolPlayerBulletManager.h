// The player-bullet layer of a battle (and of the weapon preview): the
// factory through which the hero, its side weapons and the wingman fire, by
// bullet type, and the list that holds every live bullet from its creation
// until the bullet removes itself. Nothing walks the list; each bullet flies,
// tests its own hits and leaves on its own.
#pragma once

#include <string>

#include "battle/weapons/KolPlayerBulletBase.h"
#include "engine.h"

namespace Vantor {

// The player bullet types of createPlayerBullet, by the game's numbers.
enum PlayerBulletType : int {
    kPlayerBulletOrdinary = 1,   // KolPlayerBullet1
    kPlayerBulletMissile = 100,  // QOM_PlayerBt_DaoDan
    kPlayerBulletBlade = 101,    // QOM_player4Bt
    kPlayerBulletBird = 102,     // QOM_PlayerBt_bird
    kPlayerBulletSide = 103,     // LJ_Bt
};

// One shot of createPlayerBullet: the type, the picture (or movement), the
// start point, the heading in degrees, the speed ramp (from `speed` towards
// `speedTarget`), the damage and how the picture is drawn.
struct PlayerShot {
    int type = kPlayerBulletOrdinary;
    std::string image;
    engine::Vec2 position;
    float angle = 0.0f;
    float speed = 0.0f;
    float speedTarget = 0.0f;
    float damage = 0.0f;
    bool animated = false;
    int frameCount = 0;
    bool additiveBlend = false;
};

class KolPlayerBulletManager : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolPlayerBulletManager)
    ~KolPlayerBulletManager() override;
    bool init() override;
    // Nothing to do each frame: the bullets update themselves.
    void update(float dt) override;

    // Type 1 is the ordinary bullet (image: a picture file), 100 the
    // missile, 101 the spinning blade, 102 the bird, 103 the side-weapon
    // bullet (image: a movement of "Fuwuqi"). The bullet is added at z 0 and
    // listed; any other type, or a bullet whose init refuses its arguments,
    // adds nothing.
    void createPlayerBullet(const PlayerShot& shot);

    engine::Vector<KolPlayerBulletBase*> bullets;
};

}  // namespace Vantor
