/*
 * Flies an emitter along a fixed heading and fires from it on a count of its updates. The image
 * name given to init picks one of two patterns in update: a halt and bounce that ends in
 * ringBurst, or sidePairs straight away. Both patterns fill one EnemyShot and hand it to the
 * bullet layer repeatedly, changing just the fields that differ. The flag moveEnabled links the
 * bounce to the flight, so whatever clears it must also lead to its being set again.
 */
#include "battle/enemies/QOM_Boss2_Bt.h"

#include <cmath>

#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

QOM_Boss2_Bt* QOM_Boss2_Bt::create(const std::string& image, const Vec2& position, float angle, float speedStart,
                                   float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                                   bool pulse) {
    return build<QOM_Boss2_Bt>(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial, spin,
                               pulse);
}

bool QOM_Boss2_Bt::init(const std::string& image, const Vec2& position, float angle, float speedStart, float speedEnd,
                        float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse) {
    if (!KolSpecialEnemyBullet::init()) return false;
    moveEnabled = true;
    emitCounter = 0;
    imageName = image;
    sprite = initCommon(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial);
    if (!sprite) return false;
    growIn(spin, pulse);
    direction = headingOf(angle);
    return true;
}

namespace {
// Compared with the whole image string, folder included, so the same picture under another path
// would get the side pairs.
constexpr const char* kRingEmitter = "QMO_NpcAndBt/qom_npcBt20_0.png";
constexpr float kDegrees = 0.017453292f;
}  // namespace

void QOM_Boss2_Bt::update(float /*dt*/) {
    if (beginUpdate()) return;
    rampSpeed();
    if (moveEnabled) moveAlongHeading();
    detection();

    // No contact test: the emitter passes through the hero harmlessly.
    ++emitCounter;
    if (imageName == kRingEmitter) {
        // The counter has already been raised, so the ring starts on updates 69, 189, 309 and so
        // on. The side pairs below come on updates 69, 139, 209.
        if (emitCounter % 120 == 69) {
            // The halt lasts as long as the three scalings, 0.05 + 0.08 + 0.08 = 0.21 seconds,
            // while the counter keeps running.
            sprite->runAction(Sequence::create(
                CallFunc::create([this] { stopEmitterMove(); }), EaseSineInOut::create(ScaleTo::create(0.05f, 0.9f)),
                EaseSineInOut::create(ScaleTo::create(0.08f, 1.1f)),
                EaseSineInOut::create(ScaleTo::create(0.08f, 1.0f)), CallFunc::create([this] { ringBurst(); })));
        }
    } else if (emitCounter % 70 == 69) {
        sidePairs();
    }
}

void QOM_Boss2_Bt::stopEmitterMove() {
    moveEnabled = false;
}

void QOM_Boss2_Bt::ringBurst() {
    // Set before the layer check, so that the emitter moves on even when there is no layer to fire
    // into.
    moveEnabled = true;
    KolEnemyBulletManager* layer = bulletLayer();
    if (!layer) return;
    EnemyShot shot;
    shot.image = "qom_npcBt19.png";
    shot.speedStart = 3.0f;
    shot.speedEnd = 2.0f;
    shot.frames = 2;
    shot.ownerSerial = 1;
    shot.pulse = true;
    for (int i = 0; i < 6; ++i) {
        const Vec2 offset(std::cos((i * 60 + 135) * kDegrees) * 30.0f, -std::sin((i * 60 + 120) * kDegrees) * 35.0f);
        shot.position = cachedPosition + offset;
        // The six angles are 30, 90, 150, 210, 270 and 330.
        shot.angle = static_cast<float>(i * 60 + 30);
        layer->createEnemyBullet(shot);
    }
}

void QOM_Boss2_Bt::sidePairs() {
    sprite->runAction(Sequence::create(EaseBackInOut::create(ScaleTo::create(0.08f, 0.4f, 1.0f)),
                                       EaseBackInOut::create(ScaleTo::create(0.08f, 1.0f, 1.0f))));
    KolEnemyBulletManager* layer = bulletLayer();
    if (!layer) return;
    EnemyShot shot;
    shot.image = "qom_npcBt13_0.png";
    shot.position = cachedPosition;
    shot.speedEnd = 2.0f;
    shot.animate = true;
    shot.frames = 2;
    shot.ownerSerial = 1;
    shot.pulse = true;
    // The pairs leave from one point at start speeds 3, 4 and 5, which spreads them out although
    // they share the end speed 2.
    for (int i = 0; i < 3; ++i) {
        for (float side : {90.0f, -90.0f}) {
            shot.angle = side;
            shot.speedStart = static_cast<float>(i + 3);
            layer->createEnemyBullet(shot);
        }
    }
}

}  // namespace Vantor
