// Finding a widget by name in a tree built from an editor layout file: the
// screens that load a layout look their buttons and fields up this way.
#include "PX_uiLayer/CommonFile.h"
#include "scene/Node.h"

namespace {

engine::Node* findDepthFirst(const std::string& name, engine::Node* root) {
    if (root->getName() == name) return root;
    // A child's whole subtree is searched before its next sibling.
    for (engine::Node* child : root->getChildren()) {
        if (!child) continue;
        if (engine::Node* found = findDepthFirst(name, child)) return found;
    }
    return nullptr;
}

}  // namespace

engine::Node* Global::backNodeForCSB(std::string name, engine::Node* root) {
    if (!root) return nullptr;
    return findDepthFirst(name, root);
}
