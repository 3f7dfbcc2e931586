// The enemy-bullet layer of a battle, drawn above the effects and below the
// HUD. Its factory creates enemy bullets by type and lists every live one in
// `bullets` until the bullet removes itself; the layer itself has no update.
// A dying enemy clears its own bullets through markOwnerDead, the HUD's
// shield break and the ultimate clear them all through markAllOwnerDead.
#pragma once

#include <string>

#include "battle/enemies/KolEnemyBulletBase.h"
#include "engine.h"

namespace Vantor {

// The enemy bullet types of createEnemyBullet, by the game's numbers.
enum EnemyBulletType : int {
    kEnemyBulletOrdinary = 1,
    kEnemyBulletBurst = 101,    // QOM_NpcBt_BaoKai
    kEnemyBulletSaw = 102,      // QOM_NpcBt_DianJu
    kEnemyBulletBounce = 103,   // QOM_NpcBt_FanTan
    kEnemyBulletHoming = 104,   // QOM_NpcBt_ZhuiZong
    kEnemyBulletBend = 105,     // QOM_NpcBt_ZiYouLuoTi
    kEnemyBulletEmitter = 106,  // QOM_Boss2_Bt
    kEnemyBulletDrift = 107,    // QOM_NpcBt_boss3Wep1
    kEnemyBulletFlame = 108,    // QOM_fireBullet
};

// One shot of createEnemyBullet: the type, the picture, the start point, the
// heading in degrees, the speed ramp (from `speedStart` to `speedEnd`), the
// type's own parameter, the picture's frames, the firing enemy's serial and
// the spin or pulse of the picture.
struct EnemyShot {
    int type = kEnemyBulletOrdinary;
    std::string image;
    engine::Vec2 position;
    float angle = 0.0f;
    float speedStart = 0.0f;
    float speedEnd = 0.0f;
    float param = 1.0f;
    bool animate = false;
    int frames = 0;
    int ownerSerial = 0;
    bool spin = false;
    bool pulse = false;
};

class KolEnemyBulletManager : public engine::Layer {
public:
    ENGINE_CREATE_FUNC(KolEnemyBulletManager)
    ~KolEnemyBulletManager() override = default;
    bool init() override { return engine::Layer::init(); }

    // Type 1 is the ordinary bullet, the one every enemy fires; 101-108 are
    // the special kinds (burst, saw, bounce, homing, bend, emitter, drift,
    // flame). The bullet is
    // added at z 0 and listed. Any other type, or a bullet that refuses its
    // arguments, adds nothing.
    void createEnemyBullet(const EnemyShot& shot);

    // Sets ownerDead on every bullet fired by the enemy with this serial.
    void markOwnerDead(int ownerSerial);
    // Sets ownerDead on every bullet: the screen is cleared of enemy fire.
    void markAllOwnerDead();

    engine::Vector<KolEnemyBulletBase*> bullets;
};

}  // namespace Vantor
