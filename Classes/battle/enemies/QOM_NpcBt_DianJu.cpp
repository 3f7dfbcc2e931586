/*
 * Combines a straight flight, stepped by the update, with looping actions that run on the same
 * node for spin, pulse and sway. The sway is relative, so it counts on MoveBy adding to the
 * position the flight sets rather than replacing it. This class has its own detection, which
 * update calls before the contact test.
 */
#include "battle/enemies/QOM_NpcBt_DianJu.h"

#include "actions/Actions.h"

using namespace engine;

namespace Vantor {

QOM_NpcBt_DianJu* QOM_NpcBt_DianJu::create(const std::string& image, const Vec2& position, float angle,
                                           float speedStart, float speedEnd, float param, bool animate, int frames,
                                           int ownerSerial, bool spin, bool pulse) {
    return build<QOM_NpcBt_DianJu>(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial,
                                   spin, pulse);
}

bool QOM_NpcBt_DianJu::init(const std::string& image, const Vec2& position, float angle, float speedStart,
                            float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                            bool pulse) {
    if (!KolSpecialEnemyBullet::init()) return false;
    if (!initCommon(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial)) return false;
    direction = headingOf(angle);

    // Its own looks: a clockwise turn and a deeper pulse than other bullets.
    if (spin) runAction(RepeatForever::create(RotateBy::create(1.0f, 360.0f)));
    if (pulse) {
        runAction(RepeatForever::create(Sequence::create(ScaleTo::create(0.4f, 1.0f), ScaleTo::create(0.4f, 0.7f))));
    }

    // The owner serial is the sway mode here.
    if (ownerSerial == 1 || ownerSerial == 2) {
        // The swing goes out and back in 3 seconds and does not cross the flight line: mode 1
        // ranges from 0 to 200 points right of it, mode 2 from 0 to 200 left. Other serials fly
        // without sway.
        const float side = ownerSerial == 1 ? 200.0f : -200.0f;
        runAction(RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(1.5f, Vec2(side, 0))),
                                                         EaseSineInOut::create(MoveBy::create(1.5f, Vec2(-side, 0))))));
    }
    return true;
}

void QOM_NpcBt_DianJu::update(float /*dt*/) {
    if (beginUpdate()) return;
    rampSpeed();
    moveAlongHeading();
    detection();
    Collision();
}

void QOM_NpcBt_DianJu::detection() {
    const float height = Director::getInstance()->getWinSize().height;
    const float halfH = hitSize.height / 2.0f;
    // The sides are left out because the sway can carry the saw past one and bring it back. With a
    // hit height of 40 it ends at y = -20 or 20 above the window.
    if (cachedPosition.y >= height + halfH || cachedPosition.y <= -halfH) isAlive = false;
    if (ownerDead) {
        // The flag is used up here as it is turned into the bullet's own end.
        ownerDead = false;
        isAlive = false;
    }
}

}  // namespace Vantor
