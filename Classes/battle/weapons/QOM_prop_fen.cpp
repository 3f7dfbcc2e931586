/*
 * Moves, collects and scores one dropped item, with subtype choosing its path. Each update steps
 * the sprite, copies its position to cachedPosition and, once the throw is over, lets Collision
 * test a catchable item against the hero. A catch, a fall below the screen or an arrival at the
 * counter sets removePending; the next update sees the flag and calls thisRemove, which stops the
 * updates and takes the node away. homeOn is the shared step toward a point.
 */
#include "battle/weapons/QOM_prop_fen.h"

#include <cmath>
#include <string>

#include "KolTools.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/ScoreNumber.h"
#include "scene/Label.h"
#include "scene/Sprite.h"

namespace Vantor {

namespace {

constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
// The red envelope's counter, where subtype 1000 flies after its throw.
const engine::Vec2 kEnvelopeCounter(30.0f, 300.0f);

// The gem's "+5": a plus sign and a digit that open, hold and close.
engine::FiniteTimeAction* gemNumberPop() {
    // Lasts 0.9 s in all (0.2 + 0.1 + 0.5 + 0.1), so it ends before the 1 s wait in thisRemove
    // takes the node away.
    return engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.0f, 1.1f),
                                    engine::ScaleTo::create(0.1f, 1.0f, 1.0f), engine::DelayTime::create(0.5f),
                                    engine::ScaleTo::create(0.1f, 1.0f, 0.0f));
}

}  // namespace

QOM_prop_fen* QOM_prop_fen::create(int subtype, const engine::Vec2& position) {
    auto* prop = new QOM_prop_fen();
    if (prop->init(subtype, position)) {
        prop->autorelease();
        return prop;
    }
    delete prop;
    return nullptr;
}

bool QOM_prop_fen::init(int type, const engine::Vec2& position) {
    if (!KolPropBase::init()) return false;
    removePending = false;
    subtype = type;
    state = type == 100 ? kFalling : kThrown;
    throwAngle = 180.0f + static_cast<float>(engine::random(-30, 30));
    speed = engine::random(5.0f, 7.0f);
    if (type == 100 || type == 101) {
        sprite = engine::Sprite::create("KolProp/prop1_0.png");
        KolTools::createSpriteAnimation(sprite, "KolProp/prop1_0.png", 6, -1, 0.1f);
        if (type == 101) {
            speed = static_cast<float>(engine::random(6, 8));
            // In the step formula -90 is straight up: sin(0) = 0 and cos(0) = 1. The range
            // therefore fans the gem up to 50 degrees to either side.
            moveAngle = static_cast<float>(engine::random(-140, -40));
        }
    } else if (type == 1000) {
        sprite = engine::Sprite::create("prop_hongBao.png");
        if (engine::random(1, 2) == 1) {
            sprite->runAction(
                engine::RepeatForever::create(engine::RotateBy::create(engine::random(0.8f, 1.6f), 360.0f)));
        }
    } else {
        imageIndex = engine::random(1, 6);
        sprite = engine::Sprite::create("kol_prop_" + std::to_string(imageIndex) + ".png");
    }
    sprite->setPosition(position);
    addChild(sprite);
    scheduleUpdate();
    return true;
}

void QOM_prop_fen::onEnter() {
    KolPropBase::onEnter();
}

void QOM_prop_fen::thisRemove() {
    if (removing_) return;
    removing_ = true;
    // Nothing moves or collects any more; only the leave is left.
    unscheduleUpdate();
    if (subtype == 1000) {
        KolPropBase::thisRemove();
        return;
    }
    // Names the base version: this class's own thisRemove would return at removing_, and the node
    // would stay.
    auto onScoreItemRemoveDelay = [this]() { KolPropBase::thisRemove(); };
    runAction(
        engine::Sequence::create(engine::DelayTime::create(1.0f), engine::CallFunc::create(onScoreItemRemoveDelay)));
}

void QOM_prop_fen::homeOn(const engine::Vec2& target) {
    const engine::Vec2 p = sprite->getPosition();
    const engine::Vec2 d = target - p;
    // The minus here and the sin/cos of the angle plus 90 work out to a step of length speed
    // straight at the target: a target to the right gives 0, sin(90) = 1 and a step of (speed, 0).
    // The step is not shortened near the target, so it can overshoot.
    moveAngle = -(std::atan2(d.y, d.x) * kRadToDeg);
    stepX = std::sin((moveAngle + 90.0f) * kDegToRad) * speed;
    stepY = std::cos((moveAngle + 90.0f) * kDegToRad) * speed;
    sprite->setPosition(p.x + stepX, p.y + stepY);
}

