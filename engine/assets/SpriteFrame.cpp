/*
 * Builds frames and manages their hold on a texture. The factories end in the longer
 * createWithTexture, which returns an autoreleased frame, so whoever keeps one must retain it. The
 * frame itself retains its texture through setTexture until it is replaced or the frame is
 * destroyed.
 */
#include "assets/SpriteFrame.h"

#include <new>

#include "assets/Texture2D.h"
#include "assets/TextureCache.h"

namespace engine {

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture) {
    Size size = texture ? texture->getContentSize() : Size::ZERO;
    return createWithTexture(texture, Rect(Vec2::ZERO, size));
}

SpriteFrame* SpriteFrame::createWithTexture(Texture2D* texture, const Rect& rect, bool rotated, const Vec2& offset,
                                            const Size& originalSize) {
    SpriteFrame* frame = new (std::nothrow) SpriteFrame();
    if (!frame) return nullptr;
    frame->setTexture(texture);
    frame->_rect = rect;
    frame->_rotated = rotated;
    frame->_offset = offset;
    // Without a full original size the frame counts as untrimmed: a 30x20 rect with Size::ZERO
    // gets 30x20.
    frame->_originalSize = (originalSize.width > 0 && originalSize.height > 0) ? originalSize : rect.size;
    if (texture) frame->_name = texture->getName();
    frame->autorelease();
    return frame;
}

SpriteFrame* SpriteFrame::create(const std::string& file) {
    SpriteFrame* frame = createWithTexture(TextureCache::getInstance()->addImage(file));
    if (frame) frame->_name = file;
    return frame;
}

SpriteFrame::~SpriteFrame() {
    if (_texture) _texture->release();
}

void SpriteFrame::setTexture(Texture2D* texture) {
    if (texture == _texture) return;
    // Retaining the new texture first keeps it alive even if the old one held its last other
    // reference.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
}

bool SpriteFrame::isPlaceholder() const {
    return !_texture || _texture->isPlaceholder();
}

// The copy shares the texture. The name is set afterwards because createWithTexture names a frame
// after its texture.
SpriteFrame* SpriteFrame::clone() const {
    SpriteFrame* copy = createWithTexture(_texture, _rect, _rotated, _offset, _originalSize);
    if (copy) copy->_name = _name;
    return copy;
}

}  // namespace engine
