/*
 * Turns a texture, a rectangle of it and optional trimming data into one quad that a renderer can
 * draw. The static creators run an init method through a shared helper, and each init that takes a
 * picture ends in the same state as the matching setter. Picture changes funnel into the
 * three-argument setTextureRect, which stores the rect, sets the content size and then recomputes
 * the quad's position. Flip changes redo that last step alone. Drawing reads this stored state and
 * takes one of three paths: placeholder, upright region or rotated region.
 */
#include "scene/Sprite.h"

#include <new>
#include <vector>

#include "assets/SpriteFrame.h"
#include "assets/SpriteFrameCache.h"
#include "assets/Texture2D.h"
#include "assets/TextureCache.h"
#include "scene/Renderer.h"

namespace engine {
namespace {

// Runs `init` on a newly allocated sprite. On success the sprite is autoreleased, so a caller that
// wants to keep it must retain it. A failed allocation or a failed init both end in a null result,
// since deleting a null pointer does nothing.
template <class Init>
Sprite* make(Sprite* sprite, Init init) {
    if (sprite && init(sprite)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

}  // namespace

Sprite* Sprite::create() {
    return make(new (std::nothrow) Sprite(), [](Sprite* s) { return s->init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithFile(file); });
}

Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    return make(new (std::nothrow) Sprite(),
                [&](Sprite* s) { return s->initWithTexture(TextureCache::getInstance()->addImage(file), rect); });
}

Sprite* Sprite::createWithTexture(Texture2D* texture) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) {
        // A null texture gives a zero-sized rect, so the result is an empty sprite and not a
        // failure.
        Rect rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO);
        return s->initWithTexture(texture, rect);
    });
}

Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithTexture(texture, rect, rotated); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return make(new (std::nothrow) Sprite(), [&](Sprite* s) { return s->initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    return createWithSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

Sprite::~Sprite() {
    if (_texture) _texture->release();
}

bool Sprite::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return initWithTexture(texture, Rect(Vec2::ZERO, texture->getContentSize()));
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!init()) return false;
    // The new texture is retained before the old one is released. If both are the same object,
    // releasing first could destroy it.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    setTextureRect(rect, rotated, rect.size);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    if (!init()) return false;
    setSpriteFrame(frame);
    return true;
}

void Sprite::setTexture(const std::string& file) {
    setTexture(TextureCache::getInstance()->addImage(file));
}

void Sprite::setTexture(Texture2D* texture) {
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    // A whole texture has no trimmed margins. An offset left from an earlier frame would shift the
    // picture inside its box.
    _unflippedOffset = Vec2::ZERO;
    Rect rect(Vec2::ZERO, texture ? texture->getContentSize() : Size::ZERO);
    setTextureRect(rect, false, rect.size);
}

void Sprite::setSpriteFrame(SpriteFrame* frame) {
    // A null frame leaves the sprite as it was, so initWithSpriteFrame(nullptr) still succeeds and
    // gives an empty sprite.
    if (!frame) return;
    Texture2D* texture = frame->getTexture();
    if (texture != _texture) {
        if (texture) texture->retain();
        if (_texture) _texture->release();
        _texture = texture;
    }
    // Must be set before setTextureRect, which computes the drawn position from it.
    _unflippedOffset = frame->getOffset();
    setTextureRect(frame->getRect(), frame->isRotated(), frame->getOriginalSize());
}

void Sprite::setSpriteFrame(const std::string& name) {
    setSpriteFrame(SpriteFrameCache::getInstance()->getSpriteFrameByName(name));
}

SpriteFrame* Sprite::getSpriteFrame() const {
    return SpriteFrame::createWithTexture(_texture, _rect, _rectRotated, _unflippedOffset, _contentSize);
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) const {
    // Offset, rotation and original size are not compared: two frames with the same texture and
    // rect count as the same.
    return frame && frame->getTexture() == _texture && frame->getRect() == _rect;
}

void Sprite::setTextureRect(const Rect& rect) {
    setTextureRect(rect, false, rect.size);
}

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // The rect's size is that of the upright picture, even when the sheet stores it turned; draw()
    // swaps the sides for the lookup.
    _rect = rect;
    _rectRotated = rotated;
    // The content size has to be in place before updateOffset(), which centres the rect inside it.
    setContentSize(untrimmedSize);
    updateOffset();
}

