/*
 * Steers a bullet at the hero for a limited number of updates and then holds the last angle. Each
 * update ramps the speed, works out angleNow from the hero's position while homing lasts, and
 * derives both the picture's rotation and the velocity from it. It sets the position itself
 * instead of calling moveAlongHeading, because direction here is counted from straight up,
 * clockwise.
 */
#include "battle/enemies/QOM_NpcBt_ZhuiZong.h"

#include <cmath>

#include "actions/Actions.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

QOM_NpcBt_ZhuiZong* QOM_NpcBt_ZhuiZong::create(const std::string& image, const Vec2& position, float angle,
                                               float speedStart, float speedEnd, float param, bool animate, int frames,
                                               int ownerSerial, bool spin, bool pulse) {
    return build<QOM_NpcBt_ZhuiZong>(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial,
                                     spin, pulse);
}

bool QOM_NpcBt_ZhuiZong::init(const std::string& image, const Vec2& position, float angle, float speedStart,
                              float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                              bool pulse) {
    if (!KolSpecialEnemyBullet::init()) return false;
    angleNow = 0.0f;
    homingFrames = 0;
    Sprite* picture = initCommon(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial);
    if (!picture) return false;
    growIn(spin, pulse);

    // The boxing glove carries a flickering flame behind it.
    if (image == "qbrboss02_boxing.png") {
        // A missing flame picture is no failure: the glove flies without it. As a child of the
        // picture, the flame turns with it.
        if (Sprite* flame = Sprite::create("qbrboss02_fire.png")) {
            const Size& size = picture->getContentSize();
            // Anchored near its lower end, the flame stretches mostly upward, which is behind a
            // glove flying down.
            flame->setAnchorPoint(Vec2(0.5f, 0.2f));
            flame->setPosition(Vec2(size.width / 2.0f, size.height * 0.8f));
            picture->addChild(flame, -1);
            flame->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.05f, 1.2f, 0.7f), ScaleTo::create(0.05f, 1.2f, 1.1f))));
        }
    }
    return true;
}

namespace {
constexpr int kHomingFrames = 80;
}  // namespace

void QOM_NpcBt_ZhuiZong::update(float /*dt*/) {
    if (beginUpdate()) return;
    rampSpeed();

    ++homingFrames;
    // Updates 1 to 80 aim afresh with no limit on the turn. Without a player layer the last angle
    // stands, but the update still counts.
    if (homingFrames <= kHomingFrames) {
        KolGameScene* scene = battleScene();
        if (scene && scene->playerLayer) {
            const Vec2 toHero = scene->playerLayer->heroPosition - cachedPosition;
            const float theta = std::atan2(toHero.y, toHero.x) * 57.29578f;
            // For a hero straight below, theta is -90 and angleNow is -180: the sine is 0 and the
            // cosine -1, so the bullet flies down with its picture at rotation 0. For a hero to
            // the right, theta is 0 and angleNow -270, which gives a sine of 1.
            angleNow = -theta - 90.0f - 180.0f;
        }
    }
    setRotation(angleNow + 180.0f);
    direction = angleNow * 0.017453292f;
    velocity = Vec2(std::sin(direction) * speedNow, std::cos(direction) * speedNow);
    setPosition(getPosition() + velocity);
    detection();
    Collision();
}

}  // namespace Vantor
