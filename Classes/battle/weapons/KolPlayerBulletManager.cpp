/*
 * Turns a shot description into a flying bullet: the type number selects a class, its create
 * builds the bullet from the shot's fields, and the result is added as a child and listed. From
 * then on the bullet runs on its own and finds the list again through its parent when it leaves.
 */
#include "battle/weapons/KolPlayerBulletManager.h"

#include "battle/weapons/KolPlayerBullet1.h"
#include "battle/weapons/LJ_Bt.h"
#include "battle/weapons/QOM_PlayerBt_DaoDan.h"
#include "battle/weapons/QOM_PlayerBt_bird.h"
#include "battle/weapons/QOM_player4Bt.h"

using namespace engine;

namespace Vantor {

KolPlayerBulletManager::~KolPlayerBulletManager() = default;

bool KolPlayerBulletManager::init() {
    if (!Layer::init()) return false;
    scheduleUpdate();
    return true;
}

void KolPlayerBulletManager::update(float /*dt*/) {}

void KolPlayerBulletManager::createPlayerBullet(const PlayerShot& shot) {
    KolPlayerBulletBase* bullet = nullptr;
// Keeps the argument order in one place, so every class named in the switch must offer a create
// with these nine arguments.
#define KOL_PLAYER_BULLET(Kind)                                                                                   \
    Kind::create(shot.image, shot.position, shot.angle, shot.speed, shot.speedTarget, shot.damage, shot.animated, \
                 shot.frameCount, shot.additiveBlend)
    switch (shot.type) {
        case kPlayerBulletOrdinary:
            bullet = KOL_PLAYER_BULLET(KolPlayerBullet1);
            break;
        case kPlayerBulletMissile:
            bullet = KOL_PLAYER_BULLET(QOM_PlayerBt_DaoDan);
            break;
        case kPlayerBulletBlade:
            bullet = KOL_PLAYER_BULLET(QOM_player4Bt);
            break;
        case kPlayerBulletBird:
            bullet = KOL_PLAYER_BULLET(QOM_PlayerBt_bird);
            break;
        case kPlayerBulletSide:
            bullet = KOL_PLAYER_BULLET(LJ_Bt);
            break;
        default:
            ENGINE_LOG_WARN("KolPlayerBulletManager: no bullet of type %d, nothing fired", shot.type);
            break;
    }
#undef KOL_PLAYER_BULLET
    if (!bullet) return;
    // Bullets must be direct children of this layer, because leaveLayer looks for the list in
    // getParent.
    addChild(bullet, 0);
    bullets.pushBack(bullet);
}

}  // namespace Vantor
