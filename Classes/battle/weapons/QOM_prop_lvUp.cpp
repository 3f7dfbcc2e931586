/*
 * Runs a pickup that drifts, bounces, slows, settles and falls, one step per update. init picks
 * the direction and hooks the armature's end-of-movement event. update moves the armature by
 * driftX and driftY and lets bounceState decide how that drift changes; the event moves the state
 * on to kDropping. Collision then tests the hero, and either contact or leaving the field ends the
 * pickup.
 */
#include "battle/weapons/QOM_prop_lvUp.h"

#include <cmath>
#include <string>

#include "KolTools.h"
#include "armature/Armature.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"

namespace Vantor {

QOM_prop_lvUp* QOM_prop_lvUp::create(int subtype, const engine::Vec2& position) {
    auto* prop = new QOM_prop_lvUp();
    if (prop->init(subtype, position)) {
        prop->autorelease();
        return prop;
    }
    delete prop;
    return nullptr;
}

bool QOM_prop_lvUp::init(int type, const engine::Vec2& position) {
    if (!KolPropBase::init()) return false;
    subtype = type;
    hitSize = engine::Size(50.0f, 50.0f);
    removePending = false;
    launchAngle = static_cast<float>(engine::random(0, 360));
    speed = 3.0f;
    // An angle of 0 drifts straight up and larger angles turn clockwise: 0 gives (0, 3) and 90
    // gives (3, 0).
    driftX = -std::cos((launchAngle + 90.0f) * 0.017453292f) * speed;
    driftY = std::sin((launchAngle + 90.0f) * 0.017453292f) * speed;
    bounceState = kFree;

    armature = engine::Armature::create(kArmatureName);
    armature->setPosition(position);
    armature->getAnimation()->playWithIndex(0);
    addChild(armature);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](engine::Armature*, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::COMPLETE) bounceState = kDropping;
        });
    scheduleUpdate();
    return true;
}

void QOM_prop_lvUp::onEnter() {
    KolPropBase::onEnter();
}

void QOM_prop_lvUp::thisRemove() {
    KolPropBase::thisRemove();
}

void QOM_prop_lvUp::update(float) {
    if (removePending) {
        thisRemove();
        return;
    }
    // Kept before the step, so the hero test and the field test below both work on the spot the
    // pickup had before this frame's move.
    cachedPosition = armature->getPosition();
    armature->setPosition(armature->getPosition() + engine::Vec2(driftX, driftY));
    engine::Vec2 p = armature->getPosition();
    switch (bounceState) {
        case kFree:
            // An x band and a y band in the same frame count twice (cornered).
            if (p.x < 10.0f) {
                p.x = 11.0f;
                driftX = -driftX;
                // The counter is also the state: from kFree (0) one wall leads to kSlowing (1), so
                // free flight ends at the first bounce.
                ++bounceState;
            } else if (p.x > 470.0f) {
                p.x = 469.0f;
                driftX = -driftX;
                ++bounceState;
            }
            if (p.y < 10.0f) {
                p.y = 11.0f;
                driftY = -driftY;
                ++bounceState;
            } else if (p.y > 790.0f) {
                p.y = 769.0f;
                driftY = -driftY;
                ++bounceState;
            }
            armature->setPosition(p);
            break;
        case kSlowing:
            // Only an upward drift is braked. The sideways drift loses 0.05 a frame until it is
            // within 0.2 of zero; from 2.0 that takes about 36 frames.
            if (driftY > 0.05f) driftY -= 0.05f;
            if (driftX > 0.2f) {
                driftX -= 0.05f;
            } else if (driftX < -0.2f) {
                driftX += 0.05f;
            } else {
                driftX = 0.0f;
                armature->getAnimation()->playWithIndex(1);
                bounceState = kSettled;
            }
            if (p.x < 10.0f) {
                p.x = 11.0f;
            } else if (p.x > 470.0f) {
                p.x = 469.0f;
                driftX = -driftX;
            }
            if (p.y < 10.0f) {
                p.y = 11.0f;
                driftY = -driftY;
            } else if (p.y > 790.0f) {
                p.y = 769.0f;
                driftY = -driftY;
            }
            armature->setPosition(p);
            break;
        case kDropping:
            // From rest the fall gains 0.3 a frame and stops growing at -10.2 after 34 frames.
            // driftY is negative by then, so subtracting a fifth of it adds about 2 degrees of
            // turn a frame.
            if (driftY > -10.0f) driftY -= 0.3f;
            armature->setRotation(armature->getRotation() - driftY / 5.0f);
            break;
        default:
            break;  // cornered or settled: keeps its drift
    }
    // A hit has already run thisRemove, so nothing more is done with the pickup in this frame.
    if (Collision()) return;
    const engine::Vec2& c = cachedPosition;
    if (c.x < -20.0f || c.x > 500.0f || c.y < -20.0f || c.y > 820.0f) removePending = true;
}

bool QOM_prop_lvUp::Collision() {
    KolGameScene* scene = battleScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    if (!hero) return false;
    if (!KolTools::isCollsionWithRect(cachedPosition, hitSize, hero->heroPosition, hero->hitBoxSize)) return false;
    armature->setVisible(false);
    removePending = true;
    if (hero->weaponLevel > 3) {
        scene->playEffectSound("Voice/Sfx/qom_prop_baoZou.mp3", false);
    } else {
        scene->playEffectSound("Voice/Sfx/qom_prop_lvUp.mp3", false);
        if (scene->uiLayer) {
            // The sparkle hangs on the UI layer, not on the pickup, so it can play on after the
            // pickup has gone; it removes itself when its movement completes.
            engine::Armature* sparkle = engine::Armature::create("SJbuling01");
            sparkle->setPosition(hero->heroPosition + engine::Vec2(0.0f, 50.0f));
            sparkle->getAnimation()->setMovementEventCallFunc(
                [](engine::Armature* self, engine::MovementEventType type, const std::string&) {
                    if (type == engine::MovementEventType::COMPLETE) self->removeFromParentAndCleanup(true);
                });
            sparkle->getAnimation()->playWithIndex(0);
            scene->uiLayer->addChild(sparkle);
        }
    }
    hero->resetPlayerFire();
    thisRemove();
    return true;
}

}  // namespace Vantor
