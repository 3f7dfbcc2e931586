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

    void setString(const std::string& text) { _text = text; }
    const std::string& getString() const { return _text; }
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }
    void setFontSize(float size) { _fontSize = size; }
    float getFontSize() const { return _fontSize; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }

protected:
    Text() = default;

private:
    std::string _text;
    std::string _fontName;
    float _fontSize = 20.0f;
    Color4B _textColor = Color4B::WHITE;
};

}  // namespace ui
}  // namespace engine
