/*
 * Sets the design size, ignoring sizes that are not positive, and converts frame points into it.
 */
#include "director/GLView.h"

namespace engine {

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0.0f || height <= 0.0f) return;
    _designSize = Size(width, height);
    _policy = policy;
}

Vec2 GLView::frameToDesign(float frameX, float frameY) const {
    // Exact fit: each axis is stretched on its own.
    float sx = _frameSize.width > 0.0f ? _designSize.width / _frameSize.width : 1.0f;
    float sy = _frameSize.height > 0.0f ? _designSize.height / _frameSize.height : 1.0f;
    // With a design 800 high and a frame 1600 high, frameY 400 gives 800 - 200 = 600.
    return {frameX * sx, _designSize.height - frameY * sy};
}

}  // namespace engine
