/*
 * Creates textures with or without pixel data and answers alpha and tint queries about them. Both
 * factories return autoreleased objects, and empty _pixels means that only the size is known. The
 * tint is worked out on first request and then kept.
 */
#include "assets/Texture2D.h"

#include <atomic>
#include <new>

#include "assets/FileUtils.h"
#include "assets/TextureCache.h"

namespace engine {
namespace {
// Atomic, so textures created on different threads still get different ids; counting starts at 1.
std::atomic<uint64_t> nextTextureId{1};
}

Texture2D::Texture2D() : _id(nextTextureId.fetch_add(1)) {}

Texture2D* Texture2D::createWithImage(const std::string& name, const std::string& fullPath, int width, int height,
                                      std::vector<uint8_t> pixels) {
    Texture2D* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->_name = name;
    texture->_path = fullPath;
    texture->_size = Size(static_cast<float>(width), static_cast<float>(height));
    // Four bytes a pixel: 2x2 needs 16. Any other length is dropped, so alphaAt can index without
    // checking the buffer again.
    if (pixels.size() == static_cast<size_t>(width) * static_cast<size_t>(height) * 4u)
        texture->_pixels = std::move(pixels);
    texture->autorelease();
    return texture;
}

Texture2D* Texture2D::createPlaceholder(const std::string& name, const Size& size) {
    Texture2D* texture = new (std::nothrow) Texture2D();
    if (!texture) return nullptr;
    texture->_name = name;
    texture->_size = size;
    texture->_placeholder = true;
    texture->autorelease();
    return texture;
}

std::string Texture2D::getBaseName() const {
    return FileUtils::baseName(_name);
}

uint8_t Texture2D::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= getPixelsWide() || y >= getPixelsHigh()) return 0;
    // Without pixels, every point inside the texture counts as opaque.
    if (_pixels.empty()) return 255;
    // Alpha is the fourth byte of a pixel: in a texture 4 wide, (1, 2) is at (2 * 4 + 1) * 4 + 3 =
    // 39.
    return _pixels[(static_cast<size_t>(y) * static_cast<size_t>(getPixelsWide()) + static_cast<size_t>(x)) * 4 + 3];
}

Color3B Texture2D::placeholderTint() const {
    if (_tintKnown) return _tint;
    _tintKnown = true;
    if (TextureCache::getInstance()->placeholderTintFor(_name, &_tint)) return _tint;
    // FNV-1a over the name, folded into a light colour that dark text reads on.
    uint32_t h = 2166136261u;
    for (unsigned char c : _name) {
        h ^= c;
        h *= 16777619u;
    }
    // Each channel takes seven bits of the hash, giving 96 to 223, and the same name always gives
    // the same colour.
    _tint = Color3B(static_cast<uint8_t>(96 + (h & 0x7f)), static_cast<uint8_t>(96 + ((h >> 8) & 0x7f)),
                    static_cast<uint8_t>(96 + ((h >> 16) & 0x7f)));
    return _tint;
}

}  // namespace engine
