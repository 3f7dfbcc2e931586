/*
 * Drives a captive cage from patrol to departure, mostly from update, which runs once a frame.
 * While hp lasts, update moves the armature to and fro; once hp is gone it plays the break
 * animation and starts a 2 s delay that ends in releaseCaptive. The animations advance on their
 * own, as onCageMovementEvent starts the next one when the last completes. The flags isAlive,
 * released and _left gate these stages in that order, and thisRemove closes the sequence by giving
 * back the fire that the breaking took away.
 */
#include "battle/enemies/qom_niaoLong.h"

#include <new>
#include <string>

#include "actions/Actions.h"
#include "armature/Armature.h"
#include "base/Random.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"

using namespace engine;

namespace Vantor {

namespace {

// These four are animation indices for playWithIndex, so they must match the order of the
// movements in the armature's data.
constexpr int kIdle = 0;
constexpr int kBreak = 1;
constexpr int kThanks = 2;
constexpr int kLeaving = 3;
constexpr float kPatrolLeft = 100.0f;
constexpr float kPatrolRight = 380.0f;
constexpr float kBirdSpeed = 2.5f;
// A captive sinks slowly to this height, then falls.
constexpr float kSinkFloor = 250.0f;

// A null result marks an unknown kind; init relies on that to validate its argument.
const char* armatureOf(int kind) {
    switch (kind) {
        case 0:
            return "longniao";
        case 1:
            return "vek_jiejiu1";
        case 2:
            return "vek_jiejiu2";
        case 3:
            return "vek_jiejiu3";
        case 4:
            return "vek_jiejiu4";
        default:
            return nullptr;
    }
}

// Kinds 0 and 3 have no case of their own and take the default voice.
const char* thanksVoiceOf(int kind) {
    switch (kind) {
        case 2:
            return "qom_audio/Sfx/thanks_2.ogg";
        case 1:
        case 4:
            return "qom_audio/Sfx/thanks_1.ogg";
        default:
            return "qom_audio/Sfx/thanks_0.ogg";
    }
}

}  // namespace

// Returns null when allocation or init fails, deleting the half-built cage. On success the cage is
// autoreleased, so the caller has to add it to a parent or retain it.
qom_niaoLong* qom_niaoLong::create(int kind) {
    auto* cage = new (std::nothrow) qom_niaoLong();
    if (cage && cage->init(kind)) {
        cage->autorelease();
        return cage;
    }
    delete cage;
    return nullptr;
}

qom_niaoLong::~qom_niaoLong() = default;

bool qom_niaoLong::init(int kind) {
    if (!KolEnemyBase::init()) return false;
    if (!armatureOf(kind)) {
        ENGINE_LOG_WARN("qom_niaoLong: no cage of kind %d; the bird cage is shown", kind);
        // Falling back to 0 here, before the kind is stored, keeps the later armature name and the
        // animation names in step with each other.
        kind = 0;
    }
    this->kind = kind;
    // The health is scaled before the bar is built from it: a rate of 1.5 gives 90.
    hp = npcHpRate * 60.0f;
    isAlive = true;
    passCount = 0;
    releaseFrame = 0;
    released = false;
    bodyScale = 0.8f;

    armature = Armature::create(armatureOf(kind));
    if (!armature) {
        ENGINE_LOG_WARN("qom_niaoLong: the cage's armature is missing");
        return false;
    }
    armature->setScale(bodyScale);
    armature->getAnimation()->setMovementEventCallFunc(
        [this](Armature* body, MovementEventType type, const std::string& movement) {
            onCageMovementEvent(body, static_cast<int>(type), movement);
        });
    armature->getAnimation()->playWithIndex(kIdle);
    addChild(armature);

    // A coin toss picks the side as well as the direction: 0 starts beyond the right edge heading
    // left, 1 beyond the left edge heading right.
    moveState = engine::random(0, 1);
    armature->setPosition(moveState == 0 ? Vec2(630.0f, 600.0f) : Vec2(-150.0f, 600.0f));
    // The hit box follows the drawn scale: at 0.8 it is 184 by 224.
    hitSize = Size(230.0f * bodyScale, 280.0f * bodyScale);

    // The bob changes only y while update changes only x, so the two add up. Its offsets of -30
    // and +30 cancel, so the height doesn't drift.
    Action* bob = RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(1.0f, Vec2(0, -30))),
                                                         EaseSineInOut::create(MoveBy::create(1.0f, Vec2(0, 30)))));
    bob->setTag(kBobTag);
    armature->runAction(bob);

    hpBar = KolHaemalStrandLayer::create(Vec2(0.0f, 153.0f), hp, "blood_back.png", "blood.png", 2.0f);
    if (hpBar) armature->addChild(hpBar, 99);
    scheduleUpdate();
    return true;
}

void qom_niaoLong::setHeroFire(bool enabled) {
    KolGameScene* scene = battleScene();
    if (scene && scene->playerLayer) scene->playerLayer->fireEnabled = enabled;
}

