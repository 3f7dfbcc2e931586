// A number (or any text) drawn from a character map: one image cut into
// equal cells, one per character in character-code order from a first
// character. Characters the map does not hold are skipped: they are neither
// drawn nor counted in the width.
#pragma once

#include <string>

#include "scene/BlendFunc.h"
#include "scene/Node.h"

namespace engine {

class Texture2D;

class LabelAtlas : public Node {
public:
    ENGINE_CREATE_FUNC(LabelAtlas)
    static LabelAtlas* create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                              int startCharMap);
    ~LabelAtlas() override;

    bool initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                        int startCharMap);
    bool initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight, int startCharMap);

    virtual void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    // The characters that are drawn (the text without the skipped ones).
    const std::string& getShownString() const { return _shown; }
    size_t getStringLength() const { return _text.size(); }

    Texture2D* getTexture() const { return _texture; }
    int getItemWidth() const { return _itemWidth; }
    int getItemHeight() const { return _itemHeight; }
    int getStartChar() const { return _startChar; }
    // The number of characters the map holds. A placeholder map (its image
    // is missing) holds ten: the digits, for a map starting at '0'.
    int getCellCount() const { return _cellCount; }
    // The cell of a character in the map (texture pixels), false when the map
    // does not hold it.
    bool cellRect(unsigned char c, Rect* rect) const;

    void setBlendFunc(const BlendFunc& blend) { _blendFunc = blend; }
    const BlendFunc& getBlendFunc() const { return _blendFunc; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    LabelAtlas() = default;
    void updateCells();
    void updateShown();

    Texture2D* _texture = nullptr;  // retained
    std::string _text;
    std::string _shown;
    int _itemWidth = 0;
    int _itemHeight = 0;
    int _startChar = 0;
    int _cellsPerRow = 0;
    int _cellCount = 0;
    BlendFunc _blendFunc = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
