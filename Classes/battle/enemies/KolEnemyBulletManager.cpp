/*
 * Turns one EnemyShot into a bullet of the kind its type selects and puts it both on the layer and
 * in the bullets list. Nothing here moves or removes a bullet: clearing only sets ownerDead, and
 * the bullet acts on it in its own update.
 */
#include "battle/enemies/KolEnemyBulletManager.h"

#include <cmath>

#include "battle/enemies/KolEnemyBase.h"
#include "battle/enemies/KolEnemyBullet1.h"
#include "battle/enemies/QOM_Boss2_Bt.h"
#include "battle/enemies/QOM_NpcBt_BaoKai.h"
#include "battle/enemies/QOM_NpcBt_DianJu.h"
#include "battle/enemies/QOM_NpcBt_FanTan.h"
#include "battle/enemies/QOM_NpcBt_ZhuiZong.h"
#include "battle/enemies/QOM_NpcBt_ZiYouLuoTi.h"
#include "battle/enemies/QOM_NpcBt_boss3Wep1.h"
#include "battle/enemies/QOM_fireBullet.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"

namespace Vantor {

void KolEnemyBulletManager::createEnemyBullet(const EnemyShot& shot) {
    KolEnemyBulletBase* bullet = nullptr;
// The kinds share one create signature of eleven arguments in this order, so a new kind that keeps
// it needs only an enum value and a case below.
#define KOL_ENEMY_BULLET(Kind)                                                                                    \
    Kind::create(shot.image, shot.position, shot.angle, shot.speedStart, shot.speedEnd, shot.param, shot.animate, \
                 shot.frames, shot.ownerSerial, shot.spin, shot.pulse)
    switch (shot.type) {
        case kEnemyBulletOrdinary:
            bullet = KOL_ENEMY_BULLET(KolEnemyBullet1);
            break;
        case kEnemyBulletBurst:
            bullet = KOL_ENEMY_BULLET(QOM_NpcBt_BaoKai);
            break;
        case kEnemyBulletSaw:
            bullet = KOL_ENEMY_BULLET(QOM_NpcBt_DianJu);
            break;
        case kEnemyBulletBounce:
            bullet = KOL_ENEMY_BULLET(QOM_NpcBt_FanTan);
            break;
        case kEnemyBulletHoming:
            bullet = KOL_ENEMY_BULLET(QOM_NpcBt_ZhuiZong);
            break;
        case kEnemyBulletBend:
            bullet = KOL_ENEMY_BULLET(QOM_NpcBt_ZiYouLuoTi);
            break;
        case kEnemyBulletEmitter:
            bullet = KOL_ENEMY_BULLET(QOM_Boss2_Bt);
            break;
        case kEnemyBulletDrift:
            bullet = KOL_ENEMY_BULLET(QOM_NpcBt_boss3Wep1);
            break;
        case kEnemyBulletFlame:
            bullet = KOL_ENEMY_BULLET(QOM_fireBullet);
            break;
        default:
            ENGINE_LOG_WARN("KolEnemyBulletManager: no enemy bullet of type %d", shot.type);
            break;
    }
#undef KOL_ENEMY_BULLET
    if (!bullet) return;
    // The layer draws the bullet and the list lets the two mark methods reach it, so a bullet that
    // ends has to leave both.
    addChild(bullet, 0);
    bullets.pushBack(bullet);
}

void KolEnemyBulletManager::markOwnerDead(int ownerSerial) {
    // Serial 0 is no enemy's: it marks the director's hazard missiles.
    if (ownerSerial == 0) return;
    // Only a flag is set, so the list does not change while it is walked. With bullets of serials
    // 7, 0 and 7, a call for 7 marks the first and the third.
    for (KolEnemyBulletBase* bullet : bullets) {
        if (bullet->ownerSerial == ownerSerial) bullet->ownerDead = true;
    }
}

// No serial is compared, so bullets of serial 0, which markOwnerDead passes over, are marked too.
void KolEnemyBulletManager::markAllOwnerDead() {
    for (KolEnemyBulletBase* bullet : bullets) bullet->ownerDead = true;
}

}  // namespace Vantor
