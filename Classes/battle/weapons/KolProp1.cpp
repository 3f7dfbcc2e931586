/*
 * Runs a collectable through its flight and its two endings. A scheduled update caches the
 * position, picks a thrown or homing step from the subtype and flight mode, then tests the cached
 * point against the hero's box. A touch awards coins and a particle burst before the shared
 * removal; falling below the screen leads to the same removal without the award.
 */
#include "battle/weapons/KolProp1.h"

#include <cmath>

#include "KolTools.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/ParticleSystem.h"
#include "scene/Sprite.h"

namespace Vantor {

KolProp1* KolProp1::create(int subtype, const engine::Vec2& position) {
    auto* prop = new KolProp1();
    if (prop->init(subtype, position)) {
        prop->autorelease();
        return prop;
    }
    delete prop;
    return nullptr;
}

bool KolProp1::init(int type, const engine::Vec2& position) {
    if (!KolPropBase::init()) return false;
    subtype = type;
    homingBonus = 0.0f;
    // These subtypes still count as created, so createProp lists them, with a null sprite and no
    // scheduled update.
    if (type != 1 && type != 2) return true;  // no picture, no flight
    sprite = engine::Sprite::create("KolProp/prop1_0.png");
    addChild(sprite);
    setPosition(position);
    KolTools::createSpriteAnimation(sprite, "KolProp/prop1_0.png", 6, -1, 0.1f);
    hitSize = sprite->getContentSize();
    if (type == 1) {
        runAction(engine::Sequence::create(engine::DelayTime::create(0.5f),
                                           engine::CallFunc::create([this]() { scheduleUpdate(); })));
    } else {
        flightMode = engine::random(1, 2);
        stepX = static_cast<float>(engine::random(1, 2));
        stepY = 10.0f;
        scheduleUpdate();
    }
    return true;
}

void KolProp1::onEnter() {
    KolPropBase::onEnter();
}

// Moves a full step of length speed however near the target is. The angle is negated to run
// clockwise, then shifted by 90: a target straight above gives atan2 90, moveAngle -90 and the
// step (0, speed).
void KolProp1::homeOn(const engine::Vec2& target, float speed) {
    const engine::Vec2 d = target - getPosition();
    moveAngle = -(std::atan2(d.y, d.x) * 57.29578f);
    stepX = std::sin((moveAngle + 90.0f) * 0.017453292f) * speed;
    stepY = std::cos((moveAngle + 90.0f) * 0.017453292f) * speed;
    setPosition(getPosition() + engine::Vec2(stepX, stepY));
}

void KolProp1::update(float) {
    cachedPosition = getPosition();
    KolGameScene* scene = battleScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    if (!hero) return;  // nothing to fly to outside a battle
    const engine::Vec2 h = hero->heroPosition;
    if (subtype == 1 || flightMode == 3) {
        homeOn(h, kHomingSpeed);
    } else if (flightMode == 1 || flightMode == 2) {
        // Starting from 10, the step loses 0.4 a frame: the gem climbs about 120 points in 24
        // frames and reaches -8 after about 45, where homing takes over.
        stepY -= 0.4f;
        const float dx = flightMode == 1 ? stepX : -stepX;
        // Homing starts next frame; this frame still flies thrown.
        if (stepY <= -8.0f) flightMode = 3;
        setPosition(getPosition() + engine::Vec2(dx, stepY));
    }
    // After a collection the gem may be destroyed, so nothing below may run.
    if (Collision()) return;
    if (getPositionY() <= -hitSize.height) leave();
}

bool KolProp1::Collision() {
    KolGameScene* scene = battleScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    if (!hero) return false;
    if (!KolTools::isCollsionWithRect(cachedPosition, hitSize, hero->heroPosition, hero->hitBoxSize)) return false;
    thisRemove();
    return true;
}

// Hides the base method and is not virtual: a call through a KolPropBase pointer removes the gem
// without the award.
void KolProp1::thisRemove() {
    if (subtype == 1 || subtype == 2) {
        currentGoldNum += 5;
        // The burst stays in the layer after the gem has gone.
        if (engine::Node* layer = getParent()) {
            if (engine::ParticleSystem* burst = engine::ParticleSystemQuad::create("baoshi_hit.plist")) {
                burst->setAutoRemoveOnFinish(true);
                burst->setPosition(getPosition());
                layer->addChild(burst);
            }
        }
    }
    leave();
}

// The qualified name is needed, since a plain thisRemove here would award the coins and call leave
// again without end.
void KolProp1::leave() {
    KolPropBase::thisRemove();
}

}  // namespace Vantor
