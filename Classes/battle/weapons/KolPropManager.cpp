/*
 * Makes props by category and gives every prop its way out and its link to the battle. createProp
 * lets the chosen class build the prop, then adds it to the layer and lists it; thisRemove later
 * undoes both. Both thisRemove and battleScene start from the parent, so a prop has to be a direct
 * child of its layer.
 */
#include "battle/weapons/KolPropManager.h"

#include <set>

#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolGameScene.h"
#include "battle/weapons/Balloons.h"
#include "battle/weapons/KolProp1.h"
#include "battle/weapons/QOM_LJ.h"
#include "battle/weapons/QOM_prop_fen.h"
#include "battle/weapons/QOM_prop_fen_award.h"
#include "battle/weapons/QOM_props.h"
#include "battle/weapons/VEK_props.h"
#include "battle/weapons/prop_zhengJiu.h"
#include "scene/ParticleSystem.h"

namespace Vantor {

void KolPropBase::thisRemove() {
    retain();  // the list may hold the last reference
    if (auto* layer = dynamic_cast<KolPropManager*>(getParent())) layer->props.eraseObject(this);
    removeFromParentAndCleanup(true);
    release();
}

// With no parent yet, as while create runs inside createProp, the answer falls through to the live
// battle. Once the layer itself has a parent, only that parent counts.
KolGameScene* KolPropBase::battleScene() const {
    engine::Node* layer = getParent();
    if (layer) {
        if (auto* scene = dynamic_cast<KolGameScene*>(layer->getParent())) return scene;
        // A prop layer outside a battle scene (the firing preview) has no battle.
        if (layer->getParent()) return nullptr;
    }
    return KolGameScene::getInstance();
}

void KolPropBase::praiseTip(KolGameScene* scene) {
    if (scene && scene->enemyManager) scene->enemyManager->QOM_tips();
}

// The burst is a child of the prop, so it moves with it and vanishes if the prop leaves first;
// position is in the prop's own coordinates.
void KolPropBase::playCollectBurst(const engine::Vec2& position) {
    if (engine::ParticleSystem* burst = engine::ParticleSystemQuad::create("baoshi_hit.plist")) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(position);
        addChild(burst);
    }
}

namespace {

// Logs once per number that is not a prop category.
void reportUnknown(int category) {
    static std::set<int> reported;
    // insert reports true only for a number not seen before, which keeps repeated calls from
    // flooding the log.
    if (reported.insert(category).second)
        ENGINE_LOG_WARN("KolPropManager: unknown prop category %d; nothing created", category);
}

}  // namespace

KolPropBase* KolPropManager::createProp(int category, int subtype, const engine::Vec2& position) {
    KolPropBase* prop = nullptr;
    switch (category) {
        case kPropGem:
            prop = KolProp1::create(subtype, position);
            break;
        case kPropHazard:
            prop = QOM_props::create(subtype, position);
            break;
        case kPropScoreItem:
            prop = QOM_prop_fen::create(subtype, position);
            break;
        case kPropRescueRing:
            prop = prop_zhengJiu::create(subtype, position);
            break;
        case kPropWingman:
            prop = QOM_LJ::create(subtype, position);
            break;
        case kPropAwardItem:
            prop = QOM_prop_fen_award::create(subtype, position);
            break;
        case kPropPowerUp:
            prop = VEK_props::create(subtype, position);
            break;
        case kPropBalloon:
            prop = Balloons::create(subtype, position);
            break;
        default:
            // 103 and every other number have no prop.
            reportUnknown(category);
            break;
    }
    // A null prop is neither added nor listed, so callers must be ready for a null result.
    if (!prop) return nullptr;
    addChild(prop);
    props.pushBack(prop);
    return prop;
}

}  // namespace Vantor
