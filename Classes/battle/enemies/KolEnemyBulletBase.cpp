/*
 * Holds the life cycle that enemy bullets share: updates are scheduled on entering the scene, and
 * a subclass's update calls the steps here in turn. beginUpdate goes first because detection and
 * Collision read the position it caches. Those two only clear isAlive; the next beginUpdate does
 * the removal.
 */
#include "battle/enemies/KolEnemyBulletBase.h"

#include <cmath>

#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"

using namespace engine;

namespace Vantor {

void KolEnemyBulletBase::onEnter() {
    engine::Node::onEnter();
    scheduleUpdate();
}

bool KolEnemyBulletBase::beginUpdate() {
    cachedPosition = getPosition();
    if (isAlive) return false;
    unscheduleUpdate();
    thisRemove();
    return true;
}

void KolEnemyBulletBase::rampSpeed() {
    ++frameCount;
    // Past the ramp the target is assigned outright, which drops any rounding error left by the
    // repeated additions.
    if (frameCount > kRampFrames) {
        speedNow = speedTarget;
    } else {
        speedNow += acceleration;
    }
}

void KolEnemyBulletBase::moveAlongHeading() {
    // At speed 4, direction 0 gives a step of (-4, 0), to the left, and a quarter turn gives (0,
    // 4), upwards.
    velocity = Vec2(-std::cos(direction) * speedNow, std::sin(direction) * speedNow);
    setPosition(getPosition() + velocity);
}

void KolEnemyBulletBase::detection() {
    const Size window = Director::getInstance()->getWinSize();
    const float halfW = hitSize.width / 2.0f;
    const float halfH = hitSize.height / 2.0f;
    const Vec2& p = cachedPosition;
    // A box 40 wide counts as gone at x = -20 exactly, but not at -19.
    if (p.x >= window.width + halfW || p.x <= -halfW || p.y >= window.height + halfH || p.y <= -halfH) {
        isAlive = false;
    }
    if (ownerDead) {
        ownerDead = false;
        isAlive = false;
    }
}

void KolEnemyBulletBase::thisRemove() {
    // Held across the erase: the list may hold the last reference.
    RefGuard guard(this);
    // Done before removeFromParent, after which getParent() no longer leads to the list.
    if (auto* layer = dynamic_cast<KolEnemyBulletManager*>(getParent())) layer->bullets.eraseObject(this);
    removeFromParent(true);
}

// Spin without pulse starts nothing here.
void KolEnemyBulletBase::startSpinOrPulse(bool spin, bool pulse) {
    if (pulse && !spin) {
        runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.9f))));
    } else if (spin && pulse) {
        runAction(RepeatForever::create(Spawn::create(
            RotateBy::create(1.0f, -360.0f),
            Sequence::create(ScaleTo::create(0.1f, 1.0f), ScaleTo::create(0.1f, 0.9f), nullptr), nullptr)));
    }
}

KolGameScene* KolEnemyBulletBase::battleScene() const {
    return battleSceneOfLayerChild(this);
}

bool KolEnemyBulletBase::Collision() {
    KolGameScene* scene = battleScene();
    // False for a null scene too, so the scene can be dereferenced below.
    if (!KolEnemyBase::touchesHero(scene, cachedPosition, hitSize)) return false;
    isAlive = false;
    if (scene->uiLayer) scene->uiLayer->playerBeiGongJi();
    return true;
}

}  // namespace Vantor
