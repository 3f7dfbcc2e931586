/*
 * Takes a large enemy through entry, fight and death. The first call of setMoveLocus starts the
 * descent and unschedules itself; when the descent is over, a callback schedules it again together
 * with fireNow, which counts frames and sends volleys and speech bubbles. Meanwhile update handles
 * hits, hp and contact. Both ends, hp at zero and a ram, meet in thisRemove, whose short movement
 * leads to finishDeath for the drops and the removal. Bullets carry the owner's serial, and the
 * enemy marks its own as dead when it goes.
 */
#include "battle/enemies/QOM_jingYing.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolPropManager.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// Pi / 180, for the award rings, whose steps are counted in degrees.
constexpr float kDegToRad = 0.017453292f;
constexpr int kVolleyEvery = 120;
constexpr int kBubbleEvery = 500;
constexpr float kBulletSpeed = 3.0f;
const Vec2 kStation(240.0f, 550.0f);
// 100 points above the upper edge that onScreen uses, and straight above the station, so the entry
// is a vertical drop of 350 points.
const Vec2 kSpawn(240.0f, 900.0f);

// Tests a single point with strict bounds: x 0 or y 800 exactly counts as off the screen.
bool onScreen(const Vec2& p) {
    return p.x > 0.0f && p.x < 480.0f && p.y > 0.0f && p.y < 800.0f;
}

}  // namespace

// The caller gets an autoreleased object and must add it to a parent or retain it to keep it. A
// failed init deletes the object and yields null.
QOM_jingYing* QOM_jingYing::create(int kind, int serial, int tag) {
    auto* elite = new (std::nothrow) QOM_jingYing();
    if (elite && elite->init(kind, serial, tag)) {
        elite->autorelease();
        return elite;
    }
    delete elite;
    return nullptr;
}

QOM_jingYing::~QOM_jingYing() = default;

bool QOM_jingYing::init(int kind, int serial, int /*tag*/) {
    if (!KolEnemyBase::init()) return false;
    // Corrected before initArmature runs, because kind becomes part of the armature's name there
    // and later selects the movement and the volley.
    if (kind < 1 || kind > 4) {
        ENGINE_LOG_WARN("QOM_jingYing: kind %d is not 1-4; comes as kind 1", kind);
        kind = 1;
    }
    this->serial = serial;
    this->kind = kind;
    entered = false;
    fireFrame = 0;
    isAlive = true;
    isHitPending = false;
    bulletParam = 1.0f;
    moveState = 0;
    hitAnimFrames = 0;
    bodyScale = 1.0f;
    // The armature has to exist before initHp, which hangs the hp bar on it.
    initArmature();
    initHp();
    return true;
}

void QOM_jingYing::initArmature() {
    char name[32];
    std::snprintf(name, sizeof name, "vek_jingying%d", kind);
    armature = Armature::create(name);
    hitSize = Size(136.0f * bodyScale, 140.0f * bodyScale);
    armature->getAnimation()->playWithIndex(0);
    armature->setScale(bodyScale);
    addChild(armature);
    // The node itself travels while the armature stays at the node's origin until the death
    // movement. That is why cachedPosition is read from the node.
    setPosition(kSpawn);
}

void QOM_jingYing::initHp() {
    // The bar is given the same number as its full value, so the two must be changed together.
    // With npcHpRate at 1.5 the elite has 150 hit points.
    hp = npcHpRate * 100.0f;
    hpBar = KolHaemalStrandLayer::create(Vec2(0.0f, -72.0f), hp, "blood_back.png", "blood.png", 1.5f);
    if (hpBar) armature->addChild(hpBar, 99);
}

void QOM_jingYing::onEnterTransitionDidFinish() {
    KolEnemyBase::onEnterTransitionDidFinish();
    scheduleUpdate();
    schedule(schedule_selector(QOM_jingYing::setMoveLocus));
}

