// The push button: three faces and the fall-backs between them.
#include "ui/Button.h"

#include "assets/Texture2D.h"
#include "scene/Renderer.h"
#include "scene/Sprite.h"

namespace engine {
namespace ui {

namespace {
// The slot owns one reference to its sprite and gives it up here. The fresh pointer is stored
// without a retain, so the reference that comes with it becomes the slot's. Passing null just
// empties the slot, as the destructor does for all three.
void replaceSprite(Sprite*& slot, Sprite* fresh) {
    if (slot) slot->release();
    slot = fresh;
}
}  // namespace

Button::Button() = default;

Button::~Button() {
    replaceSprite(_normal, nullptr);
    replaceSprite(_pressed, nullptr);
    replaceSprite(_disabled, nullptr);
}

Button* Button::create(const std::string& normalImage, const std::string& pressedImage,
                       const std::string& disabledImage, TextureResType type) {
    Button* button = create();
    if (button) button->loadTextures(normalImage, pressedImage, disabledImage, type);
    return button;
}

bool Button::init() {
    if (!Widget::init()) return false;
    _touchEnabled = true;
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                          TextureResType type) {
    loadTextureNormal(normal, type);
    loadTexturePressed(pressed, type);
    loadTextureDisabled(disabled, type);
}

// Of the three pictures only this one feeds getVirtualRendererSize, so only this loader refreshes
// the content size, and it does so after the swap so that the new sprite is the one measured.
void Button::loadTextureNormal(const std::string& file, TextureResType type) {
    _normalFile = file;
    replaceSprite(_normal, makeRenderer(file, type));
    updateContentSizeFromRenderer();
}

void Button::loadTexturePressed(const std::string& file, TextureResType type) {
    _pressedFile = file;
    replaceSprite(_pressed, makeRenderer(file, type));
}

void Button::loadTextureDisabled(const std::string& file, TextureResType type) {
    _disabledFile = file;
    replaceSprite(_disabled, makeRenderer(file, type));
}

Size Button::getVirtualRendererSize() const {
    return _normal ? _normal->getContentSize() : Size::ZERO;
}

// The tests look at the sprite pointers, not the file names. PRESSED also needs _enabled, so a
// disabled button without a disabled sprite shows NORMAL even if it is still highlighted.
Button::Face Button::getShownFace() const {
    if (!_enabled && _disabled) return Face::DISABLED;
    if (_enabled && _highlighted && _pressed) return Face::PRESSED;
    return Face::NORMAL;
}

const std::string& Button::getShownFile() const {
    switch (getShownFace()) {
        case Face::DISABLED:
            return _disabledFile;
        case Face::PRESSED:
            return _pressedFile;
        default:
            return _normalFile;
    }
}

void Button::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    // getShownFace names DISABLED or PRESSED only when that sprite exists, so face can be null
    // only when there is no normal sprite.
    Sprite* face = _normal;
    switch (getShownFace()) {
        case Face::DISABLED:
            face = _disabled;
            break;
        case Face::PRESSED:
            face = _pressed;
            break;
        default:
            break;
    }
    bool stretch = !_ignoreContentAdaptWithSize;
    // A highlighted button reaches this branch only without a pressed sprite; a pressed picture
    // takes the place of the zoom.
    if (face == _normal && _enabled && _highlighted && _pressedActionEnabled && face) {
        // Zoom about the centre of the box.
        const Size& size = getContentSize();
        float k = 1.0f + _zoomScale;
        AffineTransform zoom;
        zoom.a = k;
        zoom.d = k;
        // The shift undoes half of the growth on each axis. With the default scale of 0.1 and a
        // width of 200, k is 1.1 and tx is -10, so the picture spans -10 to 210 and its middle
        // stays at 100.
        zoom.tx = size.width * 0.5f * (1.0f - k);
        zoom.ty = size.height * 0.5f * (1.0f - k);
        drawRenderer(face, renderer, transform.concat(zoom), stretch);
        // The title gets the plain transform, so it keeps its size while the picture grows.
        drawTitle(renderer, transform);
        return;
    }
    drawRenderer(face, renderer, transform, stretch);
    drawTitle(renderer, transform);
    // A button that takes taps but whose missing picture is drawn invisible:
    // its tap area.
    const Size& size = getContentSize();
    const Texture2D* texture = face ? face->getTexture() : nullptr;
    // A non-null texture implies a non-null face, so the opacity test may dereference face without
    // a check of its own.
    if (_enabled && isTouchEnabled() && size.width > 0 && size.height > 0 && texture && texture->isPlaceholder() &&
        face->getDisplayedOpacity() == 0)
        renderer->drawTapArea(transform, Rect(0.0f, 0.0f, size.width, size.height), texture->getBaseName());
}

void Button::drawTitle(Renderer* renderer, const AffineTransform& transform) {
    if (_titleText.empty()) return;
    const Size& size = getContentSize();
    // The alpha is the button's displayed opacity, so the title fades together with it.
    Color4B color(_titleColor, getDisplayedOpacity());
    renderer->drawText(transform, Rect(0.0f, 0.0f, size.width, size.height), _titleText, color);
}

}  // namespace ui
}  // namespace engine
