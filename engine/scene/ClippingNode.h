// Shows its children only inside the shape of a stencil node (or, inverted,
// only outside it). The stencil is not a child: it is never drawn itself,
// but it enters and leaves the scene, and runs its actions, with the
// clipping node.
//
// Drawing: the children are drawn into an offscreen layer, and the stencil
// is drawn over it with a blend that keeps the layer where the stencil is
// opaque (inverted: where it is clear); not inverted, the stencil's bounding
// box also clips. The alpha threshold is kept for callers and for
// isInsideStencil; a backend blends by the stencil's alpha rather than
// cutting at the threshold.
#pragma once

#include "scene/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    ENGINE_CREATE_FUNC(ClippingNode)
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;

    Node* getStencil() const { return _stencil; }
    void setStencil(Node* stencil);
    // A stencil pixel counts as inside when its alpha is above the threshold
    // (0..1); 1, the default, counts the stencil's whole box.
    void setAlphaThreshold(float threshold);
    float getAlphaThreshold() const { return _alphaThreshold; }
    void setInverted(bool inverted) { _inverted = inverted; }
    bool isInverted() const { return _inverted; }

    // The stencil's bounding box in world (design) space.
    Rect stencilWorldBox() const;
    // Whether a world point would show the children: inside (or, inverted,
    // outside) the stencil, judged by a sprite stencil's pixel alpha against
    // the threshold when its pixels are loaded, else by its box.
    bool isInsideStencil(const Vec2& worldPoint) const;

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit(Renderer* renderer, const AffineTransform& parentTransform) override;

protected:
    ClippingNode() = default;

    Node* _stencil = nullptr;  // retained
    float _alphaThreshold = 1.0f;
    bool _inverted = false;
};

}  // namespace engine
