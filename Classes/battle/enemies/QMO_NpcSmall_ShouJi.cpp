/*
 * Runs an enemy whose armature, not its node, travels: setMoveLocus moves the armature, update
 * copies its position into cachedPosition, and contact, drops and mouths all work from that copy.
 * A kill or contact with the hero goes through thisRemove, which may leave items; the end of a
 * path goes through taoPao, which leaves none. Both finish in leave, which acts only once. Kind 0
 * is different: at zero hp it stays in the director's list, hidden, and sends out mouths that
 * swallow other enemies until they have crossed the screen edges.
 */
#include "battle/enemies/QMO_NpcSmall_ShouJi.h"

#include <cmath>
#include <cstdio>
#include <new>

#include "KolTools.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "base/Random.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolGameUiLayer.h"
#include "battle/scene/KolHaemalStrandLayer.h"
#include "battle/scene/KolPlayerLayer.h"
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPropManager.h"
#include "scene/Sprite.h"

using namespace engine;

namespace Vantor {

namespace {

// Movement indices of the armature. Kind 0 does not use them for itself: its movement is chosen by
// mouthPattern.
constexpr int kIdle = 0;
constexpr int kHitMovement = 1;
// Only this share of the enemy's box counts against the hero.
constexpr float kScreenW = 480.0f;
constexpr float kScreenH = 800.0f;
// The carrier rows: where a row's carriers enter and leave.
constexpr float kRowLeftEnd = -110.0f;
constexpr float kRowRightEnd = 590.0f;
// Units per run of setMoveLocus when a row turns back in script step 2; the outward speeds come
// from the director.
constexpr float kCarrierReturnSpeed = 5.0f;
// The mouths of a bursting chest: their step, their box and their edges.
constexpr float kMouthStep = 4.0f;
constexpr float kMouthBox = 10.0f;
// A mouth pulls an enemy in only if their centres differ by less than this on one of the two axes.
constexpr float kMouthAxisReach = 10.0f;
// This is also the order of the pictures in initArmature and of the entries in mouths, so the
// three must change together.
enum MouthIndex { kLeft = 0, kRight = 1, kDown = 2, kUp = 3 };

// Null marks an unknown kind, and init refuses the enemy on it. A new kind therefore needs a row
// here before it can be created.
const char* armatureOf(int kind) {
    switch (kind) {
        case 0:
            return "muxiang";
        case 1:
            return "vek_xiaoguai7";
        case 2:
            return "daoju2";
        case 3:
            return "vekfruitbox";
        case 13:
            return currentLevelID == 13 ? "vek_xiaoguai17" : "vek_xiaoguai13";
        case 16:
            return "vek_xiaoguai16";
        default:
            return nullptr;
    }
}

// Multiplied by npcHpRate in initHp: at a rate of 2, kind 1 starts with 60 hp and kind 13 with 12.
float hpFactorOf(int kind) {
    switch (kind) {
        case 0:
            return 10.0f;
        case 1:
            return 30.0f;
        case 2:
            return 5.0f;
        case 3:
            return 25.0f;
        default:
            return 6.0f;  // 13 and 16
    }
}

// Keeps the mirroring of a mouth through its bite animation; zero counts as positive.
float signOf(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

// A bomb wave: every live enemy in the box wobbles and dies 0.6 s later.
void bombWave(KolGameScene* scene, const Vec2& position, const Size& box, bool outer) {
    KolEnemyManager* director = scene ? scene->enemyManager : nullptr;
    if (!director) return;
    for (KolEnemyBase* enemy : director->enemies) {
        // Enemies that are already dying are passed over, so a bursting chest is not caught by a
        // wave.
        if (!enemy->isAlive || enemy->hp <= 0.0f) continue;
        if (!KolTools::isCollsionWithRect(enemy->cachedPosition, enemy->hitSize, position, box)) continue;
        // An enemy of this class reads the flag in its next update and drops its path there.
        enemy->keepMoving = false;
        if (Armature* body = enemy->armature) {
            if (outer) body->setRotation(-10.0f);
            body->getAnimation()->playWithIndex(kHitMovement);
            if (!outer) body->setRotation(-10.0f);
            // The turn starts from the -10 degrees set above: +20 leads to 10 and -20 back to -10,
            // an even swing around upright.
            body->runAction(
                RepeatForever::create(Sequence::create(RotateBy::create(0.2f, 20.0f), RotateBy::create(0.2f, -20.0f))));
        }
        // On the caught enemy itself, so its removal cancels it.
        enemy->runAction(Sequence::create(DelayTime::create(0.6f), CallFunc::create([enemy] { enemy->hp = 0.0f; })));
    }
}

// Plays the pull, then sets hp to zero so that the enemy's own update removes it. timeOfBeHit
// tells createProp to leave out the blast. The caller must have checked that the enemy has an
// armature.
void swallow(KolEnemyBase* enemy, ActionInterval* pull) {
    // On the enemy's own armature, so its removal cancels it.
    enemy->armature->runAction(Sequence::create(pull, CallFunc::create([enemy] {
                                                    enemy->hp = 0.0f;
                                                    enemy->timeOfBeHit = true;
                                                })));
}

}  // namespace

// Returns an autoreleased enemy, or null when init refuses the kind or the armature cannot be
// made.
QMO_NpcSmall_ShouJi* QMO_NpcSmall_ShouJi::create(int kind, int mode, const Vec2& startPos, const Vec2& targetPos,
                                                 int zOrder) {
    auto* enemy = new (std::nothrow) QMO_NpcSmall_ShouJi();
    if (enemy && enemy->init(kind, mode, startPos, targetPos, zOrder)) {
        enemy->autorelease();
        return enemy;
    }
    delete enemy;
    return nullptr;
}

QMO_NpcSmall_ShouJi::~QMO_NpcSmall_ShouJi() = default;

bool QMO_NpcSmall_ShouJi::init(int kind, int mode, const Vec2& startPos, const Vec2& targetPos, int /*zOrder*/) {
    if (!KolEnemyBase::init()) return false;
    // An unknown kind makes nothing; the level director reports it, once.
    if (!armatureOf(kind)) return false;
    this->kind = kind;
    this->mode = mode;
    this->startPos = startPos;
    this->targetPos = targetPos;
    pathStarted = false;
    isAlive = true;
    isHitPending = false;
    bulletParam = 1.0f;
    bodyScale = 0.8f;
    keepMoving = true;
    timeOfBeHit = false;
    followerSpawned = false;
    isWoodenChest = 0;
    // The fields above have to be set first, since initArmature reads kind, mode, startPos and
    // bodyScale. initHp must follow it, because the hp bar hangs on the armature.
    initArmature();
    if (!armature) return false;
    initHp();
    return true;
}

// Looks at the parent first, so leave has to ask for the director before it takes the node out of
// its parent.
KolEnemyManager* QMO_NpcSmall_ShouJi::director() const {
    if (auto* layer = dynamic_cast<KolEnemyManager*>(getParent())) return layer;
    KolGameScene* scene = battleScene();
    return scene ? scene->enemyManager : nullptr;
}

void QMO_NpcSmall_ShouJi::initArmature() {
    mouthsGone = 0;
    const char* name = armatureOf(kind);
    armature = name ? Armature::create(name) : nullptr;
    if (!armature) {
        ENGINE_LOG_WARN("QMO_NpcSmall_ShouJi: armature \"%s\" is missing", name ? name : "?");
        return;
    }
    if (kind != 0) {
        armature->getAnimation()->playWithIndex(kIdle);
    } else {
        // One number picks both the chest's movement and its mouths: 0 is left and right, 1 is
        // down and up, 2 is all four.
        mouthPattern = engine::random(0, 2);
        armature->getAnimation()->playWithIndex(mouthPattern);
        // init runs before the enemy has a parent, so the layer is taken from the running scene.
        KolGameScene* scene = KolGameScene::getInstance();
        KolEnemyManager* layer = scene ? scene->enemyManager : nullptr;
        const char* images[4] = {"mouth1_0.png", "mouth1_0.png", "mouth2_0.png", "mouth2_0.png"};
        for (int i = 0; i < 4; ++i) {
            Sprite* mouth = Sprite::create(images[i]);
            // An empty sprite keeps the list at four entries, which the at() calls below and
            // dieOfBaoXiang count on.
            if (!mouth) mouth = Sprite::create();
            KolTools::createSpriteAnimation(mouth, images[i], 2, -1, 0.1f);
            // Left and right share one picture, as do down and up; the second of each pair is
            // mirrored by a negative scale.
            if (i == kRight) mouth->setScaleX(-1.0f);
            if (i == kUp) mouth->setScaleY(-1.0f);
            mouths.pushBack(mouth);
            mouth->setVisible(false);
            // The mouths are children of the enemy layer, so hiding the armature does not hide
            // them. It also means they do not go away with this node: removeMouths has to do that.
            if (layer) layer->addChild(mouth, 999);
            mouth->setPosition(Vec2(-100.0f, 0.0f));
        }
        mouthLeft = mouths.at(kLeft);
        mouthRight = mouths.at(kRight);
        mouthDown = mouths.at(kDown);
        mouthUp = mouths.at(kUp);
    }
    armature->setScale(bodyScale);
    hitSize = Size(70.0f, 70.0f);
    addChild(armature);
    // Only the armature is placed, and the node is left where it is. The armature's position is
    // then used directly as the position on the layer.
    armature->setPosition(startPos);
    if (mode == 2 || mode == 3) {
        // Kept because createProp hands the same number to the balloon it drops.
        balloonKind = engine::random(1, 3);
        char file[32];
        std::snprintf(file, sizeof file, "vekballoon_0%d.png", balloonKind);
        balloonSprite = Sprite::create(file);
        if (balloonSprite) {
            balloonSprite->setAnchorPoint(Vec2(0.5f, 0.0f));
            balloonSprite->setScale(0.5f);
            armature->addChild(balloonSprite, -1);
            balloonSprite->setPosition(Vec2(0.0f, 40.0f));
        }
    }
}

void QMO_NpcSmall_ShouJi::initHp() {
    hp = npcHpRate * hpFactorOf(kind);
    // Mouths of another chest read this mark and swallow a chest without the pull or the bite
    // animation.
    if (kind == 0) isWoodenChest = 1;
    maxHp = hp;
    // The bar hangs on the armature, so it follows the path, the bob and the hit bounce.
    hpBar = KolHaemalStrandLayer::create(Vec2(0.0f, -60.0f), maxHp, "blood_back.png", "blood.png", 1.0f);
    if (hpBar) armature->addChild(hpBar, 99);
}

void QMO_NpcSmall_ShouJi::onEnter() {
    KolEnemyBase::onEnter();
    // The path is scheduled apart from update, so it can be stopped while hits, death and contact
    // go on being handled.
    schedule(schedule_selector(QMO_NpcSmall_ShouJi::setMoveLocus));
    scheduleUpdate();
}

// Called when the drop-in of mode 1 has ended. pathStarted is set by then, so the drop-in and the
// bob are not started twice.
void QMO_NpcSmall_ShouJi::resumeMoveLocus() {
    schedule(schedule_selector(QMO_NpcSmall_ShouJi::setMoveLocus));
}

void QMO_NpcSmall_ShouJi::setMoveLocus(float /*dt*/) {
    if (_left || !armature) return;
    if (!pathStarted) {
        pathStarted = true;
        // Half the bob's period, so one bob lasts between 1 and 2 seconds. Going 8 down and 8 up,
        // it adds nothing to the path in the long run.
        const float d = engine::random(0.5f, 1.0f);
        if (mode == 1) {
            // The step waits for the drop-in; this run still finishes.
            unschedule(schedule_selector(QMO_NpcSmall_ShouJi::setMoveLocus));
            armature->runAction(
                Sequence::create(MoveTo::create(1.0f, targetPos), CallFunc::create([this] { resumeMoveLocus(); })));
        }
        armature->runAction(
            RepeatForever::create(Sequence::create(EaseSineInOut::create(MoveBy::create(d, Vec2(0, -8))),
                                                   EaseSineInOut::create(MoveBy::create(d, Vec2(0, 8))))));
    }

    Vec2 p = armature->getPosition();
    KolEnemyManager* dir = director();
    // Without a director the step is 0: the rows of modes 2 and 3 stand still, and the branches
    // that read dir, all under step 1, are not entered.
    const int step = dir ? dir->scriptStep : 0;
    if (mode == 1) {
        // Slow in the upper part and three times as fast from 230 down. Leaving the bob aside, the
        // way from 230 to -50 takes 280 / 1.5, so 187 runs.
        p.y -= p.y > 230.0f ? 0.5f : 1.5f;
        armature->setPosition(p);
        if (p.y <= -50.0f) taoPao();
    } else if (mode == 2) {
        if (p.x < kRowRightEnd) {
            if (step == 1) {
                p.x += dir->carrierSpeedRight;
                armature->setPosition(p);
                // Each carrier asks for one follower as it passes the left end. The follower
                // starts at -220, so a leader that has just reached -108 is 112 ahead, and the row
                // grows by one such gap at a time while step 1 lasts.
                if (!followerSpawned && p.x >= kRowLeftEnd) {
                    followerSpawned = true;
                    dir->QOM_createNpc(kEnemyCollectable, kind, 2, Vec2(-220.0f, 430.0f), Vec2(0.0f, 0.0f), false, 0);
                }
            } else if (step == 2) {
                // In step 2 the row backs out to the left. A follower still waiting near -220 is
                // already past the end and leaves on its first run.
                p.x -= kCarrierReturnSpeed;
                armature->setPosition(p);
                if (p.x <= kRowLeftEnd) taoPao();
            }
        } else {
            taoPao();
        }
    } else if (mode == 3) {
        // The mirror image of mode 2: the row moves left, followers start at 700, again 110 beyond
        // the end, and step 2 sends the row back to the right.
        if (p.x > kRowLeftEnd) {
            if (step == 1) {
                p.x -= dir->carrierSpeedLeft;
                armature->setPosition(p);
                if (!followerSpawned && p.x <= kRowRightEnd) {
                    followerSpawned = true;
                    dir->QOM_createNpc(kEnemyCollectable, kind, 3, Vec2(700.0f, 630.0f), Vec2(0.0f, 0.0f), false, 0);
                }
            } else if (step == 2) {
                p.x += kCarrierReturnSpeed;
                armature->setPosition(p);
                if (p.x >= kRowRightEnd) taoPao();
            }
        } else {
            taoPao();
        }
    }
}

void QMO_NpcSmall_ShouJi::update(float /*dt*/) {
    if (_left) return;
    // Stops only the scheduled path; actions already running on the armature, such as the bob,
    // continue.
    if (!keepMoving) unschedule(schedule_selector(QMO_NpcSmall_ShouJi::setMoveLocus));
    // Taken before the death check, because the drops and the mouths start from this position.
    cachedPosition = armature->getPosition();
    if (hp <= 0.0f) {
        if (kind == 0) {
            // Called again on each update for as long as the burst lasts, whereas the other kinds
            // are removed on the first update at zero hp.
            dieOfBaoXiang();
        } else if (isAlive) {
            if (hpBar) hpBar->setVisible(false);
            isAlive = false;
            thisRemove();
        }
        return;
    }
    if (isHitPending) beHit();
    if (hitDropTimer > 0) {
        --hitDropTimer;
        // onHitStart sets the timer to 15, so the item falls on the 14th countdown. The next one
        // brings the timer to 0, and only then can a hit arm it again.
        if (kind == 3 && hitDropTimer == 1) {
            KolGameScene* scene = battleScene();
            const float x = static_cast<float>(engine::random(-50, 50));
            const float y = static_cast<float>(engine::random(30, 60));
            if (scene && scene->propManager)
                scene->propManager->createProp(kPropScoreItem, 1, cachedPosition + Vec2(x, y));
        }
    }
    if (hpBar) hpBar->updateHp(hp);
    // Comes last because contact may remove this enemy, and nothing after it touches a member.
    if (playerHp > 0.0f) Collision();
}

// A short bounce: at a bodyScale of 0.8 the armature grows to 0.88 and rises by 10, then both are
// undone, so the path is not shifted. isHitPending stays set until onHitEnd at the close of the
// sequence.
void QMO_NpcSmall_ShouJi::beHit() {
    armature->runAction(
        Sequence::create(CallFunc::create([this] { onHitStart(); }),
                         Spawn::create(ScaleTo::create(0.01f, bodyScale * 1.1f), MoveBy::create(0.01f, Vec2(0, 10))),
                         Spawn::create(ScaleTo::create(0.01f, bodyScale), MoveBy::create(0.01f, Vec2(0, -10))),
                         CallFunc::create([this] { onHitEnd(); })));
}

void QMO_NpcSmall_ShouJi::onHitStart() {
    // Armed only once it has run out: steady fire spills one item per 15 frames.
    if (hitDropTimer < 1) hitDropTimer = 15;
    // Kind 0 is left out because its running movement shows the mouth pattern.
    if (kind != 0) armature->getAnimation()->playWithIndex(kHitMovement);
}

void QMO_NpcSmall_ShouJi::onHitEnd() {
    isHitPending = false;
    if (kind != 0) armature->getAnimation()->playWithIndex(kIdle);
}

// Contact ends the enemy whatever hp it has left. It goes through thisRemove, so kinds other than
// 0 still leave their drops and add to the combo, while a chest goes without a burst.
bool QMO_NpcSmall_ShouJi::Collision() {
    KolGameScene* scene = battleScene();
    if (!touchesHero(scene)) return false;
    if (scene->propManager) scene->propManager->createProp(kPropHazard, 10, cachedPosition);
    if (scene->uiLayer) scene->uiLayer->playerBeiGongJi();
    thisRemove();
    return true;
}

void QMO_NpcSmall_ShouJi::thisRemove() {
    if (_left) return;
    unschedule(schedule_selector(QMO_NpcSmall_ShouJi::setMoveLocus));
    if (kind != 0) {
        const Vec2& p = cachedPosition;
        // Drops, sound and the combo count need a position strictly inside the 480 x 800 screen:
        // an enemy killed at x = -5 goes silently and leaves nothing.
        if (p.x > 0.0f && p.x < kScreenW && p.y > 0.0f && p.y < kScreenH) {
            createProp(p);
            if (KolGameScene* scene = battleScene()) {
                switch (kind) {
                    case 1:
                        scene->playEffectSound("qom_audio/Sfx/sfx_zhuanBomb.ogg");
                        break;
                    case 2:
                    case 3:
                        scene->playEffectSound("qom_audio/Sfx/sfx_baoXiangBomb.mp3");
                        break;
                    default: {
                        char file[48];
                        std::snprintf(file, sizeof file, "qom_audio/Sfx/sfx_smallNpcDie%d.mp3", engine::random(1, 3));
                        scene->playEffectSound(file);
                        break;
                    }
                }
            }
        }
    }
    removeMouths();
    // Has to be the last step, since the enemy may be destroyed once leave returns.
    leave();
}

void QMO_NpcSmall_ShouJi::createProp(const Vec2& position) {
    KolGameScene* scene = battleScene();
    KolEnemyManager* dir = director();
    // Counted before the prop layer is looked up, so the combo grows even if nothing can be
    // dropped.
    if (dir) ++dir->combo.comboCount;
    KolPropManager* props = scene ? scene->propManager : nullptr;
    if (!scene || !props) return;
    switch (kind) {
        case 1:
            props->createProp(kPropHazard, 11, position);
            scene->screenShake(8.0f);
            if (scene->effectManager) scene->effectManager->createEffcet(kEffectDebris, 1, position);
            props->createProp(kPropAwardItem, 0, position);
            break;
        case 2:
            bombBlast(position);
            break;
        default:
            props->createProp(kPropAwardItem, 0, position);
            ENGINE_LOG_DEBUG("timeOfBeHit = %s", timeOfBeHit ? "true" : "false");
            // A swallowed enemy leaves its ring item without the blast.
            if (!timeOfBeHit) props->createProp(kPropHazard, 10, position);
            break;
    }
    // Carriers give their balloon only on the way out, in step 1; shot down on the return, they
    // leave none.
    if ((mode == 2 || mode == 3) && dir && dir->scriptStep == 1) {
        props->createProp(kPropBalloon, balloonKind, position + Vec2(0.0f, 40.0f));
    }
}

void QMO_NpcSmall_ShouJi::bombBlast(const Vec2& position) {
    KolGameScene* scene = battleScene();
    if (!scene) return;
    scene->screenShake(8.0f);
    if (scene->effectManager) {
        if (Armature* boom = Armature::create("veknewboom")) {
            boom->setPosition(position);
            scene->effectManager->addChild(boom, 1);
            boom->getAnimation()->setMovementEventCallFunc(
                [](Armature* body, MovementEventType type, const std::string&) {
                    // Removed by an action: not from inside its own animation step.
                    if (type == MovementEventType::COMPLETE) body->runAction(RemoveSelf::create());
                });
            boom->getAnimation()->playWithIndex(0);
        }
    }
    if (scene->propManager) scene->propManager->createProp(kPropHazard, 11, position);
    scene->screenShake(10.0f);
    KolEnemyManager* dir = scene->enemyManager;
    if (dir) {
        dir->setPlayerFire(false);
        for (KolEnemyBase* enemy : dir->enemies) {
            // The box is that of the outer wave, so enemies which only the second wave reaches
            // already stand still while the first one runs.
            if (enemy->isAlive && enemy->hp > 0.0f &&
                KolTools::isCollsionWithRect(enemy->cachedPosition, enemy->hitSize, position, Size(500, 500))) {
                enemy->keepMoving = false;
            }
        }
    }
    // The bomb is gone by now: the prop layer carries the waves.
    if (scene->propManager) {
        // The callbacks hold their own copy of position. The argument refers to the bomb's
        // cachedPosition, which may no longer exist when they run.
        scene->propManager->runAction(
            Sequence::create(DelayTime::create(0.3f),
                             CallFunc::create([scene, position] { bombWave(scene, position, Size(210, 210), false); }),
                             DelayTime::create(0.6f),
                             CallFunc::create([scene, position] { bombWave(scene, position, Size(500, 500), true); }),
                             DelayTime::create(0.5f), CallFunc::create([scene] {
                                 // A level that ended meanwhile keeps the hero's fire off.
                                 KolEnemyManager* director = scene->enemyManager;
                                 if (director && !director->levelOver) director->setPlayerFire(true);
                             })));
    }
}

// Decides which mouths are shown and which ones travel. The number it accepts for a pattern must
// match the count dieOfBaoXiang waits for: 2, 2 and 4.
bool QMO_NpcSmall_ShouJi::mouthShown(int index) const {
    switch (mouthPattern) {
        case 0:
            return index == kLeft || index == kRight;
        case 1:
            return index == kDown || index == kUp;
        default:
            return true;
    }
}

// One step of the burst, run once per update. The first call hides the chest and puts the mouths
// on it; that call and the later ones move the mouths by 4 and let them bite, until those shown
// have passed their edges.
void QMO_NpcSmall_ShouJi::dieOfBaoXiang() {
    if (mouths.size() < 4) {
        thisRemove();
        return;
    }
    if (isAlive) {
        if (KolGameScene* scene = battleScene()) scene->playEffectSound("qom_audio/Sfx/sfx_baoXiangBomb.mp3");
        if (hpBar) hpBar->setVisible(false);
        // Keeps the chest out of its own mouths' reach in the loop below, and makes this block run
        // only once.
        isAlive = false;
        armature->setVisible(false);
        for (int i = 0; i < 4; ++i) {
            // All four are placed, also those not shown. They do not travel, so they stay where
            // the chest burst and bite there.
            mouths.at(i)->setPosition(cachedPosition);
            if (mouthShown(i)) mouths.at(i)->setVisible(true);
        }
    }

    // update still refreshes this from the hidden armature, which may go on moving, so a
    // travelling mouth follows it on the axis it does not travel along.
    const Vec2& c = cachedPosition;
    // Hiding the mouth is what makes it count once, as later calls find it invisible. From a chest
    // at x = 240 the left mouth passes -30 on the 68th step, at -32, and the right one passes 510
    // on the same step, at 512.
    auto passEdge = [this](Sprite* mouth, bool past) {
        if (past && mouth->isVisible()) {
            mouth->setVisible(false);
            ++mouthsGone;
        }
    };
    if (mouthShown(kLeft)) {
        mouthLeft->setPosition(Vec2(mouthLeft->getPositionX() - kMouthStep, c.y));
        passEdge(mouthLeft, mouthLeft->getPositionX() < -30.0f);
    }
    if (mouthShown(kRight)) {
        mouthRight->setPosition(Vec2(mouthRight->getPositionX() + kMouthStep, c.y));
        passEdge(mouthRight, mouthRight->getPositionX() > 510.0f);
    }
    if (mouthShown(kDown)) {
        mouthDown->setPosition(Vec2(c.x, mouthDown->getPositionY() - kMouthStep));
        passEdge(mouthDown, mouthDown->getPositionY() < -30.0f);
    }
    if (mouthShown(kUp)) {
        mouthUp->setPosition(Vec2(c.x, mouthUp->getPositionY() + kMouthStep));
        passEdge(mouthUp, mouthUp->getPositionY() > 830.0f);
    }

    // Every mouth bites, shown or not.
    if (KolEnemyManager* dir = director()) {
        for (KolEnemyBase* enemy : dir->enemies) {
            if (!enemy->isAlive || !enemy->armature) continue;
            // Only 0.3 of the enemy's box counts for a bite, so a box of 70 x 70 is tested as 21 x
            // 21.
            const Size box(enemy->hitSize.width * 0.3f, enemy->hitSize.height * 0.3f);
            for (Sprite* mouth : mouths) {
                const Vec2 m = mouth->getPosition();
                if (!KolTools::isCollsionWithRect(m, Size(kMouthBox, kMouthBox), enemy->cachedPosition, box)) continue;
                if (enemy->isWoodenChest != 0) {
                    // Another chest just shrinks and fades; it is not pulled, and the mouth does
                    // not snap.
                    swallow(enemy, Spawn::create(ScaleTo::create(0.1f, 0.3f), FadeOut::create(0.1f)));
                    continue;
                }
                // The right mouth has scaleX -1, so it must go to -1.3 and back to -1; without the
                // sign it would flip over while biting.
                const float sx = signOf(mouth->getScaleX());
                const float sy = signOf(mouth->getScaleY());
                mouth->runAction(
                    Sequence::create(ScaleTo::create(0.05f, 1.3f * sx, 1.3f * sy), ScaleTo::create(0.05f, sx, sy)));
                const Vec2& e = enemy->cachedPosition;
                // The pull goes toward the mouth: with the mouth at x = 206 and the enemy at 200
                // it is +5. If both axes are 10 or more apart, the mouth snaps but the enemy is
                // not swallowed.
                if (std::fabs(m.y - e.y) < kMouthAxisReach) {
                    const float p = m.x > e.x ? 5.0f : -5.0f;
                    swallow(enemy, Spawn::create(ScaleTo::create(0.1f, 0.3f), FadeOut::create(0.1f),
                                                 MoveBy::create(0.1f, Vec2(p, 0.0f))));
                } else if (std::fabs(m.x - e.x) < kMouthAxisReach) {
                    const float p = m.y > e.y ? 5.0f : -5.0f;
                    swallow(enemy, Spawn::create(ScaleTo::create(0.1f, 0.3f), FadeOut::create(0.1f),
                                                 MoveBy::create(0.1f, Vec2(0.0f, p))));
                }
            }
        }
    }

    const int needed = mouthPattern == 2 ? 4 : 2;
    // Done after the loop, because leaving erases this chest from the list the loop walks.
    if (mouthsGone >= needed) thisRemove();
}

// The exit for an enemy that reached the end of its path: no drops, no sound and no combo. Only
// kinds above 3, here 13 and 16, count as escaped.
void QMO_NpcSmall_ShouJi::taoPao() {
    if (_left) return;
    if (kind > 3) ++RWMB_numOfEnemyTaoPao;
    removeMouths();
    leave();
}

// Does nothing for the other kinds, whose list is empty.
void QMO_NpcSmall_ShouJi::removeMouths() {
    for (Sprite* mouth : mouths) mouth->removeFromParent(true);
}

void QMO_NpcSmall_ShouJi::leave() {
    if (_left) return;
    // Set before anything else so that a second call returns at once; setMoveLocus and update test
    // it too.
    _left = true;
    unscheduleUpdate();
    unschedule(schedule_selector(QMO_NpcSmall_ShouJi::setMoveLocus));
    RefGuard guard(this);  // the director's list may hold the last reference
    // Must come before removeFromParent, because director looks at the parent first.
    if (KolEnemyManager* dir = director()) dir->enemies.eraseObject(this);
    removeFromParent(true);
}

}  // namespace Vantor
