#include "battle/enemies/KolEnemyBulletManager.h"

#include "battle/enemies/KolEnemyBullet1.h"

namespace Vantor {

void KolEnemyBulletManager::createEnemyBullet(int type, const std::string& image, const engine::Vec2& position,
                                              float angle, float speedStart, float speedEnd, float param, bool animate,
                                              int frames, int ownerSerial, bool spin, bool pulse) {
    KolEnemyBulletBase* bullet = nullptr;
    if (type == 1) {
        bullet = KolEnemyBullet1::create(image, position, angle, speedStart, speedEnd, param, animate, frames,
                                         ownerSerial, spin, pulse);
    } else {
        ENGINE_LOG_WARN("KolEnemyBulletManager: no enemy bullet of type %d", type);
    }
    if (!bullet) return;
    addChild(bullet, 0);
    bullets.pushBack(bullet);
}

void KolEnemyBulletManager::markOwnerDead(int ownerSerial) {
    // Serial 0 is no enemy's: it marks the director's hazard missiles.
    if (ownerSerial == 0) return;
    for (KolEnemyBulletBase* bullet : bullets) {
        if (bullet->ownerSerial == ownerSerial) bullet->ownerDead = true;
    }
}

void KolEnemyBulletManager::markAllOwnerDead() {
    for (KolEnemyBulletBase* bullet : bullets) bullet->ownerDead = true;
}

}  // namespace Vantor
