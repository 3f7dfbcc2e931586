/*
 * Moves a dropped power-up down the screen and runs the effect of its subtype when it touches the
 * living hero. The scheduled update steps the sprite and then lets Collision test the position the
 * sprite had before that step. A pick-up or a fall off the bottom just sets removePending, and the
 * next update takes the node out. The effects change state shared with the rest of the battle:
 * playerHp, timeOfMagnet, timeOfDoubleFire, currentHongBaoNum and the hero's shield flag.
 */
#include "battle/weapons/VEK_props.h"

#include <cmath>
#include <string>

#include "KolTools.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "armature/Armature.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace Vantor {

namespace {

// The pick-up caption's movement for each subtype (the red envelope has none).
int captionMovement(int subtype) {
    // The indices don't follow the order of the subtypes, so a new power-up needs its own case
    // here; -1 makes Collision skip the caption.
    switch (subtype) {
        case VEK_props::kHeart:
            return 1;
        case VEK_props::kMagnet:
            return 3;
        case VEK_props::kDoubleFire:
            return 0;
        case VEK_props::kShield:
            return 4;
        default:
            return -1;
    }
}

// An armature that removes itself when its movement completes.
engine::Armature* playOnce(const std::string& name, int movement) {
    // The caller has to add the result to a parent. The handler uses the armature it is passed and
    // captures nothing, so it doesn't depend on the prop, which is gone a frame after the pick-up.
    engine::Armature* armature = engine::Armature::create(name);
    armature->getAnimation()->setMovementEventCallFunc(
        [](engine::Armature* self, engine::MovementEventType type, const std::string&) {
            if (type == engine::MovementEventType::COMPLETE) self->removeFromParentAndCleanup(true);
        });
    armature->getAnimation()->playWithIndex(movement);
    return armature;
}

}  // namespace

VEK_props* VEK_props::create(int subtype, const engine::Vec2& position) {
    auto* prop = new VEK_props();
    if (prop->init(subtype, position)) {
        prop->autorelease();
        return prop;
    }
    // A refused prop was never autoreleased, so it is deleted directly.
    delete prop;
    return nullptr;
}

bool VEK_props::init(int type, const engine::Vec2& position) {
    // Testing the two ends is enough while the enum values run from 7 to 11 without a gap. The
    // number also picks the picture: 8 loads kol_prop_8.png.
    if (type < kHeart || type > kRedEnvelope) {
        ENGINE_LOG_WARN("VEK_props: no power-up of subtype %d; nothing created", type);
        return false;
    }
    if (!KolPropBase::init()) return false;
    removePending = false;
    subtype = type;
    cachedPosition = position;
    speed = 3.0f;
    sprite = engine::Sprite::create("kol_prop_" + std::to_string(type) + ".png");
    addChild(sprite);
    sprite->setPosition(position);
    scheduleUpdate();
    return true;
}

void VEK_props::onEnter() {
    KolPropBase::onEnter();
}

void VEK_props::thisRemove() {
    KolPropBase::thisRemove();
}

void VEK_props::update(float) {
    // Removal waits for the update after the one that asked for it. Returning here also skips
    // Collision, so a picked-up prop can't apply its effect again.
    if (removePending) {
        thisRemove();
        return;
    }
    // Taken before the step below, so Collision tests where the sprite stood at the start of this
    // frame.
    cachedPosition = sprite->getPosition();
    KolGameScene* scene = battleScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    engine::Vec2 p = sprite->getPosition();
    if (timeOfMagnet > 0.0f) {
        // Out of reach, or with the hero dead, the prop falls as it does without a magnet. The
        // speed already gained is kept for the next homing frame.
        if (hero && playerHp > 0.0f && KolTools::getDistanceOfTwoPoint(hero->heroPosition, p) <= kMagnetReach) {
            const engine::Vec2 d = hero->heroPosition - p;
            // The angle is in degrees, clockwise from the x axis. With 90 added, sine gives x and
            // cosine gives y: a hero straight to the right gives 0, so the step is (speed, 0); a
            // hero straight above gives -90, so it is (0, speed).
            moveAngle = -(std::atan2(d.y, d.x) * 57.29578f);
            stepX = std::sin((moveAngle + 90.0f) * 0.017453292f) * speed;
            stepY = std::cos((moveAngle + 90.0f) * 0.017453292f) * speed;
            // The first three homing steps are 3, 4 and 5 points long, 12 in all.
            speed += 1.0f;
            sprite->setPosition(p.x + stepX, p.y + stepY);
        } else {
            sprite->setPositionY(p.y - kFallSpeed);
            if (sprite->getPositionY() < -50.0f) removePending = true;
        }
    } else {
        sprite->setPositionY(p.y - kFallSpeed);
        if (sprite->getPositionY() <= -50.0f) removePending = true;
    }
    Collision();
}

