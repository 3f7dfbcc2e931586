#include "battle/enemies/KolEnemyBase.h"

#include "battle/enemies/KolEnemyBulletManager.h"
#include "battle/scene/KolGameScene.h"

namespace Vantor {

void KolEnemyBase::markOwnBulletsDead() const {
    if (serial == 0) return;
    // An enemy sits in the director layer, which sits in the battle root.
    engine::Node* director = getParent();
    KolGameScene* scene = director ? dynamic_cast<KolGameScene*>(director->getParent()) : nullptr;
    if (!scene) scene = KolGameScene::getInstance();
    if (!scene || !scene->enemyBulletManager) return;
    scene->enemyBulletManager->markOwnerDead(serial);
}

KolGameScene* KolEnemyBase::battleScene() const { return battleSceneOfLayerChild(this); }

}  // namespace Vantor
