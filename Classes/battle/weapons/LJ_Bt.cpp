/*
 * Flies a side-weapon shot in two phases and lets it strike. The image name picks a table row,
 * which fixes the hit box, the armature movement and whether the cruise homes. Each update caches
 * the position, adjusts speed or heading, moves, and then checks the window and, unless zhanShiNow
 * is set, the enemies. Either check ends the flight by clearing isAlive; the bullet leaves its
 * layer at the start of its next update.
 */
#include "battle/weapons/LJ_Bt.h"

#include <new>

#include "KolTools.h"
#include "actions/Actions.h"
#include "armature/Armature.h"
#include "battle/enemies/KolEnemyBase.h"
#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"

using namespace engine;

namespace Vantor {

namespace {

struct Weapon {
    const char* image;
    Size hitBox;
};

// In the order of the "Fuwuqi" movements: weapon 1 ranks 1-3, then 2, then 3.
const Weapon kWeapons[9] = {
    {"fwq1_1", {40, 70}}, {"fwq1_2", {40, 70}},   {"fwq1_3", {40, 70}},   {"fwq2_1", {40, 40}},   {"fwq2_2", {40, 40}},
    {"fwq2_3", {40, 40}}, {"fwq3_1", {100, 100}}, {"fwq3_2", {100, 100}}, {"fwq3_3", {100, 100}},
};

// Weapon 2 holds these numbers: (2 - 1) x 3 + 1 = 4 for rank 1, up to 6 for rank 3.
bool isHoming(int weaponIndex) {
    return weaponIndex >= 4 && weaponIndex <= 6;
}

}  // namespace

LJ_Bt* LJ_Bt::create(const std::string& image, const Vec2& position, float angle, float speed, float speedTarget,
                     float damage, bool animate, int frames, bool additiveBlend) {
    auto* bullet = new (std::nothrow) LJ_Bt();
    if (bullet && bullet->init(image, position, angle, speed, speedTarget, damage, animate, frames, additiveBlend)) {
        bullet->autorelease();
        return bullet;
    }
    delete bullet;
    return nullptr;
}

LJ_Bt::~LJ_Bt() = default;

bool LJ_Bt::init(const std::string& image, const Vec2& position, float angle, float speed, float speedTarget,
                 float damage, bool /*animate*/, int /*frames*/, bool /*additiveBlend*/) {
    if (!Node::init()) return false;
    startFlight(angle, speed, speedTarget, damage);
    flightPhase = 0;
    homingAngle = 0.0f;

    weaponIndex = 0;
    for (int i = 0; i < 9; ++i) {
        if (image == kWeapons[i].image) {
            // One higher than the row, which leaves 0 to mean no match: "fwq2_1" sits in row 3,
            // becomes 4 and plays movement 3.
            weaponIndex = i + 1;
            hitSize = kWeapons[i].hitBox;
        }
    }
    if (weaponIndex == 0) {
        ENGINE_LOG_WARN("LJ_Bt: no side weapon \"%s\", not fired", image.c_str());
        return false;
    }

    Armature* look = Armature::create("Fuwuqi");
    look->getAnimation()->playWithIndex(weaponIndex - 1);
    setPosition(position);
    addChild(look);

    look->setScale(0.5f);
    look->runAction(ScaleTo::create(0.05f, 1.0f));
    return true;
}

void LJ_Bt::onEnter() {
    KolPlayerBulletBase::onEnter();
    scheduleUpdate();
}

void LJ_Bt::update(float /*dt*/) {
    if (cacheOrLeave()) return;
    // The frame that ends the ramp still moves on the launch heading; cruise first runs a frame
    // later.
    if (flightPhase == 0) {
        // Slides along the launch angle until the ramp reaches its target.
        if (rampSpeed()) flightPhase = 1;
    } else {
        cruise();
    }
    moveByVelocity();
    // The hit test uses the point cached before the move, so a bullet that has just crossed the
    // window's edge can still hit in this frame.
    detection();
    if (!zhanShiNow) Collision();
}

void LJ_Bt::cruise() {
    if (!isHoming(weaponIndex)) {
        direction = 1.5707964f;
        // From a standstill the climb reaches 8 after 16 frames.
        if (speedNow < 8.0f) speedNow += 0.5f;
        return;
    }
    // The target is chosen afresh every frame and the heading turns at once.
    homingAngle = 0.0f;
    if (!zhanShiNow) {
        KolGameScene* scene = KolGameScene::getInstance();
        if (scene && scene->enemyManager) {
            // The first listed enemy inside the window wins, not the nearest. With none the angle
            // stays 0 and the bullet heads straight up.
            for (KolEnemyBase* enemy : scene->enemyManager->enemies) {
                const Vec2& at = enemy->cachedPosition;
                if (at.x > 20.0f && at.x < 460.0f && at.y > 20.0f && at.y < 780.0f) {
                    homingAngle = KolTools::getAngle(at, cachedPosition) + 90.0f;
                    break;
                }
            }
        }
    }
    direction = headingOf(homingAngle);
    if (speedNow < 5.0f) speedNow += 0.5f;
    setRotation(homingAngle);
}

void LJ_Bt::detection() {
    if (isOutsideWindow()) isAlive = false;
}

void LJ_Bt::thisRemove() {
    leaveLayer();
}

bool LJ_Bt::Collision() {
    // On screen vertically and not past the right edge, nor past the left.
    KolEnemyBase* enemy = firstEnemyHit(true);
    if (!enemy) return false;
    // Limits the bullet to one enemy, as the next update removes it before another test.
    isAlive = false;
    createDaJiTx();
    strike(enemy);
    return true;
}

void LJ_Bt::createDaJiTx() {
    showHitFlash();
}

}  // namespace Vantor
