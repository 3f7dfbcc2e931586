// A line of text in a layout (the editor's text node). It holds the string,
// font and colour; it takes no touch.
#pragma once

#include <string>

#include "ui/Widget.h"

namespace engine {
namespace ui {

class Text : public Widget {
public:
    ENGINE_CREATE_FUNC(Text)
    static Text* create(const std::string& text, const std::string& fontName, float fontSize);

    // The box follows the text (an estimate from the font size) unless a
    // size was set with ignoreContentAdaptWithSize(false).
    void setString(const std::string& text);
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size);
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Text() = default;
    Size getVirtualRendererSize() const override;

private:
    std::string _text;
    std::string _fontName;
    float _fontSize = 20.0f;
    Color4B _textColor = Color4B::WHITE;
};

}  // namespace ui
}  // namespace engine
