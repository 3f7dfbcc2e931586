/*
 * Builds one small enemy, checks it every frame and takes it off the field. The create and init
 * steps fix its look, movement kind, hit points and bar, and entering the scene starts two
 * per-frame callbacks: update for damage and contact, setMoveLocus for the flight. Hit points at
 * zero or contact with the hero lead through thisRemove to the drops, while an escape goes through
 * taoPao without drops. Both ways end in leave, where the _left flag lets the removal run once.
 * Since leave can release the last reference, nothing may touch the enemy after it.
 */
#include "battle/enemies/VEK_npcSmall.h"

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
#include "battle/weapons/KolEffectManager.h"
#include "battle/weapons/KolPropManager.h"

using namespace engine;

namespace Vantor {

namespace {

constexpr float kDegToRad = 0.017453292f;
// Only this share of the enemy's box counts against the hero.
constexpr float kScreenW = 480.0f;
constexpr float kScreenH = 800.0f;

// The award item of the rings the deaths drop.
constexpr int kRingItem = 0;

struct LookInfo {
    float width;
    float height;
};

// Hit box of each look before the body scale (index look - 1).
constexpr LookInfo kLooks[13] = {
    {72, 80},   {72, 80}, {72, 80}, {72, 80}, {72, 80}, {72, 80},  // grunts
    {90, 90},                                                      // 7 brick block
    {84, 100},                                                     // 8
    {100, 60},                                                     // 9
    {100, 80},                                                     // 10 duck
    {80, 70},                                                      // 11 jumper
    {100, 70},                                                     // 12 treasure chest
    {120, 140},                                                    // 13 fruit box
};

// Hit-point factor by movement kind (index kind - 1).
constexpr float kHpFactor[18] = {5, 5, 5, 5, 24, 8, 15, 15, 3, 3, 3, 3, 3, 3, 30, 20, 20, 3};

// Tests a single point with the borders excluded, so x 0 or y 800 counts as off screen. Thus
// thisRemove can hold back the drops of enemies that die outside the field.
bool onScreen(const Vec2& p) {
    return p.x > 0.0f && p.x < kScreenW && p.y > 0.0f && p.y < kScreenH;
}

}  // namespace

// The returned enemy is autoreleased, so the caller has to add it to a parent or retain it. When
// init fails it has not entered the pool yet, which is why it is deleted directly.
VEK_npcSmall* VEK_npcSmall::create(int look, int moveKind, const Vec2& startPos, const Vec2& targetPos, bool fires,
                                   int serial, int zOrder) {
    auto* enemy = new (std::nothrow) VEK_npcSmall();
    if (enemy && enemy->init(look, moveKind, startPos, targetPos, fires, serial, zOrder)) {
        enemy->autorelease();
        return enemy;
    }
    delete enemy;
    return nullptr;
}

VEK_npcSmall::~VEK_npcSmall() = default;

bool VEK_npcSmall::init(int look, int moveKind, const Vec2& startPos, const Vec2& targetPos, bool fires, int serial,
                        int /*zOrder*/) {
    if (!KolEnemyBase::init()) return false;
    // Both numbers index tables further on, kLooks[look - 1] and kHpFactor[moveKind - 1]. A value
    // outside the range is replaced here, because look 0 would otherwise read in front of the
    // table.
    if (look < 1 || look > 13) {
        ENGINE_LOG_WARN("VEK_npcSmall: look %d is not 1-13; drawn as look 1", look);
        look = 1;
    }
    if (moveKind < kMoveStraightDown || moveKind > kMoveBossRow) {
        ENGINE_LOG_WARN("VEK_npcSmall: movement kind %d is not 1-18; flies as kind 18", moveKind);
        moveKind = kMoveBossRow;
    }
    this->serial = serial;
    this->look = look;
    this->moveKind = moveKind;
    this->startPos = startPos;
    this->targetPos = targetPos;
    fireAllowed = fires;
    pathStarted = false;
    zigzagReady = false;
    fireCount = 0;
    isAlive = true;
    isHitPending = false;
    bulletParam = 1.0f;
    hitAnimFrames = 0;
    bodyScale = 0.8f;
    swayDirection = 0;
    // The armature has to exist before initHp, which mirrors it and hangs the bar on it.
    initArmature();
    initHp();
    return true;
}

// Looks 7 to 13 keep one armature in every level. Looks 1 to 6 share skins in pairs in some
// chapters: look 5 on level 12 is pair 2, so n = 15 + 2 and the name is vek_xiaoguai17. On levels
// outside the listed ranges n stays the look itself, and all six differ.
std::string VEK_npcSmall::armatureNameFor(int look, int level) {
    switch (look) {
        case 7:
            return "vek_xiaoguai7";
        case 8:
            return "vek_xiaoguai8";
        case 9:
            return "vek_xiaoguai9";
        case 10:
            return "vek_xiaoguai10";
        case 11:
            return "vek_xiaoguai11";
        case 12:
            return "vek_baoxiang";
        case 13:
            return "vekfruitbox";
        default:
            break;
    }
    // The grunts change skins by chapter: one number per pair of looks.
    const int pair = (look - 1) / 2;  // 0: looks 1-2, 1: 3-4, 2: 5-6
    int n = look;
    if ((level >= 6 && level <= 10) || (level >= 26 && level <= 30) || level == kTutorialLevel) {
        n = 12 + pair;
    } else if (level >= 11 && level <= 15) {
        n = 15 + pair;
    } else if (level >= 16 && level <= 20) {
        n = 18 + pair;
    }
    char name[32];
    std::snprintf(name, sizeof name, "vek_xiaoguai%d", n);
    return name;
}

void VEK_npcSmall::initArmature() {
    // Must come before the hit box and the armature scale, which both use it: look 9 gets 100 x
    // 0.9 = 90 by 60 x 0.9 = 54.
    if (look == 9) bodyScale = 0.9f;
    const LookInfo& info = kLooks[look - 1];
    armature = Armature::create(armatureNameFor(look, currentLevelID));
    hitSize = Size(info.width * bodyScale, info.height * bodyScale);
    armature->getAnimation()->playWithIndex(0);
    armature->setScale(bodyScale);
    addChild(armature);
    setPosition(startPos);
}

void VEK_npcSmall::initHp() {
    // The level's rate is multiplied by the kind's factor: at rate 10 a bomb (kind 5, factor 24)
    // has 240 points and a straight faller (kind 1, factor 5) has 50.
    hp = npcHpRate * kHpFactor[moveKind - 1];
    // The kinds that set off to the right face right.
    if (moveKind == kMoveDriftRight || moveKind == kMoveCurveRight || moveKind == kMoveHopRight ||
        moveKind == kMoveCrossRight)
        armature->setScaleX(-bodyScale);
    hpBar = KolHaemalStrandLayer::create(Vec2(0.0f, -50.0f), hp, "blood_back.png", "blood.png", 1.0f);
    // As a child of the armature the bar follows its bobbing, scaling and mirroring. Creation may
    // yield null, so later uses test the pointer.
    if (hpBar) armature->addChild(hpBar, 99);
}

void VEK_npcSmall::onEnter() {
    KolEnemyBase::onEnter();
    scheduleUpdate();
    schedule(schedule_selector(VEK_npcSmall::setMoveLocus));
}

// Code that sets a new scale multiplies x by this sign; without it a mirrored enemy would turn
// round whenever it flinches or dies.
float VEK_npcSmall::facing() const {
    return armature && armature->getScaleX() < 0.0f ? -1.0f : 1.0f;
}

void VEK_npcSmall::update(float /*dt*/) {
    // Refreshed before anything else, because the shot, the drops and the on-screen test read this
    // copy and not the node's position.
    cachedPosition = getPosition();
    if (hp <= 0.0f) {
        // The flag makes the death run once. During the pop update is still called and hp is still
        // zero, so without it each frame would start another pop.
        if (isAlive) {
            isAlive = false;
            if (hpBar) hpBar->setVisible(false);
            unschedule(schedule_selector(VEK_npcSmall::fireNow));
            unschedule(schedule_selector(VEK_npcSmall::setMoveLocus));
            thisRemove();
        }
        return;
    }
    if (isHitPending) beHit();
    // The count runs down from the 20 that beHit sets. The step to 19 is the frame for the fruit
    // box's chance, 4 in 10 for a score item, and the step to 1 restores movement 0. A new hit
    // sets it back to 20 and so gives a new chance.
    if (hitAnimFrames > 0) {
        --hitAnimFrames;
        if (hitAnimFrames == 1) {
            armature->getAnimation()->playWithIndex(0);
        } else if (hitAnimFrames == 19) {
            const int draw = engine::random(1, 10);
            if (look == 13 && draw <= 4) {
                const int dx = engine::random(-50, 50);
                const int dy = engine::random(30, 60);
                KolGameScene* scene = battleScene();
                if (scene && scene->propManager) {
                    scene->propManager->createProp(
                        kPropScoreItem, 1, cachedPosition + Vec2(static_cast<float>(dx), static_cast<float>(dy)));
                }
                if (scene) scene->playEffectSound("qom_audio/Sfx/sfx_scoreOut.ogg");
            }
        }
    }
    if (hpBar) hpBar->updateHp(hp);
    // A contact may already have removed and released the enemy, so update has to return at once
    // without reading another member.
    if (Collision()) return;
    // The zigzag kind has its escape test here because its case in setMoveLocus has none.
    if (moveKind == kMoveZigzag && getPositionY() <= -60.0f) taoPao();
}

void VEK_npcSmall::fireNow(float /*dt*/) {
    ++fireCount;
    // The timer runs every frame once startFire has set it, and the counter keeps growing, so run
    // 3 and later do nothing. If the scene or the bullet manager is null on run 2, the shot is
    // lost and not tried again.
    if (fireCount != 2 || moveKind > kMoveVisitAndReturn) return;
    KolGameScene* scene = battleScene();
    if (!scene || !scene->enemyBulletManager) return;
    EnemyShot shot;
    shot.image = "qom_npcBt2.png";
    shot.position = cachedPosition + Vec2(0.0f, -33.0f);
    shot.speedStart = shot.speedEnd = 3.0f;
    shot.param = bulletParam;
    shot.ownerSerial = serial;
    shot.spin = true;
    scene->enemyBulletManager->createEnemyBullet(shot);
}

// Swells and lifts the body for 0.01 seconds, then undoes both. With bodyScale 0.8 most kinds go
// to 1.04 and kinds 5, 7 and 8 only to 0.88. The lift and the drop are equal, so repeated hits do
// not shift the body inside its node.
void VEK_npcSmall::beHit() {
    const float d = facing();
    const bool heavy = moveKind == kMoveBombDrift || moveKind == kMoveDriftLeft || moveKind == kMoveDriftRight;
    const float k = heavy ? 1.1f : 1.3f;
    const float h = heavy ? 10.0f : 20.0f;
    armature->runAction(Sequence::create(
        CallFunc::create([this] {
            hitAnimFrames = 20;
            armature->getAnimation()->playWithIndex(1);
        }),
        Spawn::create(ScaleTo::create(0.01f, bodyScale * k * d, bodyScale * k), MoveBy::create(0.01f, Vec2(0.0f, h))),
        Spawn::create(ScaleTo::create(0.01f, bodyScale * d, bodyScale), MoveBy::create(0.01f, Vec2(0.0f, -h))),
        CallFunc::create([this] { isHitPending = false; })));
}

bool VEK_npcSmall::Collision() {
    KolGameScene* scene = battleScene();
    if (!touchesHero(scene)) return false;
    if (scene->uiLayer) scene->uiLayer->playerBeiGongJi();
    // Stops update before the death, since the enemy may still have hit points: otherwise each
    // frame of the pop would report another contact with the hero.
    unscheduleUpdate();
    thisRemove();
    return true;
}

// Kinds 5, 15 and 16 leave at once; the others first play a pop of 0.09 seconds. A bomb that dies
// off screen drops nothing, while chests of kinds 15 and 16 drop wherever they are.
void VEK_npcSmall::thisRemove() {
    markOwnBulletsDead();
    if (moveKind == kMoveBombDrift) {
        if (onScreen(cachedPosition)) createProp(cachedPosition);
        leave();
        return;
    }
    if (moveKind == kMoveChestSway || moveKind == kMoveChestDrift) {
        createProp(cachedPosition);
        leave();
        return;
    }
    const float d = facing();
    armature->runAction(Sequence::create(
        Spawn::create(ScaleTo::create(0.06f, 1.2f * d, 1.2f), MoveBy::create(0.06f, Vec2(0.0f, 40.0f))),
        Spawn::create(ScaleTo::create(0.03f, d, 1.0f), MoveBy::create(0.03f, Vec2(0.0f, 40.0f))),
        CallFunc::create([this] {
            // The pop lifts only the armature, by 80 points, and cachedPosition does not follow
            // it. The added 100 brings the drops up near the visible body; the on-screen test
            // still uses the unshifted point.
            if (onScreen(cachedPosition)) createProp(cachedPosition + Vec2(0.0f, 100.0f));
            // A fire timer that ran on during the pop (after a ram) may have
            // fired since: that bullet goes with its owner too.
            markOwnBulletsDead();
            leave();
        })));
}

void VEK_npcSmall::createProp(const Vec2& position) {
    KolGameScene* scene = KolGameScene::getInstance();
    if (!scene) return;
    KolPropManager* props = scene->propManager;
    // A null prop manager only cancels the drops; sounds, shaking and debris still happen.
    auto drop = [props](int category, int subtype, const Vec2& at) {
        if (props) props->createProp(category, subtype, at);
    };
    auto ring = [&drop, &position](int count, float radius) {
        for (int i = 0; i < count; ++i) {
            // The step is a whole number of degrees, 72 for 5 items and 45 for 8, so a count that
            // does not divide 360 would leave an uneven gap. Item 0 lies straight left; with
            // radius 60, item 1 of 5 is about 18.5 left and 57 up.
            const float a = static_cast<float>(360 / count * i) * kDegToRad;
            drop(kPropAwardItem, kRingItem, position + Vec2(-std::cos(a) * radius, std::sin(a) * radius));
        }
    };
    switch (moveKind) {
        case kMoveBombDrift:
            scene->playEffectSound("qom_audio/Sfx/sfx_zhuanBomb.ogg");
            drop(kPropHazard, 11, position);
            scene->screenShake(5.0f);
            if (scene->effectManager) scene->effectManager->createEffcet(kEffectDebris, 1, position);
            drop(kPropAwardItem, kRingItem, position);
            return;
        case kMoveChestSway:
            scene->playEffectSound("qom_audio/Sfx/sfx_baoXiangBomb.mp3");
            drop(kPropHazard, 12, position);
            scene->screenShake(5.0f);
            // One power-up with a subtype from 7 to 10, then 5 + 8 = 13 award items in two
            // circles. The other chest kinds give 4 award items and no power-up.
            drop(kPropPowerUp, engine::random(7, 10), position);
            ring(5, 60.0f);
            ring(8, 110.0f);
            return;
        case kMoveChestDrift:
        case kMoveChestVisit:
            scene->playEffectSound("qom_audio/Sfx/sfx_baoXiangBomb.mp3");
            drop(kPropHazard, 11, position);
            scene->screenShake(5.0f);
            ring(4, 50.0f);
            return;
        default:
            break;
    }
    if (look == 10) {
        scene->playEffectSound("qom_audio/Sfx/sfx_npcDuckDie.ogg");
    } else if (look == 1) {
        const int level = currentLevelID;
        const bool pigLevel = (level >= 1 && level <= 5) || (level >= 21 && level <= 25);
        scene->playEffectSound(pigLevel ? "qom_audio/Sfx/sfx_pigDie.ogg" : "qom_audio/Sfx/sfx_smallNpcDie1.mp3");
    } else {
        char file[48];
        std::snprintf(file, sizeof file, "qom_audio/Sfx/sfx_smallNpcDie%d.mp3", engine::random(1, 3));
        scene->playEffectSound(file);
    }
    drop(kPropAwardItem, kRingItem, position);
    drop(kPropHazard, 10, position);
}

void VEK_npcSmall::taoPao() {
    // Checked here as well as in leave, so that a second call cannot count the same escape twice.
    if (_left) return;
    if (moveKind != kMoveBombDrift && moveKind != kMoveChestDrift && moveKind != kMoveChestVisit)
        ++RWMB_numOfEnemyTaoPao;
    leave();
}

void VEK_npcSmall::leave() {
    if (_left) return;
    _left = true;
    unscheduleUpdate();
    retain();  // the director's list may hold the last reference
    // The parent has to be asked for before removeFromParent clears it. If it is not a
    // KolEnemyManager the cast gives null, and only the scene graph lets go of the enemy.
    if (auto* director = dynamic_cast<KolEnemyManager*>(getParent())) director->enemies.eraseObject(this);
    removeFromParent(true);
    release();
}

}  // namespace Vantor
