// The container widget: background fill and touch clipping.
#include "ui/Layout.h"

#include "scene/Renderer.h"
#include "scene/Sprite.h"

namespace engine {
namespace ui {

Layout::Layout() = default;

Layout::~Layout() {
    // Gives back the one reference held on the background sprite; setBackGroundImage does the same
    // when it swaps the image.
    if (_backGroundImage) _backGroundImage->release();
}

bool Layout::init() {
    if (!Widget::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    _ignoreContentAdaptWithSize = false;
    return true;
}

void Layout::setBackGroundImage(const std::string& file, TextureResType type) {
    if (_backGroundImage) {
        _backGroundImage->release();
        _backGroundImage = nullptr;
    }
    _backGroundImageFile = file;
    _backGroundImage = makeRenderer(file, type);
}

void Layout::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_clippingEnabled || !renderer || !isVisible()) {
        Widget::visit(renderer, parentTransform);
        return;
    }
    const Size& size = getContentSize();
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    // The box starts at (0, 0) in the layout's own space, so it goes through the layout's own
    // transform and then the parent's before it is pushed. Each push needs its pop after the
    // children are drawn, or the clip would stay on for whatever is drawn next.
    renderer->pushClipRect(transform.applyRect(Rect(0.0f, 0.0f, size.width, size.height)));
    Widget::visit(renderer, parentTransform);
    renderer->popClipRect();
}

void Layout::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    const Size& size = getContentSize();
    if (_backGroundColorType == BackGroundColorType::SOLID && size.width > 0.0f && size.height > 0.0f) {
        // Integer maths, rounded down: a fill opacity of 128 under a displayed opacity of 128
        // gives 16384 / 255 = 64.
        unsigned alpha = static_cast<unsigned>(_backGroundColorOpacity) * getDisplayedOpacity() / 255u;
        renderer->drawColorRect(transform, Rect(0.0f, 0.0f, size.width, size.height),
                                Color4B(_backGroundColor, static_cast<uint8_t>(alpha)));
    }
    // Drawn after the colour, so the image lies on top of the fill.
    drawRenderer(_backGroundImage, renderer, transform, true);
}

}  // namespace ui
}  // namespace engine
