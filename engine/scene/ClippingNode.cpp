/*
 * Masks a subtree by the alpha of a second node and answers the matching point test. A visit draws
 * the children into an offscreen layer, draws the stencil over it through a forwarding renderer
 * that swaps in a masking blend, then puts the layer on screen. The stencil is outside the child
 * list, so enter, exit and cleanup calls are passed on to it by hand and its transforms are built
 * on this node's. Drawing and point test share one box computation over the stencil's visible
 * subtree.
 */
#include "scene/ClippingNode.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <new>

#include "assets/Texture2D.h"
#include "director/Director.h"
#include "scene/Renderer.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

// Forwards drawing with one blend for everything, and boxes (placeholders,
// colour rects, text) as solid shapes: what the stencil draws is its shape.
class StencilRenderer : public Renderer {
public:
    StencilRenderer(Renderer* target, const BlendFunc& blend) : _target(target), _blend(blend) {}

    void drawColorRect(const AffineTransform& transform, const Rect& localRect, const Color4B& color) override {
        box(transform, localRect, color.a);
    }
    void drawTexture(const AffineTransform& transform, const Rect& localRect, const Texture2D* texture,
                     const Rect& textureRect, const Color4B& color, bool flipX, bool flipY, const BlendFunc&) override {
        // Only the alpha matters: both masking blends have a ZERO source factor, so the stencil's
        // colours would be multiplied away. The caller's own blend is dropped because it would
        // paint the stencil into the layer.
        _target->drawTexture(transform, localRect, texture, textureRect, Color4B(255, 255, 255, color.a), flipX, flipY,
                             _blend);
    }
    void drawPlaceholder(const AffineTransform& transform, const Rect& localRect, const std::string&,
                         const Color4B& tint, PlaceholderKind) override {
        box(transform, localRect, tint.a);
    }
    void drawText(const AffineTransform& transform, const Rect& localRect, const std::string&, const Color4B& color,
                  bool) override {
        box(transform, localRect, color.a);
    }
    void drawTriangles(const AffineTransform& transform, const Texture2D* texture,
                       const std::vector<TexturedVertex>& vertices, const Color4B& color, const BlendFunc&) override {
        _target->drawTriangles(transform, texture, vertices, Color4B(255, 255, 255, color.a), _blend);
    }
    void pushClipRect(const Rect& worldRect) override { _target->pushClipRect(worldRect); }
    void popClipRect() override { _target->popClipRect(); }
    void beginLayer(const Size& size, const Color4B& clearColor) override { _target->beginLayer(size, clearColor); }
    void endLayer(const AffineTransform& transform, const Rect& localRect, uint8_t opacity) override {
        _target->endLayer(transform, localRect, opacity);
    }

private:
    // Goes through drawTriangles because the box-like calls take no blend function. The quad is
    // split along its a-c diagonal into triangles abc and acd.
    void box(const AffineTransform& transform, const Rect& r, uint8_t alpha) {
        Vec2 a = r.origin, b(r.getMaxX(), r.getMinY()), c(r.getMaxX(), r.getMaxY()), d(r.getMinX(), r.getMaxY());
        std::vector<TexturedVertex> v = {{a, {}}, {b, {}}, {c, {}}, {a, {}}, {c, {}}, {d, {}}};
        _target->drawTriangles(transform, nullptr, v, Color4B(255, 255, 255, alpha), _blend);
    }
    Renderer* _target;
    BlendFunc _blend;
};

// The union of the content boxes of a node and its visible subtree, in world space.
void collectBox(const Node* node, const AffineTransform& parent, bool* any, Rect* box) {
    // A hidden node prunes its whole subtree, since its children are not drawn either.
    if (!node->isVisible()) return;
    AffineTransform t = parent.concat(node->getNodeToParentTransform());
    const Size& s = node->getContentSize();
    // A node without area adds nothing itself, but its children are still visited below.
    if (s.width > 0 && s.height > 0) {
        Rect r = t.applyRect(Rect(Vec2::ZERO, s));
        if (!*any) {
            *box = r;
            *any = true;
        } else {
            // Boxes (0, 0, 10, 10) and (20, 5, 10, 10) join into (0, 0, 30, 15).
            float minX = std::min(box->getMinX(), r.getMinX()), minY = std::min(box->getMinY(), r.getMinY());
            float maxX = std::max(box->getMaxX(), r.getMaxX()), maxY = std::max(box->getMaxY(), r.getMaxY());
            *box = Rect(minX, minY, maxX - minX, maxY - minY);
        }
    }
    for (Node* child : node->getChildren()) collectBox(child, t, any, box);
}

}  // namespace

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* node = create();
    if (node) node->setStencil(stencil);
    return node;
}