void QOM_prop_fen::update(float) {
    if (removePending) {
        thisRemove();
        return;
    }
    KolGameScene* scene = battleScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    // Without a hero (outside a battle) there is nothing to home on: the
    // hero's point is taken far off screen, so nothing comes within reach.
    const engine::Vec2 h = hero ? hero->heroPosition : engine::Vec2(-10000.0f, -10000.0f);
    const engine::Vec2 p = sprite->getPosition();
    const bool heroNear = hero && playerHp > 0.0f && KolTools::getDistanceOfTwoPoint(h, p) <= kHomingReach;

    if (subtype == 100) {
        if (heroNear) {
            homeOn(h);
            // There is no upper limit here. Out of reach the gem sinks 2 points a frame, and speed
            // keeps its value for the next approach.
            speed += 0.25f;
        } else {
            sprite->setPositionY(p.y - 2.0f);
            if (sprite->getPositionY() < -50.0f) removePending = true;
        }
    } else if (subtype == 101) {
        stepX = std::sin((moveAngle + 90.0f) * kDegToRad) * speed;
        stepY = std::cos((moveAngle + 90.0f) * kDegToRad) * speed;
        sprite->setPosition(p.x + stepX, p.y + stepY);
        if (state == kThrown) {
            speed -= 0.3f;
            if (speed <= 0.0f) state = kFalling;
        } else if (state == kFalling) {
            // Heads for the hero from any distance, faster by 0.5 each frame. The angle is taken
            // after the step, so it steers the next frame.
            speed += 0.5f;
            const engine::Vec2 d = h - sprite->getPosition();
            moveAngle = -(std::atan2(d.y, d.x) * kRadToDeg);
        }
    } else {
        switch (state) {
            case kThrown: {
                // A throwAngle of 180 becomes 90 degrees, cos 0 and sin 1, a step straight up; 210
                // becomes 120 degrees, cos -0.5, and the item drifts right by half its speed.
                const float d = (throwAngle - 90.0f) * kDegToRad;
                sprite->setPosition(p.x - std::cos(d) * speed, p.y + std::sin(d) * speed);
                if (speed > 0.0f) {
                    speed -= 0.2f;
                } else {
                    // The last subtraction can leave speed slightly below 0; the reset lets the
                    // fall or the flight to the counter start from rest.
                    speed = 0.0f;
                    state = subtype == 1000 ? kToEnvelopeCounter : kFalling;
                }
                break;
            }
            case kFalling:
                // The switch to homing takes effect in the next frame; this one still falls. The
                // limit is tested before the addition, so speed can end a little above 15, for
                // example going from 14.8 to 15.2.
                if (heroNear) state = kHoming;
                if (speed < kMaxSpeed) speed += 0.4f;
                sprite->setPositionY(p.y - speed);
                if (sprite->getPositionY() < -50.0f) removePending = true;
                break;
            case kHoming:
                // Keeps on even when the hero has died meanwhile.
                homeOn(h);
                if (speed < kMaxSpeed) speed += 0.4f;
                break;
            case kToEnvelopeCounter:
                homeOn(kEnvelopeCounter);
                if (speed < 10.0f) speed += 0.2f;
                // Steps grow to little more than 10 points and the 20-point circle is 40 across,
                // so the envelope cannot jump over it.
                if (KolTools::getDistanceOfTwoPoint(sprite->getPosition(), kEnvelopeCounter) <= 20.0f) {
                    removePending = true;
                    currentHongBaoNum += 1;
                    if (scene && scene->uiLayer && scene->uiLayer->redEnvelopeLabel) {
                        scene->uiLayer->redEnvelopeLabel->setString(std::to_string(currentHongBaoNum));
                    }
                }
                break;
            default:
                break;
        }
    }
    cachedPosition = sprite->getPosition();
    // A thrown item cannot be caught before it starts to fall.
    if (state > kThrown && subtype != 1000 && !removePending) Collision();
}

bool QOM_prop_fen::Collision() {
    KolGameScene* scene = battleScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    if (!hero) return false;
    if (!KolTools::isCollsionWithRect(cachedPosition, hitSize, hero->heroPosition, hero->hitBoxSize)) return false;

    // The sprite alone is hidden: the node must stay visible, since the gem's plus and digit are
    // its children.
    sprite->setVisible(false);
    playCollectBurst(cachedPosition);
    removePending = true;

    if (subtype == 100 || subtype == 101) {
        const engine::Vec2 offset(static_cast<float>(engine::random(-20, 20)),
                                  static_cast<float>(engine::random(-20, 20)));
        engine::Sprite* plus = engine::Sprite::create("KolProp/fen_jiaHao.png");
        // The plus hangs on its right edge and the digit on its left edge, so the two meet near
        // one point. Both start at height 0 for gemNumberPop to open them.
        plus->setAnchorPoint(engine::Vec2(1.0f, 0.5f));
        plus->setPosition(cachedPosition + offset);
        plus->setScale(1.0f, 0.0f);
        addChild(plus);
        plus->runAction(gemNumberPop());
        engine::Label* five = KolTools::createLabelNum(
            "KolProp/fen_number.png", cachedPosition + engine::Vec2(-3.0f, 0.0f) + offset, engine::Size(24.0f, 29.0f));
        if (five) {
            five->setAnchorPoint(engine::Vec2(0.0f, 0.5f));
            five->setString("5");
            five->setScale(1.0f, 0.0f);
            addChild(five);
            five->runAction(gemNumberPop());
        }
        currentGoldNum += 5;
        return true;
    }

    if (imageIndex >= 1 && imageIndex <= static_cast<int>(scene->collectedItemCounts.size())) {
        scene->collectedItemCounts[imageIndex - 1] += 1;
    }
    if (scene->effectSoundCooldown < 1) {
        scene->effectSoundCooldown = 8;
        scene->playEffectSound("qom_audio/Sfx/sfx_score2.mp3", false);
    }
    const int points = engine::random(5, 15);
    // Added before praiseTip, so the praise sees this item's points.
    currentScoreNum += points;
    praiseTip(scene);
    showScoreNumber(scene, cachedPosition, points);
    return true;
}

}  // namespace Vantor
