/*
 * Drops one enemy down the screen, frame by frame, until it is shot down, touches the hero or
 * falls out. The per-frame update drives everything: it moves the enemy, checks hp, plays the
 * reaction to a pending hit and tests for contact. Whichever way the enemy ends, thisRemove takes
 * it out, and it asks for the sound, blast and energy sprite only while the enemy is above the
 * lower edge. That sprite is handed to the effect manager, so its flight goes on after the enemy
 * has gone.
 */
#include "battle/enemies/QOM_hummar.h"

#include <cmath>
#include <cstdio>
#include <new>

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

const Vec2 QOM_hummar::kEnergyGauge(442.0f, 564.0f);

namespace {
constexpr float kFullHp = 30.0f;
constexpr int kHammerMovement = 3;
constexpr int kIdle = 0;
constexpr int kHitMovement = 1;
constexpr int kEnergyFull = 10;
}  // namespace

QOM_hummar* QOM_hummar::create(int look, const Vec2& position, int zOrder) {
    auto* enemy = new (std::nothrow) QOM_hummar();
    if (enemy && enemy->init(look, position, zOrder)) {
        enemy->autorelease();
        return enemy;
    }
    delete enemy;
    return nullptr;
}

QOM_hummar::~QOM_hummar() = default;

bool QOM_hummar::init(int look, const Vec2& position, int /*zOrder*/) {
    if (!KolEnemyBase::init()) return false;
    // Fixed: the level's hit-point factor does not apply here.
    hp = kFullHp;
    this->look = look;
    setPosition(position);
    // Neither look matches, so the enemy falls back to look 1. The later tests of look then need
    // to tell only 1 from 2.
    if (look != 2 && look != 1) {
        ENGINE_LOG_WARN("QOM_hummar: look %d is not a hammer-level enemy; a hammer is shown", look);
        this->look = 1;
    }
    if (this->look == 1) {
        armature = Armature::create("chuizi");
        bodyScale = 0.8f;
        if (armature) armature->getAnimation()->playWithIndex(kHammerMovement, -1, 1);
    } else {
        armature = Armature::create("vek_xiaoguai13");
        bodyScale = 0.85f;
        if (armature) armature->getAnimation()->playWithIndex(kIdle, -1, 1);
    }
    if (!armature) {
        ENGINE_LOG_WARN("QOM_hummar: the enemy's armature is missing");
        return false;
    }
    addChild(armature);
    hpBar = KolHaemalStrandLayer::create(Vec2(0.0f, -72.0f), kFullHp, "blood_back.png", "blood.png", 1.0f);
    if (hpBar) armature->addChild(hpBar, 99);
    hitAnimFrames = 0;
    isAlive = true;
    isHitPending = false;
    bulletParam = 1.0f;
    armature->setScale(bodyScale);
    // The contact box follows the drawn size: 80 points square for look 1, 85 for look 2.
    hitSize = Size(bodyScale * 100.0f, bodyScale * 100.0f);
    knockCooldown = 0;
    lastKnockHp = hp;
    return true;
}

// Prefers the actual parent and falls back to the running scene's manager. It can return null, so
// callers test the result, and it must be asked before the enemy leaves its parent.
KolEnemyManager* QOM_hummar::director() const {
    if (auto* layer = dynamic_cast<KolEnemyManager*>(getParent())) return layer;
    KolGameScene* scene = battleScene();
    return scene ? scene->enemyManager : nullptr;
}

void QOM_hummar::onEnter() {
    KolEnemyBase::onEnter();
    scheduleUpdate();
}

void QOM_hummar::update(float /*dt*/) {
    if (_left) return;
    const float y = getPositionY();
    // Faster near the top: from y 900 it takes 50 frames at 4 points to reach 700, then 375 frames
    // at 2 points to reach -50, if no knock-back intervenes.
    setPositionY(y - (y > 700.0f ? 4.0f : 2.0f));
    // Fallen out of the screen.
    if (getPositionY() <= -50.0f) hp = 0.0f;
    cachedPosition = getPosition();
    if (hp <= 0.0f) {
        if (isAlive) {
            isAlive = false;
            if (hpBar) hpBar->setVisible(false);
            thisRemove();
        }
        return;
    }
    // The flag is cleared by the last step of the squash in beHit, so an update that comes earlier
    // enters beHit again. The cooldown and lastKnockHp keep that from repeating the knock-back.
    if (isHitPending) beHit();
    if (hitAnimFrames > 0) {
        --hitAnimFrames;
        if (look == 2 && hitAnimFrames == 1) armature->getAnimation()->playWithIndex(kIdle, -1, 1);
    }
    if (knockCooldown > 0) --knockCooldown;
    if (hpBar) hpBar->updateHp(hp);
    Collision();
}

