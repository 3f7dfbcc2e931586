/*
 * Supplies the steps from which a derived bullet builds its update, leaving the order of calls to
 * that class. The position is cached first, then the speed ramp and heading give a displacement,
 * while the hit test and flash work from the cached point. A flight ends in two stages: something
 * clears isAlive, and the next cacheOrLeave takes the bullet off its layer. Battle objects are
 * reached through the parent chain, so lookups work only while the bullet is on a layer.
 */
#include "battle/weapons/KolPlayerBulletBase.h"

#include <cmath>

#include "KolTools.h"
#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolGameScene.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

KolPlayerBulletBase::~KolPlayerBulletBase() = default;

bool KolPlayerBulletBase::init() {
    return Node::init();
}

void KolPlayerBulletBase::startFlight(float angle, float speed, float target, float hitPoints) {
    isAlive = true;
    speedNow = speed;
    speedTarget = target;
    damage = hitPoints;
    direction = headingOf(angle);
}

// After a true result the node may already be destroyed, so the caller must return at once without
// touching a member.
bool KolPlayerBulletBase::cacheOrLeave() {
    cachedPosition = getPosition();
    if (isAlive) return false;
    unscheduleUpdate();
    leaveLayer();
    return true;
}

// The true result comes one call after the last step: from 15 to 8 takes 14 calls, and the 15th
// reports it. Start and target must lie a multiple of 0.5 apart for the equality to be met.
bool KolPlayerBulletBase::rampSpeed() {
    if (speedTarget > speedNow) {
        speedNow += 0.5f;
    } else if (speedTarget < speedNow) {
        speedNow -= 0.5f;
    } else {
        speedNow = speedTarget;
        return true;
    }
    return false;
}

// The minus on the cosine makes angles run clockwise: 0 degrees gives heading 90 and (0, speed),
// 90 degrees gives heading 180 and (speed, 0).
void KolPlayerBulletBase::moveByVelocity() {
    velocity = Vec2(-std::cos(direction) * speedNow, std::sin(direction) * speedNow);
    setPosition(getPosition() + velocity);
}

bool KolPlayerBulletBase::isOutsideWindow() const {
    // The edges differ in strictness: y = -20 stays in, x = -20 is out.
    const Vec2& p = getPosition();
    return p.y >= 820.0f || p.y < -20.0f || p.x >= 500.0f || p.x <= -20.0f;
}

KolGameScene* KolPlayerBulletBase::battleScene() const {
    Node* layer = getParent();
    return layer ? dynamic_cast<KolGameScene*>(layer->getParent()) : nullptr;
}

KolEnemyBase* KolPlayerBulletBase::firstEnemyHit(bool boundLeft) const {
    KolGameScene* scene = battleScene();
    if (!scene || !scene->enemyManager) return nullptr;
    for (KolEnemyBase* enemy : scene->enemyManager->enemies) {
        if (!enemy->isAlive) continue;
        const Vec2& at = enemy->cachedPosition;
        if (!(at.y > 0.0f && at.y < 800.0f && at.x < 480.0f) || (boundLeft && !(at.x > 0.0f))) continue;
        if (KolTools::isCollsionWithRect(cachedPosition, hitSize, at, enemy->hitSize)) return enemy;
    }
    return nullptr;
}

void KolPlayerBulletBase::strike(KolEnemyBase* enemy) const {
    enemy->hp -= damage;
    enemy->isHitPending = true;
}

void KolPlayerBulletBase::leaveLayer() {
    if (auto* layer = dynamic_cast<KolPlayerBulletManager*>(getParent())) layer->bullets.eraseObject(this);
    removeFromParent(true);
}

void KolPlayerBulletBase::showHitFlash() {
    KolGameScene* scene = battleScene();
    Node* effects = scene ? scene->effectManager : nullptr;
    int r = engine::random(0, 100);
    const char* file = nullptr;
    int frames = 0;
    Vec2 offset;
    if (r <= 14) {
        file = "qom_effect/hitEffect_0.png";
        frames = 5;
        offset = Vec2(0, 100);
    } else if (r <= 44) {
        file = "qom_effect/hitEffect2_0.png";
        frames = 4;
        offset = Vec2(0, 30);
    } else {
        return;
    }
    if (!effects) return;
    Sprite* flash = Sprite::create(file);
    if (!flash) return;
    KolTools::createSpriteAnimation(flash, file, frames, -1, 0.05f);
    flash->setPosition(cachedPosition + offset);
    effects->addChild(flash, 0);
    // The animation repeats without end, so this timer removes the flash: five frames of 0.05 s
    // play once in 0.25 s, four begin a second round.
    flash->runAction(
        Sequence::create(DelayTime::create(0.25f), CallFuncN::create([](Node* n) { n->removeFromParent(true); })));
}

}  // namespace Vantor
