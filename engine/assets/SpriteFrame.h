// One picture inside a texture: the rectangle it covers (in texture pixels,
// origin top-left), whether the sheet stores it turned by 90 degrees, and the
// trimmed-away margins (offset and original size).
#pragma once

#include <string>

#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

class Texture2D;

class SpriteFrame : public Ref {
public:
    // The whole texture as one frame.
    static SpriteFrame* createWithTexture(Texture2D* texture);
    // rect: the frame's size as drawn (w, h), at its place in the texture;
    // rotated: the sheet holds it turned clockwise, covering h x w pixels.
    static SpriteFrame* createWithTexture(Texture2D* texture, const Rect& rect, bool rotated = false,
                                          const Vec2& offset = Vec2::ZERO, const Size& originalSize = Size::ZERO);
    // The frame of an image file (through the texture cache).
    static SpriteFrame* create(const std::string& file);
    ~SpriteFrame() override;

    Texture2D* getTexture() const { return _texture; }
    void setTexture(Texture2D* texture);
    const Rect& getRect() const { return _rect; }
    void setRect(const Rect& rect) { _rect = rect; }
    bool isRotated() const { return _rotated; }
    void setRotated(bool rotated) { _rotated = rotated; }
    // Where the trimmed picture's centre sits from the original's centre.
    const Vec2& getOffset() const { return _offset; }
    void setOffset(const Vec2& offset) { _offset = offset; }
    // The picture's size before trimming: the content size of a sprite.
    const Size& getOriginalSize() const { return _originalSize; }
    void setOriginalSize(const Size& size) { _originalSize = size; }
    // True when the texture is a placeholder (missing sheet or frame).
    bool isPlaceholder() const;
    // The frame's name in its sheet, or the file it came from.
    const std::string& getName() const { return _name; }
    void setName(const std::string& name) { _name = name; }

    SpriteFrame* clone() const;

private:
    SpriteFrame() = default;
    Texture2D* _texture = nullptr;
    Rect _rect;
    bool _rotated = false;
    Vec2 _offset;
    Size _originalSize;
    std::string _name;
};

}  // namespace engine