// Centres the rect in the content box, then shifts it by the frame's offset, mirrored for each
// flipped axis. With a 100x80 box, a 60x40 rect and an offset of (5, -10), the lower-left corner
// is (5 + 20, -10 + 20) = (25, 10); flipped in x it becomes (-5 + 20, 10) = (15, 10).
void Sprite::updateOffset() {
    Vec2 offset = _unflippedOffset;
    if (_flippedX) offset.x = -offset.x;
    if (_flippedY) offset.y = -offset.y;
    _offsetPosition = Vec2(offset.x + (_contentSize.width - _rect.size.width) * 0.5f,
                           offset.y + (_contentSize.height - _rect.size.height) * 0.5f);
}

Rect Sprite::getQuadRect() const {
    return Rect(_offsetPosition, _rect.size);
}

void Sprite::setFlippedX(bool flipped) {
    _flippedX = flipped;
    updateOffset();
}

void Sprite::setFlippedY(bool flipped) {
    _flippedY = flipped;
    updateOffset();
}

Color4B Sprite::placeholderColor() const {
    Color3B tint = _texture ? _texture->placeholderTint() : Color3B::GRAY;
    // Each channel is scaled as a fraction of 255, multiplying before dividing: a tint of 200
    // under a displayed 128 gives 25600 / 255 = 100.
    return Color4B(static_cast<uint8_t>(tint.r * _displayedColor.r / 255),
                   static_cast<uint8_t>(tint.g * _displayedColor.g / 255),
                   static_cast<uint8_t>(tint.b * _displayedColor.b / 255), _displayedOpacity);
}

void Sprite::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !_texture || _displayedOpacity == 0) return;
    if (_rect.size.width <= 0 || _rect.size.height <= 0) return;
    Rect quad = getQuadRect();
    if (_texture->isPlaceholder()) {
        if (_blendFunc.src == blend::ZERO) {
            // A sprite that only cuts what lies below (a stencil, a hole in a
            // darkness) cuts its box: it has no face of its own to name.
            Vec2 a = quad.origin, b(quad.getMaxX(), quad.getMinY()), c(quad.getMaxX(), quad.getMaxY()),
                 d(quad.getMinX(), quad.getMaxY());
            // Two triangles, a-b-c and a-c-d, share the diagonal and cover the quad. They are
            // drawn with no texture.
            std::vector<TexturedVertex> box = {{a, {}}, {b, {}}, {c, {}}, {a, {}}, {c, {}}, {d, {}}};
            renderer->drawTriangles(transform, nullptr, box, Color4B(255, 255, 255, _displayedOpacity), _blendFunc);
            return;
        }
        // An additive picture is a light: it brightens what lies below.
        PlaceholderKind kind = _blendFunc.dst == blend::ONE ? PlaceholderKind::Effect : PlaceholderKind::Picture;
        renderer->drawPlaceholder(transform, quad, _texture->getBaseName(), placeholderColor(), kind);
        return;
    }
    Color4B color(_displayedColor, _displayedOpacity);
    if (!_rectRotated) {
        renderer->drawTexture(transform, quad, _texture, _rect, color, _flippedX, _flippedY, _blendFunc);
        return;
    }
    // The sheet stores the picture turned clockwise (h x w pixels): draw that
    // region upright in a (h x w) box and turn the box back counter-clockwise.
    float w = _rect.size.width, h = _rect.size.height;
    // Maps a point (x, y) of the h x w box to (origin.x + w - y, origin.y + x). For w = 60 and h =
    // 40, the corner (0, 0) lands 60 to the right of the quad's origin and (40, 60) lands 40 above
    // it, so the box exactly fills the quad.
    AffineTransform turn{0.0f, 1.0f, -1.0f, 0.0f, quad.origin.x + w, quad.origin.y};
    Rect stored(_rect.origin.x, _rect.origin.y, h, w);
    // The flips trade places because the box is turned by a quarter: its horizontal axis ends up
    // vertical in the sprite.
    renderer->drawTexture(transform.concat(turn), Rect(0, 0, h, w), _texture, stored, color, _flippedY, _flippedX,
                          _blendFunc);
}

}  // namespace engine
