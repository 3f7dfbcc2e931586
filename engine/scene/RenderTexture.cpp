/*
 * Keeps a painted picture as recorded calls plus a clear colour, and shows it by replaying both
 * into an offscreen layer. drawNode sends a node's subtree to the recorder; visit opens a layer,
 * replays the recorder into it and closes it with this node's transform. begin and end only switch
 * a flag.
 */
#include "scene/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "base/Log.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

// Clamps before scaling, so 1.7 gives 255 and -0.2 gives 0; 0.5 gives 127.5, which rounds to 128.
uint8_t toByte(float v) {
    if (std::isnan(v)) return 0;
    return static_cast<uint8_t>(std::lround(std::min(1.0f, std::max(0.0f, v)) * 255.0f));
}

}  // namespace

RenderTexture* RenderTexture::create(int width, int height) {
    RenderTexture* rt = new (std::nothrow) RenderTexture();
    if (rt && rt->initWithWidthAndHeight(width, height)) {
        rt->autorelease();
        return rt;
    }
    delete rt;
    return nullptr;
}

RenderTexture* RenderTexture::create(int width, int height, int pixelFormat) {
    (void)pixelFormat;
    return create(width, height);
}

RenderTexture::~RenderTexture() {
    if (_sprite) _sprite->release();
}

bool RenderTexture::initWithWidthAndHeight(int width, int height) {
    if (!Node::init()) return false;
    // Each side is raised on its own: -5 x 20 becomes 1 x 20.
    if (width <= 0 || height <= 0) {
        ENGINE_LOG_WARN("RenderTexture: size %dx%d is not positive; using 1x1", width, height);
        width = std::max(1, width);
        height = std::max(1, height);
    }
    _width = width;
    _height = height;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Size(static_cast<float>(width), static_cast<float>(height)));
    _sprite = Sprite::create();
    // The sprite is not a child, so this reference keeps it alive until the destructor releases
    // it.
    _sprite->retain();
    _sprite->setContentSize(getContentSize());
    _sprite->setFlippedY(true);
    return true;
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Old calls must go too: the colour is laid down first at each showing, so they would be
    // painted over it again.
    _canvas.clear();
    _clearColor = Color4B(toByte(r), toByte(g), toByte(b), toByte(a));
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    begin();
}

void RenderTexture::begin() {
    _painting = true;
}

void RenderTexture::end() {
    _painting = false;
}

void RenderTexture::drawNode(Node* node) {
    if (!node) return;
    node->visit(&_canvas, AffineTransform::IDENTITY);
}

void RenderTexture::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible || !renderer) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    // The two opacities multiply: 200 and 128 give 25600 / 255, cut to 100.
    uint8_t opacity = static_cast<uint8_t>(_displayedOpacity * _sprite->getOpacity() / 255);
    Size size(static_cast<float>(_width), static_cast<float>(_height));
    renderer->beginLayer(size, _clearColor);
    _canvas.replay(renderer);
    renderer->endLayer(transform, Rect(Vec2::ZERO, size), opacity);
}

}  // namespace engine
