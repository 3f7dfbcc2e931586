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

void KolPlayerBulletManager::createPlayerBullet(int type, const std::string& image, const Vec2& position, float angle,
                                                float speed, float speedTarget, float damage, bool animated,
                                                int frameCount, bool additiveBlend) {
    KolPlayerBulletBase* bullet = nullptr;
    switch (type) {
        case kPlayerBulletOrdinary:
            bullet = KolPlayerBullet1::create(image, position, angle, speed, speedTarget, damage, animated, frameCount,
                                              additiveBlend);
            break;
        case kPlayerBulletMissile:
            bullet = QOM_PlayerBt_DaoDan::create(image, position, angle, speed, speedTarget, damage, animated,
                                                 frameCount, additiveBlend);
            break;
        case kPlayerBulletBlade:
            bullet = QOM_player4Bt::create(image, position, angle, speed, speedTarget, damage, animated, frameCount,
                                           additiveBlend);
            break;
        case kPlayerBulletBird:
            bullet = QOM_PlayerBt_bird::create(image, position, angle, speed, speedTarget, damage, animated, frameCount,
                                               additiveBlend);
            break;
        case kPlayerBulletSide:
            bullet =
                LJ_Bt::create(image, position, angle, speed, speedTarget, damage, animated, frameCount, additiveBlend);
            break;
        default:
            ENGINE_LOG_WARN("KolPlayerBulletManager: no bullet of type %d, nothing fired", type);
            return;
    }
    if (!bullet) return;
    addChild(bullet, 0);
    bullets.pushBack(bullet);
}

}  // namespace Vantor