bool VEK_props::Collision() {
    KolGameScene* scene = battleScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    if (!hero || playerHp <= 0.0f) return false;
    if (!KolTools::isCollsionWithRect(cachedPosition, hitSize, hero->heroPosition, hero->hitBoxSize)) return false;

    // The red envelope gets neither the common pick-up sound nor a caption.
    if (subtype != kRedEnvelope) {
        scene->playEffectSound("qom_audio/Sfx/sfx_prop.mp3", false);
        const int movement = captionMovement(subtype);
        if (scene->uiLayer && movement >= 0) {
            engine::Armature* caption = playOnce("vek_daojutishi", movement);
            caption->setPosition(hero->heroPosition);
            scene->uiLayer->addChild(caption);
        }
    }
    // Set before the effect runs, so that the next update removes the prop whatever the effect
    // does.
    removePending = true;
    applyEffect(scene);
    return true;
}

// One case per power-up: kept as one switch so that the effects read side by
// side.
void VEK_props::applyEffect(KolGameScene* scene) {
    KolPlayerLayer* hero = scene->playerLayer;
    KolGameUiLayer* hud = scene->uiLayer;
    engine::Node* body = hero->heroArmature;
    switch (subtype) {
        case kHeart: {
            if (body) {
                engine::Armature* mark = playOnce("Daoju_1", 0);
                mark->setRotation(90.0f);
                body->addChild(mark, 10);
            }
            playerHp += 1.0f;
            // Health stops at 5, the number of hearts the loop below can show.
            if (playerHp > 5.0f) playerHp = 5.0f;
            if (hud) {
                for (int i = 0; i < 5 && i < static_cast<int>(hud->heartSprites.size()); ++i) {
                    engine::Sprite* heart = hud->heartSprites.at(i);
                    heart->setVisible(false);
                    // Heart i shows while i is below playerHp: going from 3 to 4 shows hearts 0 to
                    // 3 and hides heart 4.
                    if (i < playerHp) heart->setVisible(true);
                }
            }
            break;
        }
        case kMagnet:
            scene->playEffectSound("qom_audio/Sfx/sfx_ciTie.ogg", false);
            // The countdown is started only when none is running, so this test has to come before
            // the clock is set below.
            if (timeOfMagnet <= 0.0f) {
                scene->cutDown(1);
                // A mark the countdown has not taken away yet stays the only one.
                if (body && !body->getChildByName("ciTie")) {
                    engine::Armature* mark = engine::Armature::create("Daoju_1");
                    mark->setRotation(90.0f);
                    mark->getAnimation()->playWithIndex(1);
                    mark->setName("ciTie");
                    body->addChild(mark, 10);
                }
            }
            // The clock is set, not added to: a second magnet with 2 seconds left gives 5, not 7.
            timeOfMagnet = kClockSeconds;
            break;
        case kDoubleFire:
            scene->playEffectSound("qom_audio/Sfx/sfx_doubleFire.ogg", false);
            // Same rule as the magnet: cutDown runs only from a stopped clock, and a repeat
            // pick-up just sets the clock back to 5 seconds.
            if (timeOfDoubleFire <= 0.0f) scene->cutDown(0);
            timeOfDoubleFire = kClockSeconds;
            break;
        case kShield:
            scene->playEffectSound("qom_audio/Sfx/sfx_shield.mp3", false);
            // With a shield already up, another one gives only its sounds and caption; shields
            // don't add up.
            if (!hero->shieldActive) {
                hero->shieldActive = true;
                // A shield broken while the hero could not move left its mark.
                if (body && !body->getChildByName("huDunNow")) {
                    engine::Sprite* shield = engine::Sprite::create("huDun.png");
                    shield->setName("huDunNow");
                    body->addChild(shield, 100);
                }
            }
            break;
        case kRedEnvelope: {
            // The count is raised at the end of the flight over the HUD, so without a HUD the
            // envelope counts nothing.
            if (!hud) break;
            engine::Sprite* envelope = engine::Sprite::create("kol_prop_11.png");
            envelope->setPosition(hero->heroPosition);
            envelope->setScale(0.7f);
            hud->addChild(envelope);
            // Counted when it lands on the counter, not when it is touched.
            auto onRedEnvelopeArrived = [envelope]() {
                // The parent has to be read before the envelope is removed, since afterwards it
                // has none and the counter label couldn't be reached.
                auto* hudLayer = dynamic_cast<KolGameUiLayer*>(envelope->getParent());
                envelope->removeFromParentAndCleanup(true);
                currentHongBaoNum += 1;
                if (hudLayer && hudLayer->redEnvelopeLabel) {
                    hudLayer->redEnvelopeLabel->setString(std::to_string(currentHongBaoNum));
                }
            };
            // The envelope grows for 0.3 s, waits 0.5 s and flies for 0.5 s, so it is counted
            // about 1.3 s after the touch.
            envelope->runAction(engine::Sequence::create(
                engine::ScaleTo::create(0.3f, 2.0f), engine::DelayTime::create(0.5f),
                engine::Spawn::create(engine::ScaleTo::create(0.5f, 0.7f),
                                      engine::EaseSineInOut::create(engine::MoveTo::create(
                                          0.5f, engine::Vec2(kEnvelopeTargetX, kEnvelopeTargetY)))),
                engine::CallFunc::create(onRedEnvelopeArrived)));
            break;
        }
        default:
            break;
    }
}

}  // namespace Vantor
