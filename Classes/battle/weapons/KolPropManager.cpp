#include "battle/weapons/KolPropManager.h"

#include <set>

#include "battle/levels/KolEnemyManager.h"
#include "battle/scene/KolGameScene.h"
#include "battle/weapons/KolProp1.h"
#include "battle/weapons/QOM_prop_fen.h"
#include "battle/weapons/QOM_prop_fen_award.h"
#include "battle/weapons/VEK_props.h"
#include "scene/ParticleSystem.h"

// The hazards, the rescue cage, the wingman and the balloons are built beside
// the pickups; a build without one of them still runs, and the factory says
// once that it has no such prop.
#if __has_include("battle/weapons/QOM_props.h")
#include "battle/weapons/QOM_props.h"
#define KOL_HAS_HAZARDS 1
#endif
#if __has_include("battle/weapons/prop_zhengJiu.h")
#include "battle/weapons/prop_zhengJiu.h"
#define KOL_HAS_RESCUE_CAGE 1
#endif
#if __has_include("battle/weapons/QOM_LJ.h")
#include "battle/weapons/QOM_LJ.h"
#define KOL_HAS_WINGMAN 1
#endif
#if __has_include("battle/weapons/Balloons.h")
#include "battle/weapons/Balloons.h"
#define KOL_HAS_BALLOONS 1
#endif

namespace Vantor {

void KolPropBase::thisRemove() {
    retain();  // the list may hold the last reference
    if (auto* layer = dynamic_cast<KolPropManager*>(getParent())) layer->props.eraseObject(this);
    removeFromParentAndCleanup(true);
    release();
}

KolGameScene* KolPropBase::battleScene() const {
    engine::Node* layer = getParent();
    if (layer) {
        if (auto* scene = dynamic_cast<KolGameScene*>(layer->getParent())) return scene;
        // A prop layer outside a battle scene (the firing preview) has no battle.
        if (layer->getParent()) return nullptr;
    }
    return KolGameScene::getInstance();
}

namespace {

// The director's praise, called only when the director has one: the tip
// belongs to the level director, which may be built without it.
template <class Director>
auto callPraise(Director* director, int) -> decltype(director->QOM_tips(), void()) {
    director->QOM_tips();
}
template <class Director>
void callPraise(Director*, long) {}

}  // namespace

void KolPropBase::praiseTip(KolGameScene* scene) {
    if (scene && scene->enemyManager) callPraise(scene->enemyManager, 0);
}

void KolPropBase::playCollectBurst(const engine::Vec2& position) {
    if (engine::ParticleSystem* burst = engine::ParticleSystemQuad::create("baoshi_hit.plist")) {
        burst->setAutoRemoveOnFinish(true);
        burst->setPosition(position);
        addChild(burst);
    }
}

namespace {

// Logs once per category that no prop is made of it: a number without a
// prop, or a category whose class this build lacks.
void reportMissing(int category, bool known) {
    static std::set<int> reported;
    if (!reported.insert(category).second) return;
    if (known) {
        ENGINE_LOG_WARN("KolPropManager: no prop of category %d in this build; nothing created", category);
    } else {
        ENGINE_LOG_WARN("KolPropManager: unknown prop category %d; nothing created", category);
    }
}

}  // namespace

KolPropBase* KolPropManager::createProp(int category, int subtype, const engine::Vec2& position) {
    KolPropBase* prop = nullptr;
    switch (category) {
        case 1:
            prop = KolProp1::create(subtype, position);
            break;
        case 101:
#ifdef KOL_HAS_HAZARDS
            prop = QOM_props::create(subtype, position);
#else
            reportMissing(category, true);
#endif
            break;
        case 102:
            prop = QOM_prop_fen::create(subtype, position);
            break;
        case 104:
#ifdef KOL_HAS_RESCUE_CAGE
            prop = prop_zhengJiu::create(subtype, position);
#else
            reportMissing(category, true);
#endif
            break;
        case 105:
#ifdef KOL_HAS_WINGMAN
            prop = QOM_LJ::create(subtype, position);
#else
            reportMissing(category, true);
#endif
            break;
        case 106:
            prop = QOM_prop_fen_award::create(subtype, position);
            break;
        case 107:
            prop = VEK_props::create(subtype, position);
            break;
        case 108:
#ifdef KOL_HAS_BALLOONS
            prop = Balloons::create(subtype, position);
#else
            reportMissing(category, true);
#endif
            break;
        default:
            // 103 and every other number have no prop.
            reportMissing(category, false);
            break;
    }
    if (!prop) return nullptr;
    addChild(prop);
    props.pushBack(prop);
    return prop;
}

}  // namespace Vantor