void QOM_jingYing::setMoveLocus(float /*dt*/) {
    if (!entered) {
        // Taken off the schedule so that the sway does not pull at x frame after frame while the
        // MoveTo brings the elite down. The callback below puts it back.
        unschedule(schedule_selector(QOM_jingYing::setMoveLocus));
        // Kind 2 bobs 20 points in 0.4 seconds, the others 30 in 0.5. Each rise is matched by an
        // equal fall, so the bob adds no lasting height.
        const float b = kind == 2 ? 20.0f : 30.0f;
        const float t = kind == 2 ? 0.4f : 0.5f;
        runAction(RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(t, Vec2(0.0f, b))),
                                                         EaseSineInOut::create(MoveBy::create(t, Vec2(0.0f, -b))))));
        entered = true;
        // One second of flight and one of rest, so movement and fire begin about two seconds after
        // the entry starts. Scheduling fireNow only here keeps the elite from shooting on its way
        // down.
        runAction(Sequence::create(MoveTo::create(1.0f, kStation), DelayTime::create(1.0f), CallFunc::create([this] {
                                       schedule(schedule_selector(QOM_jingYing::setMoveLocus));
                                       schedule(schedule_selector(QOM_jingYing::fireNow));
                                   })));
    }
    // Here moveState is the direction: 0 goes left, 1 goes right, one point a frame between 120
    // and 360. The turn itself costs a frame without movement: at x 120 only the state changes,
    // and the next call moves to 121.
    if (kind == 1 || kind == 4) {
        const float x = getPositionX();
        if (moveState == 0) {
            if (x > 120.0f) {
                setPositionX(x - 1.0f);
            } else {
                moveState = 1;
            }
        } else if (x < 360.0f) {
            setPositionX(x + 1.0f);
        } else {
            moveState = 0;
        }
    } else if (moveState == 0) {
        // The value -1 matches no branch, so no second dash starts while one is under way. The
        // callback restores 0 after 0.3 seconds of dash and 2 of waiting, which makes a cycle of
        // about 2.3 seconds.
        moveState = -1;
        const float x = static_cast<float>(engine::random(100, 380));
        runAction(Sequence::create(MoveTo::create(0.3f, Vec2(x, getPositionY())), DelayTime::create(2.0f),
                                   CallFunc::create([this] { moveState = 0; })));
    }
}

// Fires one volley in the pattern of the kind, from cachedPosition, which update refreshes each
// frame. Without a scene or a bullet layer the volley is dropped, while fireNow goes on counting.
void QOM_jingYing::fireVolley() {
    KolGameScene* scene = battleScene();
    KolEnemyBulletManager* layer = scene ? scene->enemyBulletManager : nullptr;
    if (!layer) return;
    auto fire = [&](const char* image, const Vec2& at, float angle, bool animate, int frames, bool spin, bool pulse) {
        EnemyShot shot;
        shot.image = image;
        shot.position = at;
        shot.angle = angle;
        shot.speedStart = shot.speedEnd = kBulletSpeed;
        shot.param = bulletParam;
        shot.animate = animate;
        shot.frames = frames;
        // Ties the bullet to this elite, so that its bullets can be told from those of other
        // enemies.
        shot.ownerSerial = serial;
        shot.spin = spin;
        shot.pulse = pulse;
        layer->createEnemyBullet(shot);
    };
    switch (kind) {
        case 1:
            // Both shots leave from one point 33 below the centre and differ only in angle, -15
            // and 15.
            fire("bt_jingYing1.png", cachedPosition + Vec2(0.0f, -33.0f), -15.0f, false, 0, true, false);
            fire("bt_jingYing1.png", cachedPosition + Vec2(0.0f, -33.0f), 15.0f, false, 0, true, false);
            break;
        case 2:
        case 4: {
            const char* image = kind == 2 ? "bt_flower0.png" : "bt_snowBall.png";
            // For i = 0, 1, 2 the shots start 30 left, in the middle and 30 right, with angles 25,
            // 0 and -25. Kinds 2 and 4 differ only in the picture.
            for (int i = 0; i < 3; ++i) {
                fire(image, cachedPosition + Vec2(static_cast<float>(i - 1) * 30.0f, -33.0f),
                     static_cast<float>(1 - i) * 25.0f, false, 0, false, true);
            }
            break;
        }
        // Only kind 3 gets here, since init admits nothing outside 1 to 4.
        default: {
            // A wall over four lanes 120 points apart, centred at -60, 60,
            // 180 and 300, with one lane left open, drawn at random. The
            // first lane lies off the screen (its bullet is gone at once)
            // and the strip right of 360 is never a lane.
            const int gap = engine::random(0, 3);
            // The lanes are fixed on the screen; only the height comes from the elite. With gap 2,
            // bullets start at x -60, 60 and 300, and the lane at 180 stays open.
            for (int i = 0; i < 4; ++i) {
                if (i == gap) continue;
                fire("bt_jingYing3_0.png", Vec2(static_cast<float>(i - 1) * 120.0f + 60.0f, cachedPosition.y - 33.0f),
                     0.0f, true, 4, false, true);
            }
            break;
        }
    }
}

