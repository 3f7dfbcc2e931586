/*
 * Flies a bullet whose angle shrinks toward zero and whose speed is ramped, then braked to nothing
 * far from the start. The update feeds angleNow into the base class's direction, moves, and
 * measures the distance from startPosition to decide on braking. When the speed is used up, burst
 * ends the bullet and leaves a flash and six new bullets in the bullet layer. Those belong to the
 * layer, so they do not depend on this bullet lasting.
 */
#include "battle/enemies/QOM_NpcBt_BaoKai.h"

#include <cmath>

#include "KolTools.h"
#include "actions/Actions.h"
#include "base/Random.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

QOM_NpcBt_BaoKai* QOM_NpcBt_BaoKai::create(const std::string& image, const Vec2& position, float angle,
                                           float speedStart, float speedEnd, float param, bool animate, int frames,
                                           int ownerSerial, bool spin, bool pulse) {
    return build<QOM_NpcBt_BaoKai>(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial,
                                   spin, pulse);
}

bool QOM_NpcBt_BaoKai::init(const std::string& image, const Vec2& position, float angle, float speedStart,
                            float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                            bool pulse) {
    if (!KolSpecialEnemyBullet::init()) return false;
    startPosition = position;
    travelled = 0.0f;
    angleNow = angle;
    if (!initCommon(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial)) return false;

    // Full size from the start; the heading is first worked out by the update.
    if (spin && !pulse) {
        runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
    } else if (pulse && !spin) {
        // The first leg scales to 1.0, so at full size the pulse shows no change for its first 0.4
        // seconds.
        runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.4f, 1.0f), ScaleTo::create(0.4f, 0.95f))));
    } else if (spin && pulse) {
        runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
        runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.4f, 1.0f), ScaleTo::create(0.4f, 0.95f))));
    }
    return true;
}

namespace {
// Distance from the start beyond which the bullet brakes, and by how much.
constexpr float kBrakeDistance = 150.0f;
// Taken off once per update: a bullet braking from speed 2 stops after about 40 updates.
constexpr float kBrake = 0.05f;
constexpr float kBendStep = 5.0f;
}  // namespace

void QOM_NpcBt_BaoKai::update(float /*dt*/) {
    if (beginUpdate()) return;

    // The ramp ends where its 45 steps land: no snap to the end speed.
    ++frameCount;
    if (frameCount <= kRampFrames) speedNow += acceleration;

    // The heading is taken before the bend, so the first step flies at the start angle. From 30
    // the steps fly at 30, 25, 20, 15, 10 and 5, and the seventh at 0.
    direction = headingOf(angleNow);
    if (angleNow < 0.0f) {
        angleNow += kBendStep;
    } else if (angleNow > 0.0f) {
        angleNow -= kBendStep;
    }
    moveAlongHeading();

    // This is the straight line back to the start, not the length of the bent path.
    travelled = KolTools::getDistanceOfTwoPoint(startPosition, cachedPosition);
    if (travelled > kBrakeDistance) {
        speedNow -= kBrake;
        // The speed stays at or below zero from here on, so bursting just once depends on isAlive
        // ending the updates.
        if (speedNow <= 0.0f) burst();
    }

    detection();
    Collision();
}

void QOM_NpcBt_BaoKai::burst() {
    // Cleared before the layer check, so the bullet ends even if it cannot burst.
    isAlive = false;
    const int r = engine::random(0, 360);
    KolEnemyBulletManager* layer = bulletLayer();
    if (!layer) {
        ENGINE_LOG_WARN("QOM_NpcBt_BaoKai: no enemy-bullet layer to burst into");
        return;
    }
    Sprite* flash = Sprite::create("KolEffect/Kol_Tx_2_0.png");
    if (flash) {
        flash->setPosition(cachedPosition);
        flash->setScale(0.7f);
        KolTools::createSpriteAnimation(flash, "KolEffect/Kol_Tx_2_0.png", 6, -1, 0.05f);
        layer->addChild(flash);
        // The wait matches six frames of 0.05 seconds; change the two together. The callback is
        // static and uses just the node passed to it, so it does not need the bullet.
        flash->runAction(Sequence::create(DelayTime::create(0.3f), CallFuncN::create(&removeBurstEffect)));
    }
    // The ring carries owner serial 1: it vanishes with the enemy of serial 1.
    EnemyShot shot;
    shot.image = "qom_npcBt5.png";
    shot.position = cachedPosition;
    shot.speedStart = 4.0f;
    shot.speedEnd = 2.0f;
    shot.ownerSerial = 1;
    for (int i = 0; i < 6; ++i) {
        // The random r turns the ring as a whole and keeps the gaps at 60 degrees: r = 20 gives
        // 20, 80, 140, 200, 260 and 320.
        shot.angle = static_cast<float>(i * 60 + r);
        layer->createEnemyBullet(shot);
    }
}

void QOM_NpcBt_BaoKai::removeBurstEffect(Node* burst) {
    if (burst) burst->removeFromParent(true);
}

}  // namespace Vantor
