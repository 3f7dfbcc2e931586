/*
 * Flies a bullet along the heading fixed in init and lowers it by a constant amount on top. The
 * drift is applied to the position alone, so direction and speedNow do not know of it.
 */
#include "battle/enemies/QOM_NpcBt_boss3Wep1.h"

#include "actions/Actions.h"

using namespace engine;

namespace Vantor {

QOM_NpcBt_boss3Wep1* QOM_NpcBt_boss3Wep1::create(const std::string& image, const Vec2& position, float angle,
                                                 float speedStart, float speedEnd, float param, bool animate,
                                                 int frames, int ownerSerial, bool spin, bool pulse) {
    return build<QOM_NpcBt_boss3Wep1>(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial,
                                      spin, pulse);
}

bool QOM_NpcBt_boss3Wep1::init(const std::string& image, const Vec2& position, float angle, float speedStart,
                               float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                               bool pulse) {
    if (!KolSpecialEnemyBullet::init()) return false;
    if (!initCommon(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial)) return false;
    direction = headingOf(angle);
    // Spin alone starts at once; the other combinations go through startSpinOrPulse after 0.3
    // seconds. The flags are captured by value because init has long returned by then.
    if (spin && !pulse) {
        runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
    } else {
        runAction(Sequence::create(DelayTime::create(0.3f),
                                   CallFunc::create([this, spin, pulse] { startSpinOrPulse(spin, pulse); })));
    }
    return true;
}

namespace {
constexpr float kDrift = 0.5f;
}  // namespace

void QOM_NpcBt_boss3Wep1::update(float /*dt*/) {
    if (beginUpdate()) return;
    rampSpeed();
    moveAlongHeading();
    // A fixed step per update, not scaled by the frame time: 60 updates lower the bullet by 30
    // points, whatever its speed.
    setPositionY(getPositionY() - kDrift);
    detection();
    Collision();
}

}  // namespace Vantor
