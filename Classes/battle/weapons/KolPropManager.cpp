#include "battle/weapons/KolPropManager.h"

#include <set>

namespace Vantor {

void KolPropBase::thisRemove() {
    retain();  // the list may hold the last reference
    if (auto* layer = dynamic_cast<KolPropManager*>(getParent())) layer->props.eraseObject(this);
    removeFromParentAndCleanup(true);
    release();
}

void KolPropManager::createProp(int category, int subtype, const engine::Vec2& position) {
    // Each category's class joins this table with its pickup; until then a
    // request for it creates nothing and is reported once.
    KolPropBase* prop = nullptr;
    (void)subtype;
    (void)position;
    if (!prop) {
        static std::set<int> reported;
        if (reported.insert(category).second) {
            ENGINE_LOG_WARN("KolPropManager: no prop of category %d in this build; nothing created", category);
        }
        return;
    }
    addChild(prop);
    props.pushBack(prop);
}

}  // namespace Vantor
