/*
 * Flies a ramped bullet on a curve that straightens out. The angle from init is kept in angleNow;
 * each update turns it into direction for moveAlongHeading and then brings it one step nearer to
 * zero.
 */
#include "battle/enemies/QOM_NpcBt_ZiYouLuoTi.h"

#include "actions/Actions.h"

using namespace engine;

namespace Vantor {

QOM_NpcBt_ZiYouLuoTi* QOM_NpcBt_ZiYouLuoTi::create(const std::string& image, const Vec2& position, float angle,
                                                   float speedStart, float speedEnd, float param, bool animate,
                                                   int frames, int ownerSerial, bool spin, bool pulse) {
    return build<QOM_NpcBt_ZiYouLuoTi>(image, position, angle, speedStart, speedEnd, param, animate, frames,
                                       ownerSerial, spin, pulse);
}

bool QOM_NpcBt_ZiYouLuoTi::init(const std::string& image, const Vec2& position, float angle, float speedStart,
                                float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                                bool pulse) {
    if (!KolSpecialEnemyBullet::init()) return false;
    angleNow = angle;
    if (!initCommon(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial)) return false;
    growIn(spin, pulse);
    direction = headingOf(angle);
    return true;
}

namespace {
constexpr float kBendStep = 4.0f;
}  // namespace

void QOM_NpcBt_ZiYouLuoTi::update(float /*dt*/) {
    if (beginUpdate()) return;
    rampSpeed();
    // Read before the bend, so the first step still uses the start angle.
    direction = headingOf(angleNow);
    if (angleNow > kBendStep) {
        angleNow -= kBendStep;
    } else if (angleNow < -kBendStep) {
        angleNow += kBendStep;
    } else {
        // Within one step of zero the angle is set to zero, or it would overshoot and swing from
        // side to side. A start of 10 flies at 10, 6, 2 and then 0.
        angleNow = 0.0f;
    }
    moveAlongHeading();
    detection();
    Collision();
}

}  // namespace Vantor
