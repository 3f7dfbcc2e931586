// The text widget.
#include "ui/Text.h"

namespace engine {
namespace ui {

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