void QOM_jingYing::fireNow(float /*dt*/) {
    // Counted before the tests, so the first volley comes on the second call. A volley and a
    // bubble never share a frame: 120 and 500 are both multiples of 20, but the remainders 2 and
    // 10 differ within 20.
    ++fireFrame;
    if (fireFrame % kVolleyEvery == 2) fireVolley();
    if (fireFrame % kBubbleEvery == 10) addDialogue(kind, 1, 1);
}

void QOM_jingYing::addDialogue(int kind, int line, int repeat) {
    dialogueLine = line;
    Sprite* bubble = Sprite::create("dialogueBox.png");
    // Without the box picture nothing opens, and dialogueBubble and dialogueText keep what they
    // held.
    if (!bubble) return;
    // Anchored at the middle of its lower edge, the bubble grows upwards from a fixed foot when it
    // is scaled.
    bubble->setAnchorPoint(Vec2(0.5f, 0.0f));
    bubble->setScale(0.0f);
    bubble->setPosition(armature->getPosition() + Vec2(-60.0f, 60.0f));
    addChild(bubble);
    char page[48];
    std::snprintf(page, sizeof page, "dialogueJingYing_%d_%d.png", kind, line);
    Sprite* text = Sprite::create(page);
    if (text) {
        text->setAnchorPoint(Vec2(0.0f, 0.0f));
        text->setPosition(Vec2(0.0f, 0.0f));
        bubble->addChild(text);
    }
    // dialogueText may be null here, when the page picture is missing, while dialogueBubble is
    // set; test each on its own.
    dialogueBubble = bubble;
    dialogueText = text;
    // One pass lasts 2.6 seconds: 0.3 to open to scale 0.6, 2 to read and 0.3 to close. A negative
    // repeat is turned into 0 before the cast, which would otherwise make it a huge count.
    bubble->runAction(Repeat::create(Sequence::create(CallFunc::create([this] {
                                                          KolGameScene* scene = battleScene();
                                                          if (scene)
                                                              scene->playEffectSound("qom_audio/Sfx/openBox.ogg");
                                                      }),
                                                      ScaleTo::create(0.3f, 0.6f), DelayTime::create(2.0f),
                                                      ScaleTo::create(0.3f, 0.0f), CallFunc::create([this, kind, text] {
                                                          ++dialogueLine;
                                                          if (!text) return;
                                                          char next[48];
                                                          std::snprintf(next, sizeof next, "vekdialogue_%d_0%d.png",
                                                                        kind, dialogueLine);
                                                          text->setTexture(next);
                                                      })),
                                     static_cast<unsigned int>(repeat > 0 ? repeat : 0)));
}

void QOM_jingYing::update(float /*dt*/) {
    // Refreshed before anything else, because the contact blast, the volleys and finishDeath all
    // place things by it.
    cachedPosition = getPosition();
    if (hp <= 0.0f) {
        // hp stays at zero during the death movement, so isAlive is what lets this block run only
        // once.
        if (isAlive) {
            isAlive = false;
            if (hpBar) hpBar->setVisible(false);
            // Death by hp silences the elite at once. After a ram hp may still be above zero, so
            // this is not reached and fireNow keeps running.
            unschedule(schedule_selector(QOM_jingYing::fireNow));
            thisRemove();
        }
        return;
    }
    if (isHitPending) beHit();
    if (hitAnimFrames > 0) {
        --hitAnimFrames;
        // beHit sets the count to 20, so movement 0 returns 19 updates later; a new hit meanwhile
        // starts the count afresh.
        if (hitAnimFrames == 1) armature->getAnimation()->playWithIndex(0);
    }
    if (hpBar) hpBar->updateHp(hp);
    Collision();
}

