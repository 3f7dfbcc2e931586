/*
 * Retires an enemy's bullets through the battle's bullet manager, and holds the box-overlap test
 * against the hero that enemies and their bullets share.
 */
#include "battle/enemies/KolEnemyBase.h"

#include <cmath>

#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/scene/BattleGlobals.h"
#include "battle/scene/KolGameScene.h"
#include "battle/scene/KolPlayerLayer.h"

namespace Vantor {

void KolEnemyBase::markOwnBulletsDead() const {
    if (serial == 0) return;
    // An enemy sits in the director layer, which sits in the battle root.
    engine::Node* director = getParent();
    KolGameScene* scene = director ? dynamic_cast<KolGameScene*>(director->getParent()) : nullptr;
    // Also covers an enemy that has no parent, or whose grandparent is not the battle scene.
    if (!scene) scene = KolGameScene::getInstance();
    if (!scene || !scene->enemyBulletManager) return;
    scene->enemyBulletManager->markOwnerDead(serial);
}

bool KolEnemyBase::touchesHero(const KolGameScene* scene, const engine::Vec2& at, const engine::Size& size) {
    const KolPlayerLayer* hero = scene ? scene->playerLayer : nullptr;
    if (!hero || playerHp <= 0.0f) return false;
    const engine::Vec2& h = hero->heroPosition;
    const engine::Size& box = hero->hitBoxSize;
    // Strict on both axes: a hero box 40 wide and a size of 100 need a horizontal distance below
    // 20 + 50 * 0.6 = 50, so exactly 50 misses.
    return std::fabs(at.x - h.x) < box.width / 2.0f + size.width / 2.0f * kHeroContactShare &&
           std::fabs(at.y - h.y) < box.height / 2.0f + size.height / 2.0f * kHeroContactShare;
}

KolGameScene* KolEnemyBase::battleScene() const {
    return battleSceneOfLayerChild(this);
}

}  // namespace Vantor
