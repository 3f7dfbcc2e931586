// A one-shot light sweep over an icon: a bright stripe, drawn additively and
// visible only inside the icon's opaque pixels, slides once across it, fades
// and removes itself. The top currency bar runs one over its coin and one
// over its diamond icon.
#pragma once

#include <string>

#include "scene/Node.h"

namespace engine {
class ClippingNode;
class Sprite;
}  // namespace engine

class ClippLight : public engine::Node {
public:
    // The caller places the sweep where the icon's centre is and adds it to a
    // parent; it starts at once and is gone duration + 0.1 s later. `angle` is
    // the stripe's slant: turned by angle - 90 degrees, and the same number
    // read as radians sets the line it travels. `flip` runs the line the other
    // way.
    static ClippLight* create(std::string stencilFile, std::string lightFile, float duration, float angle, bool flip);
    ~ClippLight() override;

    using engine::Node::init;
    bool init(std::string stencilFile, std::string lightFile, float duration, float angle, bool flip);

    // Owned by the scene graph below this node.
    engine::ClippingNode* clipper = nullptr;
    engine::Sprite* lightSprite = nullptr;
    engine::Sprite* stencilSprite = nullptr;

protected:
    ClippLight() = default;
};
