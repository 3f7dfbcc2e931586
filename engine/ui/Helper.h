// Finding nodes in a tree built from a layout: a depth-first search (a node
// before its children, children in drawing order) that sees every node, the
// inner containers of scroll and page views included.
#pragma once

#include <string>

namespace engine {

class Node;

namespace ui {

class Widget;

class Helper {
public:
    // The root itself counts. Null when nothing matches or the root is null.
    static Node* seekNodeByName(Node* root, const std::string& name);
    static Node* seekNodeByTag(Node* root, int tag);
    // The first widget of that name (nodes of other kinds are passed over).
    static Widget* seekWidgetByName(Node* root, const std::string& name);
    static Widget* seekWidgetByTag(Node* root, int tag);
};

}  // namespace ui
}  // namespace engine