ClippingNode::~ClippingNode() {
    if (_stencil) _stencil->release();
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == _stencil) return;
    // The old stencil leaves the scene in the same two steps as this node would, while it is still
    // retained.
    if (_stencil && _running) {
        _stencil->onExitTransitionDidStart();
        _stencil->onExit();
    }
    // Retained before the old one is released, in case the old stencil holds the last other
    // reference to the new one.
    if (stencil) stencil->retain();
    if (_stencil) _stencil->release();
    _stencil = stencil;
    // A stencil set on a running node has missed the enter calls, so it gets both at once.
    if (_stencil && _running) {
        _stencil->onEnter();
        _stencil->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    // NaN is tested apart because it fails each comparison, so std::max would turn it into 0
    // instead of the whole-box setting 1.
    _alphaThreshold = std::isnan(threshold) ? 1.0f : std::min(1.0f, std::max(0.0f, threshold));
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // The stencil enters after the node and, in the exit methods, leaves before it.
    if (_stencil) _stencil->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (_stencil) _stencil->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (_stencil) _stencil->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (_stencil) _stencil->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    // Node::cleanup works on the children and would not reach the stencil.
    if (_stencil) _stencil->cleanup();
    Node::cleanup();
}

Rect ClippingNode::stencilWorldBox() const {
    Rect box;
    bool any = false;
    if (_stencil) collectBox(_stencil, getNodeToWorldTransform(), &any, &box);
    return any ? box : Rect::ZERO;
}

bool ClippingNode::isInsideStencil(const Vec2& worldPoint) const {
    bool inside = false;
    // With a missing or hidden stencil the point counts as outside, so an inverted node answers
    // true, in step with what visit draws.
    if (_stencil && _stencil->isVisible()) {
        inside = stencilWorldBox().containsPoint(worldPoint);
        auto* sprite = dynamic_cast<Sprite*>(_stencil);
        // The pixel test covers just the stencil sprite's own picture, not its children, and needs
        // a texture rect stored upright, as the mapping below assumes. Otherwise the box decides.
        if (inside && sprite && _alphaThreshold < 1.0f && sprite->getTexture() && sprite->getTexture()->hasPixels() &&
            !sprite->isTextureRectRotated()) {
            AffineTransform toSprite = getNodeToWorldTransform().concat(sprite->getNodeToParentTransform()).inverse();
            Vec2 local = toSprite.apply(worldPoint);
            Rect quad = sprite->getQuadRect();
            // The world box of a turned sprite has corners outside its quad, so the point is
            // tested again in the sprite's own space.
            inside = quad.containsPoint(local);
            if (inside) {
                const Rect& tr = sprite->getTextureRect();
                float u = (local.x - quad.origin.x) / quad.size.width;
                float v = (local.y - quad.origin.y) / quad.size.height;
                if (sprite->isFlippedX()) u = 1.0f - u;
                if (sprite->isFlippedY()) v = 1.0f - v;
                // The 0.9999 cap keeps a point on the far edge in the last column: a rect at x 64,
                // 32 wide, with u = 1 gives 95, not 96.
                int px = static_cast<int>(tr.origin.x + std::min(u, 0.9999f) * tr.size.width);
                // Here v grows upwards while texture rows are counted down from the top, hence 1 -
                // v.
                int py = static_cast<int>(tr.origin.y + std::min(1.0f - v, 0.9999f) * tr.size.height);
                // A threshold of 0.5 compares with 127.5, so alpha 128 is inside and 127 is not.
                inside = sprite->getTexture()->alphaAt(px, py) > _alphaThreshold * 255.0f;
            }
        }
    }
    return _inverted ? !inside : inside;
}

void ClippingNode::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible) return;
    if (!_stencil || !_stencil->isVisible()) {
        // Nothing to clip with: everything shows when inverted, nothing otherwise.
        if (_inverted) Node::visit(renderer, parentTransform);
        return;
    }
    if (!renderer) return;
    AffineTransform world = parentTransform.concat(getNodeToParentTransform());
    Rect box;
    bool any = false;
    collectBox(_stencil, world, &any, &box);
    // With no stencil area nothing can show; inverted, the children still have to be drawn whole.
    if (!_inverted && !any) return;
    Size canvas = Director::getInstance()->getWinSize();
    // Pushed before the layer begins and popped after it ends, so that the two pairs nest.
    if (!_inverted) renderer->pushClipRect(box);
    renderer->beginLayer(canvas, Color4B(0, 0, 0, 0));
    Node::visit(renderer, parentTransform);
    // The layer is multiplied by the stencil's alpha, or by one minus it when inverted: alpha 255
    // keeps a pixel and 0 clears it, or the reverse. Pixels the stencil does not draw on stay as
    // they are, so the normal case also needs the clip box.
    StencilRenderer mask(renderer, _inverted ? BlendFunc{blend::ZERO, blend::ONE_MINUS_SRC_ALPHA}
                                             : BlendFunc{blend::ZERO, blend::SRC_ALPHA});
    // The stencil gets the combined transform, while Node::visit above takes the parent's and adds
    // this node's itself.
    _stencil->visit(&mask, world);
    renderer->endLayer(AffineTransform::IDENTITY, Rect(Vec2::ZERO, canvas), 255);
    if (!_inverted) renderer->popClipRect();
}

}  // namespace engine
