/*
 * Sets up window-sized scenes and layers, and a layer that paints one colour. Both
 * LayerColor::create forms and its init end in initWithColor, which runs Layer::init and then
 * stores the size and colour that draw reads.
 */
#include "scene/Scene.h"

#include "director/Director.h"
#include "scene/Renderer.h"

namespace engine {

bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    // With the anchor ignored for position, a 480 x 800 layer at (0, 0) still has its lower-left
    // corner there.
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

LayerColor* LayerColor::create(const Color4B& color) {
    Size win = Director::getInstance()->getWinSize();
    return create(color, win.width, win.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new (std::nothrow) LayerColor();
    if (layer && layer->initWithColor(color, width, height)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool LayerColor::init() {
    Size win = Director::getInstance()->getWinSize();
    return initWithColor(Color4B(0, 0, 0, 0), win.width, win.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Must name Layer::init, as the virtual init would come back here without end. It sets the
    // window size, so the given size has to follow.
    if (!Layer::init()) return false;
    setContentSize(Size(width, height));
    _realColor = Color3B(color.r, color.g, color.b);
    // Displayed values are set along with the real ones, because draw reads only the displayed
    // ones.
    _displayedColor = _realColor;
    _realOpacity = color.a;
    _displayedOpacity = color.a;
    return true;
}

void LayerColor::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || _displayedOpacity == 0) return;
    renderer->drawColorRect(transform, Rect(0, 0, _contentSize.width, _contentSize.height),
                            Color4B(_displayedColor, _displayedOpacity));
}

}  // namespace engine
