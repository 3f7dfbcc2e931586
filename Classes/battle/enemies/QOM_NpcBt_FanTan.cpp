#include "battle/enemies/QOM_NpcBt_FanTan.h"

#include <cmath>

#include "actions/Actions.h"

using namespace engine;

namespace Vantor {

QOM_NpcBt_FanTan* QOM_NpcBt_FanTan::create(const std::string& image, const Vec2& position, float angle,
                                           float speedStart, float speedEnd, float param, bool animate, int frames,
                                           int ownerSerial, bool spin, bool pulse) {
    return build<QOM_NpcBt_FanTan>(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial,
                                   spin, pulse);
}

bool QOM_NpcBt_FanTan::init(const std::string& image, const Vec2& position, float angle, float speedStart,
                            float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                            bool pulse) {
    if (!KolSpecialEnemyBullet::init()) return false;
    angleNow = angle;
    if (!initCommon(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial)) return false;

    setScale(0.5f);
    runAction(ScaleTo::create(0.3f, 1.0f));
    if (spin && !pulse) {
        runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
    } else {
        setScale(0.5f);
        runAction(Sequence::create(ScaleTo::create(0.1f, 1.0f),
                                   CallFunc::create([this, spin, pulse] { startSpinOrPulse(spin, pulse); })));
    }
    direction = headingOf(angle);
    // Fixed here: the ramp below changes speedNow but never the flight.
    velocity = Vec2(-std::cos(direction) * speedStart, std::sin(direction) * speedStart);
    return true;
}

namespace {
// The bounce lines, 10 points inside the window's sides.
constexpr float kBounceMargin = 10.0f;
}  // namespace

void QOM_NpcBt_FanTan::update(float /*dt*/) {
    if (beginUpdate()) return;
    rampSpeed();

    // Only a bullet heading out bounces: one still inside the margin after a
    // bounce would otherwise turn back every update and shake at the edge.
    const float width = Director::getInstance()->getWinSize().width;
    const bool pastLeft = cachedPosition.x < kBounceMargin && velocity.x < 0.0f;
    const bool pastRight = cachedPosition.x > width - kBounceMargin && velocity.x > 0.0f;
    if (pastLeft || pastRight) {
        velocity.x = -velocity.x;
        angleNow = -angleNow;
    }
    setRotation(angleNow);
    setPosition(getPosition() + velocity);
    detection();
    Collision();
}

}  // namespace Vantor
