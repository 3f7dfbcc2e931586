#include "battle/enemies/KolSpecialEnemyBullet.h"

#include <cmath>

#include "KolTools.h"
#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {
// Only this share of an enemy bullet's box counts against the hero.
}  // namespace

Sprite* KolSpecialEnemyBullet::initCommon(const std::string& image, const Vec2& position, float angle, float speedStart,
                                          float speedEnd, float param, bool animate, int frames, int ownerSerial) {
    isAlive = true;
    ownerDead = false;
    speedNow = speedStart;
    speedTarget = speedEnd;
    this->param = param;
    this->ownerSerial = ownerSerial;

    Sprite* sprite = Sprite::create(image);
    if (!sprite) {
        ENGINE_LOG_WARN("enemy bullet: no image \"%s\"", image.c_str());
        return nullptr;
    }
    setPosition(position);
    setRotation(angle);
    addChild(sprite);
    hitSize = sprite->getContentSize();

    acceleration = (speedEnd - speedStart) / static_cast<float>(kRampFrames);
    frameCount = 0;
    if (animate) KolTools::createSpriteAnimation(sprite, image, frames, -1, 0.1f);
    return sprite;
}

void KolSpecialEnemyBullet::growIn(bool spin, bool pulse) {
    if (spin && !pulse) {
        runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
        return;
    }
    setScale(0.5f);
    runAction(Sequence::create(ScaleTo::create(0.3f, 1.0f),
                               CallFunc::create([this, spin, pulse] { startSpinOrPulse(spin, pulse); })));
}

void KolSpecialEnemyBullet::startSpinOrPulse(bool spin, bool pulse) {
    if (pulse && !spin) {
        runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.9f))));
    } else if (spin && pulse) {
        runAction(RepeatForever::create(Spawn::create(
            RotateBy::create(1.0f, -360.0f),
            Sequence::create(ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.9f), nullptr), nullptr)));
    }
}

void KolSpecialEnemyBullet::onEnter() {
    KolEnemyBulletBase::onEnter();
    scheduleUpdate();
}

bool KolSpecialEnemyBullet::beginUpdate() {
    cachedPosition = getPosition();
    if (isAlive) return false;
    unscheduleUpdate();
    thisRemove();
    return true;
}

void KolSpecialEnemyBullet::rampSpeed() {
    ++frameCount;
    if (frameCount > kRampFrames) {
        speedNow = speedTarget;
    } else {
        speedNow += acceleration;
    }
}

void KolSpecialEnemyBullet::moveAlongHeading() {
    velocity = Vec2(-std::cos(direction) * speedNow, std::sin(direction) * speedNow);
    setPosition(getPosition() + velocity);
}

void KolSpecialEnemyBullet::detection() {
    const Size window = Director::getInstance()->getWinSize();
    const float halfW = hitSize.width / 2.0f;
    const float halfH = hitSize.height / 2.0f;
    const Vec2& p = cachedPosition;
    if (p.x >= window.width + halfW || p.x <= -halfW || p.y >= window.height + halfH || p.y <= -halfH) {
        isAlive = false;
    }
    if (ownerDead) {
        ownerDead = false;
        isAlive = false;
    }
}

void KolSpecialEnemyBullet::thisRemove() {
    // Held across the erase: the list may hold the last reference.
    RefGuard guard(this);
    if (auto* layer = dynamic_cast<KolEnemyBulletManager*>(getParent())) layer->bullets.eraseObject(this);
    removeFromParent(true);
}

KolEnemyBulletManager* KolSpecialEnemyBullet::bulletLayer() const {
    if (auto* layer = dynamic_cast<KolEnemyBulletManager*>(getParent())) return layer;
    KolGameScene* scene = battleScene();
    return scene ? scene->enemyBulletManager : nullptr;
}

}  // namespace Vantor
