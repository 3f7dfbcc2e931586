/*
 * Runs the bird through two stages told apart by its speed. While speedNow is more than 0.4 away
 * from speedTarget, update changes it by 0.4, moves the bird and returns. After that the bird
 * stands still and hoverFrames counts up, with a bullet added to the parent layer on odd frames
 * until the count ends its life.
 */
#include "battle/weapons/QOM_PlayerBt_bird.h"

#include <new>

#include "battle/scene/BattleGlobals.h"
#include "battle/weapons/KolPlayerBulletManager.h"
#include "battle/weapons/PlayerBulletBody.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

const int kHoverFrames = 100;
// The damage of a shot in the firing preview, where nothing is hit anyway.
const float kPreviewDamage = 2.0f;

}  // namespace

QOM_PlayerBt_bird* QOM_PlayerBt_bird::create(const std::string& image, const Vec2& position, float angle, float speed,
                                             float speedTarget, float damage, bool animate, int frames,
                                             bool additiveBlend) {
    auto* bullet = new (std::nothrow) QOM_PlayerBt_bird();
    if (bullet && bullet->init(image, position, angle, speed, speedTarget, damage, animate, frames, additiveBlend)) {
        bullet->autorelease();
        return bullet;
    }
    delete bullet;
    return nullptr;
}

QOM_PlayerBt_bird::~QOM_PlayerBt_bird() = default;

bool QOM_PlayerBt_bird::init(const std::string& image, const Vec2& position, float angle, float speed,
                             float speedTarget, float damage, bool animate, int frames, bool additiveBlend) {
    if (!Node::init()) return false;
    startFlight(angle, speed, speedTarget, damage);
    hoverFrames = 0;

    Sprite* body = Sprite::create(image);
    if (!body) return false;
    setPosition(position);
    addChild(body);
    dressBulletBody(body, image, animate, frames, additiveBlend);
    // The picture stays upright whatever launch angle startFlight was given.
    setRotation(0.0f);
    const Size& picture = body->getContentSize();
    hitSize = Size(picture.width * 0.5f, picture.height);
    return true;
}

void QOM_PlayerBt_bird::onEnter() {
    KolPlayerBulletBase::onEnter();
    scheduleUpdate();
}

void QOM_PlayerBt_bird::update(float /*dt*/) {
    if (cacheOrLeave()) return;
    // Both ramps return early, so no shot is fired in flight. Going from 3 down to 2 takes the
    // steps 2.6 and 2.2; then the gap is 0.2, and the bird stands still from the next frame on.
    if (speedTarget > speedNow + 0.4f) {
        speedNow += 0.4f;
        moveByVelocity();
        return;
    }
    if (speedTarget < speedNow - 0.4f) {
        speedNow -= 0.4f;
        moveByVelocity();
        return;
    }
    // Hovering: a shot on every odd frame, 51 of them.
    ++hoverFrames;
    // A parent of another type makes the cast below null: no shot is made, but the hover frames
    // still count.
    if (hoverFrames % 2 == 1) {
        // The bird's own layer: the battle's bullet layer, or the preview's.
        if (auto* layer = dynamic_cast<KolPlayerBulletManager*>(getParent())) {
            PlayerShot shot;
            shot.image = "KolBullet/q09.png";
            shot.position = cachedPosition;
            shot.speed = shot.speedTarget = 30.0f;
            shot.damage = zhanShiNow ? kPreviewDamage : damage;
            layer->createPlayerBullet(shot);
        }
    }
    // Tested after the shot: frame 101 still fires, as the 51st, and then clears isAlive.
    if (hoverFrames > kHoverFrames) isAlive = false;
}

void QOM_PlayerBt_bird::detection() {
    if (getPositionY() >= 900.0f) isAlive = false;
}

void QOM_PlayerBt_bird::thisRemove() {
    leaveLayer();
}

}  // namespace Vantor
