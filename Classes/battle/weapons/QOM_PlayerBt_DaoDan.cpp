/*
 * Flies a missile in two phases chosen by flightPhase. While it is 0, each update calls aim, which
 * turns the node toward an enemy and ramps speedNow toward speedTarget, though the node still
 * moves along its launch direction. Once the speed has settled, aim starts a short timer that
 * calls lock, and lock turns the last aimed angle into the direction of flight. After that update
 * adds speed, moves the missile and clears isAlive when it leaves the field or strikes an enemy.
 */
#include "battle/weapons/QOM_PlayerBt_DaoDan.h"

#include <cmath>
#include <new>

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

const char* const kBody = "KolBullet/daodan_1.png";
const char* const kFlame = "KolBullet/daodan_2.png";

}  // namespace

QOM_PlayerBt_DaoDan* QOM_PlayerBt_DaoDan::create(const std::string& image, const Vec2& position, float angle,
                                                 float speed, float speedTarget, float damage, bool animate, int frames,
                                                 bool additiveBlend) {
    auto* bullet = new (std::nothrow) QOM_PlayerBt_DaoDan();
    if (bullet && bullet->init(image, position, angle, speed, speedTarget, damage, animate, frames, additiveBlend)) {
        bullet->autorelease();
        return bullet;
    }
    delete bullet;
    return nullptr;
}

QOM_PlayerBt_DaoDan::~QOM_PlayerBt_DaoDan() = default;

bool QOM_PlayerBt_DaoDan::init(const std::string& image, const Vec2& position, float angle, float speed,
                               float speedTarget, float damage, bool animate, int frames, bool additiveBlend) {
    if (!Node::init()) return false;
    startFlight(angle, speed, speedTarget, damage);
    flightPhase = 0;
    homingAngle = 0.0f;
    lockStarted = false;

    bodySprite = Sprite::create(kBody);
    flameSprite = Sprite::create(kFlame);
    if (!bodySprite || !flameSprite) return false;
    setPosition(position);
    addChild(bodySprite);
    dressBulletBody(bodySprite, image, animate, frames, additiveBlend);
    setRotation(0.0f);
    bodySprite->runAction(EaseSineInOut::create(ScaleTo::create(0.3f, 1.0f, 0.9f)));

    flameSprite->setPosition(bodySprite->getPosition() + Vec2(0, -15));
    // Anchored near its top edge, so the stretch to 2.0 below grows mostly downward, away from the
    // body: nine tenths of the extra length goes down and one tenth up.
    flameSprite->setAnchorPoint(Vec2(0.5f, 0.9f));
    addChild(flameSprite, -1);
    flameSprite->runAction(RepeatForever::create(Sequence::create(
        Repeat::create(Sequence::create(ScaleTo::create(0.05f, 1.0f, 2.0f), ScaleTo::create(0.05f, 1.0f, 0.2f)), 4),
        DelayTime::create(0.1f))));

    const Size& picture = bodySprite->getContentSize();
    hitSize = Size(picture.width * 0.5f, picture.height);
    return true;
}

void QOM_PlayerBt_DaoDan::onEnter() {
    KolPlayerBulletBase::onEnter();
    scheduleUpdate();
}

void QOM_PlayerBt_DaoDan::update(float /*dt*/) {
    if (cacheOrLeave()) return;
    if (flightPhase == 0) {
        aim();
    } else if (speedNow < 6.0f) {
        // Adds speed until it is at least 6: 5.8 becomes 6.3 and stays there, and a missile locked
        // at 6 or more keeps its speed.
        speedNow += 0.5f;
    }
    // While aiming the missile still flies along its launch angle.
    moveByVelocity();
    detection();
    if (!zhanShiNow) Collision();
}

// Takes the first enemy in list order that is alive and within the tested bounds, not the nearest
// one, and picks again in every aiming frame, so the target can change. With none, or in the
// preview, the angle stays 0 and the nose points up.
void QOM_PlayerBt_DaoDan::aim() {
    homingAngle = 0.0f;
    if (!zhanShiNow) {
        KolGameScene* scene = battleScene();
        if (scene && scene->enemyManager) {
            for (KolEnemyBase* enemy : scene->enemyManager->enemies) {
                const Vec2& at = enemy->cachedPosition;
                if (!enemy->isAlive || !(at.y > 0.0f && at.y < 800.0f && at.x < 480.0f)) continue;
                const Vec2 d = at - cachedPosition;
                // Turns the counterclockwise angle of atan2 into a clockwise rotation with 0
                // pointing up. An enemy straight above gives 90, so -90 - 270 = -360, a full turn
                // and thus upright; one directly to the right gives 0 and -270, the same as 90
                // clockwise.
                homingAngle = -(std::atan2(d.y, d.x) * 57.29578f) - 90.0f - 180.0f;
                break;
            }
        }
    }
    setRotation(homingAngle);

    // Steps of 0.2 a frame with a snap at the end: from 5 toward 4.5 the speed goes 4.8, 4.6, then
    // 4.5 exactly.
    if (speedTarget - speedNow > 0.2f) {
        speedNow += 0.2f;
    } else if (speedNow - speedTarget > 0.2f) {
        speedNow -= 0.2f;
    } else {
        speedNow = speedTarget;
        // Started once: the lock takes the heading of the frame it runs in.
        if (!lockStarted) {
            lockStarted = true;
            runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create([this] { lock(); })));
            Sprite* body = bodySprite;
            body->runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f), CallFunc::create([body] {
                                                 body->runAction(RepeatForever::create(Sequence::create(
                                                     EaseSineInOut::create(ScaleTo::create(0.1f, 0.9f)),
                                                     EaseSineInOut::create(ScaleTo::create(0.1f, 1.0f)))));
                                             })));
        }
    }
}

// Once flightPhase is 1, update no longer calls aim, so homingAngle is frozen and the rotation and
// the flight direction agree.
void QOM_PlayerBt_DaoDan::lock() {
    flightPhase = 1;
    direction = headingOf(homingAngle);
    flameSprite->stopAllActions();
    flameSprite->runAction(
        RepeatForever::create(Sequence::create(EaseSineInOut::create(ScaleTo::create(0.05f, 1.0f, 1.3f)),
                                               EaseSineInOut::create(ScaleTo::create(0.05f, 1.0f, 0.8f)))));
}

void QOM_PlayerBt_DaoDan::detection() {
    const Vec2& p = getPosition();
    if (p.y >= 900.0f) isAlive = false;
    // A locked heading can point anywhere: a missile far past the sides or
    // the bottom is spent too, or it would fly on for the rest of the battle.
    if (p.y < -100.0f || p.x < -100.0f || p.x > 580.0f) isAlive = false;
}

void QOM_PlayerBt_DaoDan::thisRemove() {
    leaveLayer();
}

bool QOM_PlayerBt_DaoDan::Collision() {
    KolEnemyBase* enemy = firstEnemyHit(false);
    if (!enemy) return false;
    isAlive = false;
    strike(enemy);
    return true;
}

}  // namespace Vantor