void QOM_hummar::beHit() {
    armature->runAction(Sequence::create(CallFunc::create([this] {
                                             if (look == 2) armature->getAnimation()->playWithIndex(kHitMovement);
                                             hitAnimFrames = 20;
                                         }),
                                         ScaleTo::create(0.01f, bodyScale * 1.2f), ScaleTo::create(0.01f, bodyScale),
                                         CallFunc::create([this] { isHitPending = false; })));

    // A knock-back needs a fresh loss of hit points and 10 frames since the last.
    if (getPositionY() >= 800.0f || knockCooldown >= 1) return;
    if (look == 1) {
        // Loss is measured from the last knock-back, so small hits add up. From 30, hp 22 is a
        // loss of exactly 8 and does nothing; hp 21 knocks, and the next knock then needs hp below
        // 13.
        if (std::fabs(hp - lastKnockHp) > 8.0f) {
            knockCooldown = 10;
            lastKnockHp = hp;
            runAction(MoveBy::create(0.4f, Vec2(0.0f, 150.0f)));
            armature->runAction(RotateBy::create(0.4f, 360.0f));
        }
    } else if (std::fabs(hp - lastKnockHp) > 5.0f) {
        knockCooldown = 10;
        lastKnockHp = hp;
        // The push goes towards the other half: from x 300 it ends between 180 and 220, from x 100
        // between 180 and 220 as well.
        const int r = getPositionX() > 240.0f ? engine::random(-120, -80) : engine::random(80, 120);
        runAction(MoveBy::create(0.2f, Vec2(static_cast<float>(r), 0.0f)));
        armature->runAction(
            Sequence::create(ScaleTo::create(0.1f, bodyScale * 1.5f), ScaleTo::create(0.1f, bodyScale)));
    }
}

bool QOM_hummar::Collision() {
    KolGameScene* scene = battleScene();
    if (!touchesHero(scene)) return false;
    if (scene->propManager) scene->propManager->createProp(kPropHazard, 10, cachedPosition);
    if (scene->uiLayer) scene->uiLayer->playerBeiGongJi();
    thisRemove();
    return true;
}

void QOM_hummar::thisRemove() {
    if (_left) return;
    // An enemy that fell out is at -50 or lower here, so it gives no blast and no energy.
    if (getPositionY() > 0.0f) createProp(getPosition());
    // Set before anything is torn down: a second call, or an update still to come, then returns at
    // once.
    _left = true;
    unscheduleUpdate();
    RefGuard guard(this);  // the director's list may hold the last reference
    if (KolEnemyManager* dir = director()) dir->enemies.eraseObject(this);
    removeFromParent(true);
}

void QOM_hummar::createProp(const Vec2& position) {
    KolGameScene* scene = battleScene();
    if (!scene) return;
    char file[48];
    std::snprintf(file, sizeof file, "qom_audio/Sfx/sfx_smallNpcDie%d.mp3", engine::random(1, 3));
    scene->playEffectSound(file);
    if (scene->propManager) scene->propManager->createProp(kPropHazard, 10, position);

    // Tested when sent, added on arrival: sprites sent at 9 all count.
    KolEnemyManager* dir = director();
    if (!dir || dir->hammer.hammerEnergy >= kEnergyFull || !scene->effectManager) return;
    Sprite* energy = Sprite::create("energyForHammer.png");
    if (!energy) return;
    energy->setPosition(position);
    scene->effectManager->addChild(energy);
    // The callback captures the sprite and the director but not this, because the enemy is removed
    // right after createProp returns, half a second before the sprite arrives.
    energy->runAction(Sequence::create(MoveTo::create(0.5f, kEnergyGauge), CallFunc::create([energy, dir] {
                                           ++dir->hammer.hammerEnergy;
                                           energy->removeFromParent(true);
                                       })));
}

}  // namespace Vantor
