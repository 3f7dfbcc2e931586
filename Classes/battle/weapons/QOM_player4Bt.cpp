/*
 * Drives a blade that flies until Collision sets anchored, then stands still and strikes. update
 * ramps the speed in either state, but moves the node and looks for a first contact only while
 * anchored is false. Afterwards it calls grind, which counts frames, damages overlapping enemies
 * on odd ones and finally fades the sprite. isAlive is cleared either by passing the top or at the
 * end of that fade.
 */
#include "battle/weapons/QOM_player4Bt.h"

#include <new>

#include "KolTools.h"
#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/weapons/PlayerBulletBody.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// Twenty grind ticks on the odd frames 1 to 39, the fade on frame 41.
const int kGrindFrames = 40;

}  // namespace

QOM_player4Bt* QOM_player4Bt::create(const std::string& image, const Vec2& position, float angle, float speed,
                                     float speedTarget, float damage, bool animate, int frames, bool additiveBlend) {
    auto* bullet = new (std::nothrow) QOM_player4Bt();
    if (bullet && bullet->init(image, position, angle, speed, speedTarget, damage, animate, frames, additiveBlend)) {
        bullet->autorelease();
        return bullet;
    }
    delete bullet;
    return nullptr;
}

QOM_player4Bt::~QOM_player4Bt() = default;

bool QOM_player4Bt::init(const std::string& image, const Vec2& position, float angle, float speed, float speedTarget,
                         float damage, bool animate, int frames, bool additiveBlend) {
    if (!Node::init()) return false;
    startFlight(angle, speed, speedTarget, damage);
    anchored = false;
    flightPhase = 0;
    grindFrames = 0;

    sprite = Sprite::create(image);
    if (!sprite) return false;
    setPosition(position);
    addChild(sprite);
    dressBulletBody(sprite, image, animate, frames, additiveBlend);
    setRotation(angle);
    hitSize = sprite->getContentSize();
    // The spin is on the child sprite, so the node keeps the launch angle and hitSize stays the
    // size of the unrotated picture.
    sprite->runAction(RepeatForever::create(RotateBy::create(0.1f, 360.0f)));
    return true;
}

void QOM_player4Bt::onEnter() {
    KolPlayerBulletBase::onEnter();
    scheduleUpdate();
}

void QOM_player4Bt::update(float /*dt*/) {
    if (cacheOrLeave()) return;
    // The ramp runs in every frame, anchored or not.
    if (flightPhase == 0) {
        if (speedTarget - speedNow > 0.2f) {
            speedNow += 0.2f;
        } else if (speedNow - speedTarget > 0.2f) {
            speedNow -= 0.2f;
        } else {
            speedNow = speedTarget;
            flightPhase = 1;
        }
    } else {
        // Pi/2 radians: the launch angle holds while the speed ramps, then the blade turns
        // straight up. The speed now grows by 0.5 a frame to at least 6, so a target of 4 goes on
        // through 4.5, 5 and 5.5 to 6.
        direction = 1.5707964f;
        if (speedNow < 6.0f) speedNow += 0.5f;
    }

    if (!anchored) {
        moveByVelocity();
        if (!zhanShiNow) Collision();
        if (getPositionY() > 850.0f) isAlive = false;
    } else {
        grind();
    }
}

void QOM_player4Bt::grind() {
    ++grindFrames;
    if (grindFrames <= kGrindFrames && grindFrames % 2 == 1) {
        // Every live enemy under the blade, wherever the blade first stuck.
        KolGameScene* scene = battleScene();
        if (!scene || !scene->enemyManager) return;
        // The list is searched anew on each tick and the first enemy touched is not remembered, so
        // the blade works on in place if that enemy dies and also strikes others that come under
        // it.
        for (KolEnemyBase* enemy : scene->enemyManager->enemies) {
            if (!enemy->isAlive) continue;
            const Vec2& at = enemy->cachedPosition;
            if (!(at.y > 0.0f && at.y < 800.0f && at.x < 480.0f)) continue;
            if (KolTools::isCollsionWithRect(cachedPosition, hitSize, at, enemy->hitSize)) strike(enemy);
        }
    } else if (grindFrames == kGrindFrames + 1) {
        // Runs once, because the counter moves past 41 and neither branch matches again. isAlive
        // stays true until the 0.4 s fade is over.
        sprite->runAction(Sequence::create(Spawn::create(FadeOut::create(0.4f), ScaleTo::create(0.4f, 2.0f)),
                                           CallFunc::create([this] { isAlive = false; })));
    }
}

void QOM_player4Bt::detection() {
    if (getPositionY() >= 900.0f) isAlive = false;
}

void QOM_player4Bt::thisRemove() {
    leaveLayer();
}

bool QOM_player4Bt::Collision() {
    if (firstEnemyHit(false)) anchored = true;
    return anchored;
}

}  // namespace Vantor
