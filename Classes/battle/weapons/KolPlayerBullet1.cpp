#include "battle/weapons/KolPlayerBullet1.h"

#include <new>

#include "KolTools.h"
#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

KolPlayerBullet1* KolPlayerBullet1::create(const std::string& image, const Vec2& position, float angle, float speed,
                                           float speedTarget, float damage, bool animate, int frames,
                                           bool additiveBlend) {
    auto* bullet = new (std::nothrow) KolPlayerBullet1();
    if (bullet && bullet->init(image, position, angle, speed, speedTarget, damage, animate, frames, additiveBlend)) {
        bullet->autorelease();
        return bullet;
    }
    delete bullet;
    return nullptr;
}

KolPlayerBullet1::~KolPlayerBullet1() = default;

bool KolPlayerBullet1::init(const std::string& image, const Vec2& position, float angle, float speed, float speedTarget,
                            float damage, bool animate, int frames, bool additiveBlend) {
    if (!Node::init()) return false;
    startFlight(angle, speed, speedTarget, damage);

    Sprite* sprite = Sprite::create(image);
    if (!sprite) return false;
    setPosition(position);
    // Clockwise like the angle, so art drawn pointing up points along the flight.
    setRotation(angle);
    addChild(sprite);

    // Half the picture's width: the narrow core of a shot is what hits.
    const Size& picture = sprite->getContentSize();
    hitSize = Size(picture.width * 0.5f, picture.height);

    if (animate) KolTools::createSpriteAnimation(sprite, image, frames, -1, 0.1f);
    if (additiveBlend) sprite->setBlendFunc(BlendFunc::ADDITIVE);

    if (image == "huobandanmu_2.png") {
        // The wingman's spinning shot grows in and turns for ever.
        sprite->setScale(0.2f);
        sprite->runAction(ScaleTo::create(0.3f, 1.0f));
        sprite->setRotation(static_cast<float>(engine::random(0, 360)));
        sprite->runAction(RepeatForever::create(RotateBy::create(1.0f, 180.0f)));
    } else {
        sprite->setScale(0.5f);
        sprite->runAction(ScaleTo::create(0.05f, 1.0f));
    }
    return true;
}

void KolPlayerBullet1::onEnter() {
    KolPlayerBulletBase::onEnter();
    scheduleUpdate();
}

void KolPlayerBullet1::update(float /*dt*/) {
    if (cacheOrLeave()) return;
    rampSpeed();
    moveByVelocity();
    detection();
    // A bullet that has just left the window is still tested, at the point
    // it held before this frame's move.
    if (!zhanShiNow) Collision();
}

void KolPlayerBullet1::detection() {
    if (isOutsideWindow()) isAlive = false;
}

void KolPlayerBullet1::thisRemove() {
    leaveLayer();
}

bool KolPlayerBullet1::Collision() {
    // On screen vertically and not past the right edge; nothing bounds the left.
    KolEnemyBase* enemy = firstEnemyHit(false);
    if (!enemy) return false;
    isAlive = false;
    createDaJiTx();
    strike(enemy);
    return true;
}

void KolPlayerBullet1::createDaJiTx() {
    if (KolGameScene* scene = KolGameScene::getInstance()) {
        if (scene->effectSoundCooldown < 1) {
            scene->effectSoundCooldown = 8;
            scene->playEffectSound("qom_audio/Sfx/sfx_hitNpc.ogg", false);
        }
    }
    showHitFlash();
}

}  // namespace Vantor
