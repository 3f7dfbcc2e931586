/*
 * Lays out and draws text from a grid of equal cells in one texture, for LabelAtlas and for the
 * centred Label. Set-up stores the texture and cell size, works out the grid, then sets the text.
 * Each text change filters the string down to characters that have a cell, and both the width and
 * the drawing use that filtered string. The grid must therefore be up to date before the text is
 * set.
 */
#include "scene/LabelAtlas.h"

#include <new>

#include "assets/Texture2D.h"
#include "assets/TextureCache.h"
#include "base/Log.h"
#include "scene/Label.h"
#include "scene/Renderer.h"

namespace engine {

LabelAtlas* LabelAtlas::create(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                               int startCharMap) {
    LabelAtlas* label = new (std::nothrow) LabelAtlas();
    if (label && label->initWithString(text, charMapFile, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

LabelAtlas::~LabelAtlas() {
    if (_texture) _texture->release();
}

bool LabelAtlas::initWithString(const std::string& text, const std::string& charMapFile, int itemWidth, int itemHeight,
                                int startCharMap) {
    return initWithString(text, TextureCache::getInstance()->addImage(charMapFile), itemWidth, itemHeight,
                          startCharMap);
}

bool LabelAtlas::initWithString(const std::string& text, Texture2D* texture, int itemWidth, int itemHeight,
                                int startCharMap) {
    // The call is virtual, so a Label also gets its middle anchor here.
    if (!init()) return false;
    // Retaining first keeps the texture alive when the label is set up again with the one it
    // already holds.
    if (texture) texture->retain();
    if (_texture) _texture->release();
    _texture = texture;
    _itemWidth = itemWidth;
    _itemHeight = itemHeight;
    _startChar = startCharMap;
    // A bad cell size does not fail the set-up: the label exists with no cells and an empty size.
    if (itemWidth <= 0 || itemHeight <= 0)
        ENGINE_LOG_WARN("character map \"%s\": cell size %dx%d is not positive; nothing will show",
                        texture ? texture->getName().c_str() : "", itemWidth, itemHeight);
    updateCells();
    setString(text);
    return true;
}

void LabelAtlas::updateCells() {
    _cellsPerRow = 0;
    _cellCount = 0;
    // Leaving the counts at zero makes cellRect refuse every character, and the divisions below
    // cannot meet a zero.
    if (!_texture || _itemWidth <= 0 || _itemHeight <= 0) return;
    if (_texture->isPlaceholder()) {
        _cellsPerRow = 10;
        _cellCount = 10;
        return;
    }
    // Whole cells only: a 100 x 64 texture with 32 x 32 cells gives 3 per row and 2 rows, so 6
    // cells.
    _cellsPerRow = _texture->getPixelsWide() / _itemWidth;
    _cellCount = _cellsPerRow * (_texture->getPixelsHigh() / _itemHeight);
}

bool LabelAtlas::cellRect(unsigned char c, Rect* rect) const {
    // With first character 48, '7' (55) has index 7; at 5 cells per row of 16 x 20 that is column
    // 2, row 1, so the origin is (32, 20).
    int index = static_cast<int>(c) - _startChar;
    if (index < 0 || index >= _cellCount || _cellsPerRow <= 0) return false;
    if (rect) {
        *rect = Rect(static_cast<float>((index % _cellsPerRow) * _itemWidth),
                     static_cast<float>((index / _cellsPerRow) * _itemHeight), static_cast<float>(_itemWidth),
                     static_cast<float>(_itemHeight));
    }
    return true;
}

void LabelAtlas::setString(const std::string& text) {
    _text = text;
    updateShown();
}

void LabelAtlas::updateShown() {
    _shown.clear();
    // Works byte by byte, so a multi-byte character is tested as separate bytes. The cast keeps
    // bytes above 127 from turning negative.
    for (char ch : _text)
        if (cellRect(static_cast<unsigned char>(ch), nullptr)) _shown.push_back(ch);
    // With a ten-cell map from '0' and 16-wide cells, "1,2" shows as "12" and is 32 wide.
    float width = static_cast<float>(_shown.size()) * static_cast<float>(_itemWidth > 0 ? _itemWidth : 0);
    setContentSize(Size(width, static_cast<float>(_itemHeight > 0 ? _itemHeight : 0)));
}

void LabelAtlas::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || !_texture || _shown.empty() || _displayedOpacity == 0) return;
    Color4B color(_displayedColor, _displayedOpacity);
    if (_texture->isPlaceholder()) {
        // A placeholder has no real cells to cut out, so the shown characters are drawn as text
        // over the same box.
        renderer->drawText(transform, Rect(Vec2::ZERO, _contentSize), _shown, color);
        return;
    }
    float w = static_cast<float>(_itemWidth), h = static_cast<float>(_itemHeight);
    for (size_t i = 0; i < _shown.size(); ++i) {
        Rect cell;
        // The result needs no check, because updateShown kept only characters that have a cell.
        cellRect(static_cast<unsigned char>(_shown[i]), &cell);
        renderer->drawTexture(transform, Rect(static_cast<float>(i) * w, 0, w, h), _texture, cell, color, false, false,
                              _blendFunc);
    }
}

// --------------------------------------------------------------------- Label

bool Label::init() {
    if (!LabelAtlas::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    return true;
}

Label* Label::createWithCharMap(const std::string& charMapFile, int itemWidth, int itemHeight, int startCharMap) {
    return createWithCharMap(TextureCache::getInstance()->addImage(charMapFile), itemWidth, itemHeight, startCharMap);
}

Label* Label::createWithCharMap(Texture2D* texture, int itemWidth, int itemHeight, int startCharMap) {
    Label* label = new (std::nothrow) Label();
    // Starts with empty text, so the label has height but no width until setString is called.
    if (label && label->initWithString("", texture, itemWidth, itemHeight, startCharMap)) {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

}  // namespace engine
