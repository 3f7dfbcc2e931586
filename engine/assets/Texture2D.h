// A picture the game draws from: its size (pixels and points are the same),
// the file it came from, and, when the window backend asked for them, its
// decoded pixels. A placeholder stands in for a file that is missing or broken.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Ref.h"
#include "base/Types.h"

namespace engine {

class Texture2D : public Ref {
public:
    // A texture of a file that was found and read. pixels may be empty
    // (headless runs read only the size); when given they are RGBA, 8 bits a
    // channel, rows from the top.
    static Texture2D* createWithImage(const std::string& name, const std::string& fullPath, int width, int height,
                                      std::vector<uint8_t> pixels = {});
    // A stand-in of the given size for the file of that name.
    static Texture2D* createPlaceholder(const std::string& name, const Size& size);

    const Size& getContentSize() const { return _size; }
    int getPixelsWide() const { return static_cast<int>(_size.width); }
    int getPixelsHigh() const { return static_cast<int>(_size.height); }
    // The name the game asked for ("MainUI/back.png").
    const std::string& getName() const { return _name; }
    // The file's base name ("back.png"): the text on a placeholder.
    std::string getBaseName() const;
    // The file that was read; "" for a placeholder.
    const std::string& getPath() const { return _path; }
    bool isPlaceholder() const { return _placeholder; }

    bool hasPixels() const { return !_pixels.empty(); }
    const std::vector<uint8_t>& getPixels() const { return _pixels; }
    // Alpha (0..255) of a pixel, origin top-left; 255 when the pixels are not
    // loaded, 0 outside the picture.
    uint8_t alphaAt(int x, int y) const;

    // A number unique to this texture for the whole run, for backends that
    // keep their own copy of the picture.
    uint64_t getId() const { return _id; }
    // A steady tint for drawing this texture as a placeholder: the one the
    // placeholder table gives its name (a kind of object's colour), else one
    // derived from its name, so two missing pictures look different.
    Color3B placeholderTint() const;

private:
    Texture2D();
    std::string _name;
    std::string _path;
    Size _size;
    bool _placeholder = false;
    std::vector<uint8_t> _pixels;
    uint64_t _id;
    mutable bool _tintKnown = false;  // looked up once, at the first draw
    mutable Color3B _tint;
};

}  // namespace engine