// Flinch: movement 1 and a short swelling to 1.2 times the body scale. isHitPending falls only in
// the last step, once the scale is back.
void QOM_jingYing::beHit() {
    armature->runAction(Sequence::create(CallFunc::create([this] {
                                             hitAnimFrames = 20;
                                             armature->getAnimation()->playWithIndex(1);
                                         }),
                                         ScaleTo::create(0.01f, bodyScale * 1.2f), ScaleTo::create(0.01f, bodyScale),
                                         CallFunc::create([this] { isHitPending = false; })));
}

bool QOM_jingYing::Collision() {
    KolGameScene* scene = battleScene();
    if (!touchesHero(scene)) return false;
    if (_dying) {
        // Still touching during the death movement: the volleys fired since
        // the ram go with the elite, but it blasts and dies only once.
        markOwnBulletsDead();
        return true;
    }
    if (scene->propManager) scene->propManager->createProp(kPropHazard, 10, cachedPosition);
    if (scene->uiLayer) scene->uiLayer->playerBeiGongJi();
    // A ram leaves hp and isAlive as they are; _dying is what marks the elite as finished from
    // here on.
    thisRemove();
    return true;
}

void QOM_jingYing::thisRemove() {
    // Stands before the guard on purpose of order: a later call, for instance when hp reaches zero
    // after a ram, still sweeps up the bullets fired since.
    markOwnBulletsDead();
    if (_dying) return;
    _dying = true;
    // The body swells and rises 80 points in all within 0.09 seconds. Only the armature moves, so
    // cachedPosition stays where the elite was hit.
    armature->runAction(
        Sequence::create(Spawn::create(ScaleTo::create(0.06f, 1.2f), MoveBy::create(0.06f, Vec2(0.0f, 40.0f))),
                         Spawn::create(ScaleTo::create(0.03f, 1.0f), MoveBy::create(0.03f, Vec2(0.0f, 40.0f))),
                         CallFunc::create([this] { finishDeath(); })));
}

void QOM_jingYing::finishDeath() {
    if (_left) return;
    // The test uses the elite's own position, not the raised one: at y 750 it still bursts, at y
    // 850. An elite that dies above the upper edge drops nothing.
    if (onScreen(cachedPosition)) createProp(cachedPosition + Vec2(0.0f, 100.0f));
    // The fire runs on through the death movement after a ram: whatever it
    // fired meanwhile goes with its owner.
    markOwnBulletsDead();
    _left = true;
    unscheduleUpdate();
    retain();  // the director's list may hold the last reference
    // The parent must be asked before removeFromParent, after which there is no director to find.
    if (auto* director = dynamic_cast<KolEnemyManager*>(getParent())) director->enemies.eraseObject(this);
    removeFromParent(true);
    // This may destroy the elite, so nothing may touch a member after it.
    release();
}

void QOM_jingYing::createProp(const Vec2& pos) {
    KolGameScene* scene = KolGameScene::getInstance();
    // Sound and shake come before the test of the prop manager, so they happen even if there is
    // nothing to drop with.
    if (!scene) return;
    scene->playEffectSound("qom_audio/Sfx/sfx_npcJingYingDie.ogg");
    scene->screenShake(10.0f);
    KolPropManager* props = scene->propManager;
    if (!props) return;
    props->createProp(kPropHazard, 12, pos);
    // Numbers 31 to 100 pass, so about 70 deaths in 100 drop this item.
    if (engine::random(1, 100) > 30) props->createProp(kPropPowerUp, 11, pos);
    for (int i = 0; i < 5; ++i) {
        // Steps of 72 degrees. The minus before the cosine starts the ring at the left and runs it
        // clockwise: i = 0 lies at (-60, 0), i = 1 at about (-18.5, 57.1).
        const float a = static_cast<float>(360 / 5 * i) * kDegToRad;
        props->createProp(kPropAwardItem, 0, pos + Vec2(-std::cos(a) * 60.0f, std::sin(a) * 60.0f));
    }
    for (int i = 0; i < 8; ++i) {
        // Steps of 45 degrees on a radius of 110: i = 0 lies at (-110, 0) and i = 2 straight
        // above, at (0, 110).
        const float a = static_cast<float>(360 / 8 * i) * kDegToRad;
        props->createProp(kPropAwardItem, 0, pos + Vec2(-std::cos(a) * 110.0f, std::sin(a) * 110.0f));
    }
}

}  // namespace Vantor
