// The text widget.
#include "ui/Text.h"

#include "scene/Renderer.h"
#include "ui/TextInput.h"

namespace engine {
namespace ui {

// Sizes and draws a line of text. A new string or font size refreshes the box through the base
// widget, using the estimate from getVirtualRendererSize, and draw passes that box to the renderer
// with the colour faded by the displayed opacity.
void Text::setString(const std::string& text) {
    _text = text;
    updateContentSizeFromRenderer();
}

void Text::setFontSize(float size) {
    _fontSize = size;
    updateContentSizeFromRenderer();
}

Size Text::getVirtualRendererSize() const {
    // Width counts code points, not bytes: at size 20, "abc" gives 36 by 24.
    return Size(_fontSize * 0.6f * static_cast<float>(utf8Length(_text)), _text.empty() ? 0.0f : _fontSize * 1.2f);
}

void Text::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer || _text.empty()) return;
    const Size& size = getContentSize();
    Color4B color = _textColor;
    color.a = static_cast<uint8_t>(static_cast<unsigned>(color.a) * getDisplayedOpacity() / 255u);
    renderer->drawText(transform, Rect(0.0f, 0.0f, size.width, size.height), _text, color);
}

Text* Text::create(const std::string& text, const std::string& fontName, float fontSize) {
    Text* label = create();
    if (!label) return nullptr;
    label->setString(text);
    label->setFontName(fontName);
    label->setFontSize(fontSize);
    return label;
}

}  // namespace ui
}  // namespace engine
