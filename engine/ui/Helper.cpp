// Depth-first node search, with an explicit stack so deep trees cannot
// exhaust the call stack.
#include "ui/Helper.h"

#include <functional>
#include <vector>

#include "scene/Node.h"
#include "ui/Widget.h"

namespace engine {
namespace ui {

namespace {
Node* seek(Node* root, const std::function<bool(Node*)>& match) {
    if (!root) return nullptr;
    std::vector<Node*> stack{root};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (match(node)) return node;
        const Vector<Node*>& children = node->getChildren();
        // Children go on last to first, so the first one is popped next and its whole subtree is
        // searched before its siblings. For children A and B, B is pushed, then A; A comes off and
        // its children land above B.
        for (auto it = children.end(); it != children.begin();) stack.push_back(*--it);
    }
    return nullptr;
}
}  // namespace

Node* Helper::seekNodeByName(Node* root, const std::string& name) {
    return seek(root, [&](Node* n) { return n->getName() == name; });
}

Node* Helper::seekNodeByTag(Node* root, int tag) {
    return seek(root, [&](Node* n) { return n->getTag() == tag; });
}

Widget* Helper::seekWidgetByName(Node* root, const std::string& name) {
    // The static_cast holds because the predicate accepts only nodes that pass the dynamic_cast.
    // That test runs only once the name matches, and a null result stays null.
    return static_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getName() == name && dynamic_cast<Widget*>(n) != nullptr; }));
}

Widget* Helper::seekWidgetByTag(Node* root, int tag) {
    return static_cast<Widget*>(
        seek(root, [&](Node* n) { return n->getTag() == tag && dynamic_cast<Widget*>(n) != nullptr; }));
}

}  // namespace ui
}  // namespace engine
