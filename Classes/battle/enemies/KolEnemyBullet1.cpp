/*
 * Builds a straight-flying bullet from a picture and drives it once per update. Creation fixes the
 * hit box, the speed ramp, the scale and spin actions and the heading; each update then runs the
 * base class's steps in order: retire a dead bullet, ramp, move, test bounds and owner, test
 * contact. Both tests use the position cached before the move, so they trail the drawn bullet by
 * one step.
 */
#include "battle/enemies/KolEnemyBullet1.h"

#include <cmath>
#include <new>

#include "KolTools.h"
#include "actions/Actions.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// The boss's fireball, drawn additive.
constexpr const char* kFireball = "fireball0.jpg";
// Art no caller fires any more; it keeps its full scale and carries a flame.
constexpr const char* kFlameBullet = "daoju4_1.png";

}  // namespace

KolEnemyBullet1* KolEnemyBullet1::create(const std::string& image, const Vec2& position, float angle, float speedStart,
                                         float speedEnd, float param, bool animate, int frames, int ownerSerial,
                                         bool spin, bool pulse) {
    auto* bullet = new (std::nothrow) KolEnemyBullet1();
    if (bullet &&
        bullet->init(image, position, angle, speedStart, speedEnd, param, animate, frames, ownerSerial, spin, pulse)) {
        bullet->autorelease();
        return bullet;
    }
    // Also reached with a null pointer when the allocation failed, which delete accepts.
    delete bullet;
    return nullptr;
}

KolEnemyBullet1::~KolEnemyBullet1() = default;

bool KolEnemyBullet1::init(const std::string& image, const Vec2& position, float angle, float speedStart,
                           float speedEnd, float param, bool animate, int frames, int ownerSerial, bool spin,
                           bool pulse) {
    if (!KolEnemyBulletBase::init()) return false;
    isAlive = true;
    ownerDead = false;
    speedNow = speedStart;
    speedTarget = speedEnd;
    this->param = param;
    this->ownerSerial = ownerSerial;
    isFireball = image == kFireball;

    sprite = Sprite::create(image);
    if (!sprite) return false;
    setPosition(position);
    // Clockwise like the angle, so art drawn pointing down points along the flight.
    setRotation(angle);
    addChild(sprite);

    if (isFireball) {
        hitSize = Size(40.0f, 50.0f);
    } else {
        const Size& picture = sprite->getContentSize();
        // Taken from the unscaled picture, so a 50 x 20 image gives a 40 x 16 box at once, even
        // while the bullet is still growing from half scale.
        hitSize = Size(picture.width * 0.8f, picture.height * 0.8f);
    }

    // Change per update, negative when the bullet slows down: from 2 to 11 over 45 updates it is 9
    // / 45 = 0.2.
    acceleration = (speedTarget - speedNow) / static_cast<float>(kRampFrames);
    frameCount = 0;

    if (animate) KolTools::createSpriteAnimation(sprite, image, frames, -1, 0.1f);

    // Only a pure spin starts at once and at full scale. Everything else, plain bullets included,
    // first runs the 0.3 second scale action, and startSpinOrPulse then adds nothing if neither
    // flag is set.
    if (spin && !pulse) {
        runAction(RepeatForever::create(RotateBy::create(1.0f, -360.0f)));
    } else {
        if (image != kFlameBullet) setScale(0.5f);
        runAction(Sequence::create(ScaleTo::create(0.3f, 1.0f),
                                   CallFunc::create([this, spin, pulse] { startSpinOrPulse(spin, pulse); })));
    }

    direction = headingOf(angle);

    if (image == kFlameBullet) {
        Sprite* flame = Sprite::create("qbrboss02_fire.png");
        if (flame) {
            flame->setAnchorPoint(Vec2(0.5f, 0.3f));
            flame->setPosition(Vec2(18.0f, 70.0f));
            // The negative order draws the flame behind the bullet's own picture.
            sprite->addChild(flame, -2);
            flame->runAction(RepeatForever::create(
                Sequence::create(ScaleTo::create(0.03f, 1.5f), ScaleTo::create(0.03f, 1.5f, 0.6f))));
        }
    }
    return true;
}

void KolEnemyBullet1::update(float /*dt*/) {
    // Has to come first: it refreshes the cached position, and after it returns true the bullet
    // may already be destroyed, so no member can be touched.
    if (beginUpdate()) return;
    if (isFireball && sprite) sprite->setBlendFunc(BlendFunc::ADDITIVE);
    rampSpeed();
    moveAlongHeading();

    // The contact test runs whatever detection has just decided: a bullet
    // that left the screen or lost its owner in this update can still hit.
    detection();
    Collision();
}

}  // namespace Vantor
