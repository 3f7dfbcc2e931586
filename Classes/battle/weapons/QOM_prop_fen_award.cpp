/*
 * Moves and scores award items along two kinds of path. Subtype 3 never schedules update: an
 * action chain scatters the sprite, flies it to the counter and ends in onAwardItemArrived, which
 * adds a fixed score and removes the node. For the others update calls Collision, after moving the
 * sprite for subtypes 0 and 1; contact with the hero scores a random amount and removes the node
 * after a delay. An item that falls off the bottom sets removePending and leaves on the next
 * update.
 */
#include "battle/weapons/QOM_prop_fen_award.h"

#include <cmath>
#include <string>

#include "KolTools.h"
#include "actions/ActionEase.h"
#include "actions/ActionInstant.h"
#include "actions/ActionInterval.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/ScoreNumber.h"
#include "scene/Sprite.h"

namespace Vantor {

namespace {
constexpr float kDegToRad = 0.017453292f;
constexpr float kRadToDeg = 57.29578f;
}  // namespace

QOM_prop_fen_award* QOM_prop_fen_award::create(int subtype, const engine::Vec2& position) {
    auto* prop = new QOM_prop_fen_award();
    if (prop->init(subtype, position)) {
        prop->autorelease();
        return prop;
    }
    delete prop;
    return nullptr;
}

bool QOM_prop_fen_award::init(int type, const engine::Vec2& position) {
    if (!KolPropBase::init()) return false;
    speed = 3.0f;
    removePending = false;
    subtype = type;
    if (type == 0) speed = 3.0f;
    if (type == 1 || type == 2 || type == 3) speed = 10.0f;

    imageIndex = engine::random(1, 6);
    sprite = engine::Sprite::create("kol_prop_" + std::to_string(imageIndex) + ".png");
    const float squashX = engine::random(0.85f, 0.95f);
    const float squashY = engine::random(0.85f, 0.95f);
    // One cycle takes 0.5 s. It changes the scale alone, so it can run beside subtype 3's move
    // actions on the same sprite.
    sprite->runAction(engine::RepeatForever::create(
        engine::Sequence::create(engine::DelayTime::create(0.3f), engine::ScaleTo::create(0.1f, squashX, squashY),
                                 engine::ScaleTo::create(0.1f, 1.0f))));
    hitSize = sprite->getContentSize();
    sprite->setPosition(position);
    addChild(sprite);

    if (type == 3) {
        // The scatter is relative but the flight ends at an absolute point, so items that burst
        // apart all land on the counter, 0.7 to 1.05 s after the start.
        const engine::Vec2 scatter(static_cast<float>(engine::random(-50, 50)),
                                   static_cast<float>(engine::random(-50, 50)));
        const float scatterTime = engine::random(0.15f, 0.3f);
        const float flightTime = engine::random(0.55f, 0.75f);
        sprite->runAction(engine::Sequence::create(
            engine::EaseSineInOut::create(engine::MoveBy::create(scatterTime, scatter)),
            engine::EaseSineInOut::create(engine::MoveTo::create(flightTime, engine::Vec2(kCounterX, kCounterY))),
            engine::CallFunc::create([this]() { onAwardItemArrived(); })));
        return true;
    }
    scheduleUpdate();
    return true;
}

void QOM_prop_fen_award::onEnter() {
    KolPropBase::onEnter();
}

void QOM_prop_fen_award::thisRemove() {
    KolPropBase::thisRemove();
}

void QOM_prop_fen_award::onAwardItemArrived() {
    // This path does not go through Collision, so it adds nothing to collectedItemCounts.
    currentScoreNum += kCounterItemScore;
    praiseTip(battleScene());
    thisRemove();
}

void QOM_prop_fen_award::update(float) {
    if (removePending) {
        thisRemove();
        return;
    }
    // Taken before this frame's move, so Collision below tests the position the frame began with.
    cachedPosition = sprite->getPosition();
    if (subtype == 0 || subtype == 1) {
        const engine::Vec2 p = sprite->getPosition();
        // The magnet pulls while its time lasts and a living hero is within kMagnetReach;
        // otherwise the item falls straight down at speed.
        if (timeOfMagnet > 0.0f) {
            KolGameScene* scene = battleScene();
            KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
            if (hero && playerHp > 0.0f && KolTools::getDistanceOfTwoPoint(hero->heroPosition, p) <= kMagnetReach) {
                const engine::Vec2 d = hero->heroPosition - p;
                moveAngle = -(std::atan2(d.y, d.x) * kRadToDeg);
                stepX = std::sin((moveAngle + 90.0f) * kDegToRad) * speed;
                homeStepY = std::cos((moveAngle + 90.0f) * kDegToRad) * speed;
                // The gain stays when the pull ends: an item pulled for 5 frames from a speed of
                // 10 falls on at 15.
                speed += 1.0f;
                sprite->setPosition(p.x + stepX, p.y + homeStepY);
            } else {
                sprite->setPositionY(p.y - speed);
                if (sprite->getPositionY() < -50.0f) {
                    removePending = true;
                    // Skips Collision, so an item on its way out is no longer caught.
                    return;
                }
            }
        } else {
            sprite->setPositionY(p.y - speed);
            if (sprite->getPositionY() < -30.0f) {
                removePending = true;
                return;
            }
        }
    }
    Collision();
}

bool QOM_prop_fen_award::Collision() {
    KolGameScene* scene = battleScene();
    KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    if (!hero) return false;
    // Half as large again each way as the hero's own box: one 40 points wide catches items as if
    // it were 60.
    const engine::Size heroBox(hero->hitBoxSize.width * 1.5f, hero->hitBoxSize.height * 1.5f);
    if (!KolTools::isCollsionWithRect(cachedPosition, hitSize, hero->heroPosition, heroBox)) return false;

    sprite->setVisible(false);
    playCollectBurst(cachedPosition);
    removePending = true;
    // The praise sees the score before this item.
    praiseTip(scene);
    if (imageIndex >= 1 && imageIndex <= static_cast<int>(scene->collectedItemCounts.size())) {
        scene->collectedItemCounts[imageIndex - 1] += 1;
    }
    const int points = engine::random(5, 15);
    currentScoreNum += points;
    // Items caught close together share one sound: while the cooldown is 1 or more, no new one
    // starts.
    if (scene->effectSoundCooldown < 1) {
        scene->effectSoundCooldown = 8;
        scene->playEffectSound("qom_audio/Sfx/sfx_score2.mp3", false);
    }
    // No more moving or collecting; the hidden item leaves once its burst
    // has played.
    unscheduleUpdate();
    runAction(engine::Sequence::create(engine::DelayTime::create(kCollectedLinger),
                                       engine::CallFunc::create([this]() { thisRemove(); })));
    showScoreNumber(scene, cachedPosition, points);
    return true;
}

}  // namespace Vantor
