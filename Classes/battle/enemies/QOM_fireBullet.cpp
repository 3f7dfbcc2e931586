/*
 * Shows a flame that moves like a straight bullet while an action on its node sets its size,
 * opacity and lifetime. The update handles the flight, the screen edges and the contact test, and
 * the action ends in endFlame. Both ways of ending meet in isAlive.
 */
#include "battle/enemies/QOM_fireBullet.h"

#include "actions/Actions.h"
#include "base/Random.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

QOM_fireBullet* QOM_fireBullet::create(const std::string& image, const Vec2& position, float angle, float speedStart,
                                       float speedEnd, float param, bool animate, int frames, int ownerSerial,
                                       bool spin, bool pulse) {
    return build<QOM_fireBullet>(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial,
                                 spin, pulse);
}

bool QOM_fireBullet::init(const std::string& image, const Vec2& position, float angle, float speedStart, float speedEnd,
                          float param, bool animate, int frames, int ownerSerial, bool spin, bool pulse) {
    if (!KolSpecialEnemyBullet::init()) return false;
    sprite = initCommon(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial);
    if (!sprite) return false;
    // The angle only steers; the flame's picture lies at a random turn.
    setRotation(static_cast<float>(engine::random(0, 360)));
    sprite->setBlendFunc(BlendFunc::ADDITIVE);
    // The fade runs on this node, so its opacity has to be passed down to reach the picture.
    setCascadeOpacityEnabled(true);
    setScale(0.2f);
    // Growth and fade run side by side, so the flame ends just as it turns invisible at scale 0.7.
    runAction(Sequence::create(Spawn::create(FadeOut::create(0.5f), ScaleTo::create(0.5f, 0.7f)),
                               CallFunc::create([this] { endFlame(); })));
    // Half a turn fits into the flame's half second. With pulse set there is neither spin nor
    // pulse; the scale is already taken by the growth.
    if (spin && !pulse) runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
    direction = headingOf(angle);
    return true;
}

namespace {
// The owner serial that keeps the additive drawing refreshed every update.
constexpr int kBlendingOwner = 1001;
}  // namespace

// Marks the flame as finished and does not remove the node, whose own action is making this call.
void QOM_fireBullet::endFlame() {
    isAlive = false;
}

void QOM_fireBullet::update(float /*dt*/) {
    if (beginUpdate()) return;
    // Flames with other serials rely on the blending set once in init.
    if (ownerSerial == kBlendingOwner) sprite->setBlendFunc(BlendFunc::ADDITIVE);
    rampSpeed();
    moveAlongHeading();
    detection();
    Collision();
}

}  // namespace Vantor