void qom_niaoLong::update(float /*dt*/) {
    if (_left) return;
    if (isAlive && hp > 0.0f) {
        // A hit swells the armature from 0.8 to 0.88 and back; the flag is cleared by the last
        // action of the sequence, not here.
        if (isHitPending) {
            armature->runAction(Sequence::create(CallFunc::create([] {}), ScaleTo::create(0.01f, bodyScale * 1.1f),
                                                 ScaleTo::create(0.01f, bodyScale),
                                                 CallFunc::create([this] { isHitPending = false; })));
        }
        if (hpBar) hpBar->updateHp(hp);
        cachedPosition = armature->getPosition();
        float x = armature->getPositionX();
        // Only the limit in the direction of travel is tested. A cage entering at 630 is already
        // past 380 but keeps going left, 1 point a frame, and turns at 99.
        if (moveState == 0) {
            x -= 1.0f;
            if (x < kPatrolLeft) moveState = 1;
        } else {
            x += 1.0f;
            if (x > kPatrolRight) moveState = 0;
        }
        armature->setPositionX(x);
        return;
    }
    // Runs once: clearing isAlive sends later frames to the released test below, where they wait
    // for the delay to end.
    if (isAlive) {
        // Broken open: no more hits, no more fire from the hero.
        armature->stopActionByTag(kBobTag);
        isAlive = false;
        setHeroFire(false);
        armature->getAnimation()->playWithIndex(kBreak);
        if (hpBar) hpBar->setVisible(false);
        runAction(Sequence::create(DelayTime::create(2.0f), CallFunc::create([this] { releaseCaptive(); })));
        return;
    }
    if (!released) return;

    Vec2 p = armature->getPosition();
    // The bird crosses the screen twice. It flies left first, past -100 it turns, climbs 50 and
    // raises passCount to 1, and on passing 580 that count makes it leave for good.
    if (kind == 0) {
        ++releaseFrame;
        dropOnTheWay();
        if (moveState == 0) {
            p.x -= kBirdSpeed;
            armature->setPositionX(p.x);
            if (p.x < -100.0f) {
                moveState = 1;
                armature->setPositionY(p.y + 50.0f);
                armature->setScaleX(-1.0f);
                armature->setRotation(30.0f);
                if (passCount <= 1) {
                    ++passCount;
                } else {
                    thisRemove();
                }
            }
        } else {
            p.x += kBirdSpeed;
            armature->setPositionX(p.x);
            if (p.x > 580.0f) {
                moveState = 0;
                armature->setPositionY(p.y + 50.0f);
                armature->setScaleX(1.0f);
                armature->setRotation(-30.0f);
                if (passCount <= 0) {
                    ++passCount;
                } else {
                    thisRemove();
                }
            }
        }
        return;
    }
    // Other captives sink 2 points a frame while dropping items, then fall at 5 without any. From
    // y 600 that is 175 frames down to 250 and 61 more until y is below -50.
    if (p.y > kSinkFloor) {
        armature->setPositionY(p.y - 2.0f);
        ++releaseFrame;
        dropOnTheWay();
    } else {
        armature->setPositionY(p.y - 5.0f);
    }
    if (armature->getPositionY() < -50.0f) thisRemove();
}

// Both callers raise releaseFrame first, so the count starts at 1: items come on frames 1, 6, 11
// and the sound on 1, 9, 17. Items also need x to be on the 480-wide screen; the sound does not.
void qom_niaoLong::dropOnTheWay() {
    KolGameScene* scene = battleScene();
    if (!scene) return;
    const Vec2 p = armature->getPosition();
    if (releaseFrame % 5 == 1 && p.x > 0.0f && p.x < 480.0f && scene->propManager) {
        scene->propManager->createProp(kPropScoreItem, 1, p + Vec2(0.0f, 80.0f));
    }
    if (releaseFrame % 8 == 1) scene->playEffectSound("qom_audio/Sfx/sfx_scoreOut.ogg");
}

// Resetting moveState sends the bird off to the left whichever way the cage was patrolling, and
// setting released lets update move the captive.
void qom_niaoLong::releaseCaptive() {
    if (kind == 0) armature->runAction(RotateTo::create(0.5f, -30.0f));
    released = true;
    moveState = 0;
}

// Chains break, thanks and leaving by the name of the movement that completed; the bird's
// movements carry a different prefix. Without a scene only the sounds are skipped, and the
// animations still advance.
void qom_niaoLong::onCageMovementEvent(Armature* /*body*/, int type, const std::string& movement) {
    if (type != static_cast<int>(MovementEventType::COMPLETE)) return;
    const std::string opened = kind == 0 ? "bird_02" : "jiejiu_02";
    const std::string thanked = kind == 0 ? "bird_03" : "jiejiu_03";
    KolGameScene* scene = KolGameScene::getInstance();
    if (movement == opened) {
        if (scene) scene->playEffectSound("qom_audio/Sfx/sfx_boxOpen.ogg");
        armature->getAnimation()->playWithIndex(kThanks);
        if (scene) scene->playEffectSound(thanksVoiceOf(kind));
    } else if (movement == thanked) {
        armature->getAnimation()->playWithIndex(kLeaving);
    }
}

// The _left test makes a second call harmless to the counter, so one captive is counted once. The
// cage is taken off the director's list before it is detached, because getParent is what finds
// that list.
void qom_niaoLong::thisRemove() {
    if (_left) return;
    _left = true;
    ++RWMB_numOfHelp;
    setHeroFire(true);
    unscheduleUpdate();
    RefGuard guard(this);  // the director's list may hold the last reference
    if (auto* director = dynamic_cast<KolEnemyManager*>(getParent())) director->enemies.eraseObject(this);
    removeFromParent(true);
}

}  // namespace Vantor
