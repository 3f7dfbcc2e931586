// A boxed text entry with a background image (the platform edit box of the
// phone). Headless it is a plain text holder; in the window a tap gives it
// the keyboard focus and the backend feeds typed text to insertText /
// deleteBackward. The maximum length counts characters (UTF-8 code points),
// not bytes, and holds for text set by code as well as typed text.
#pragma once

#include <functional>
#include <string>

#include "ui/TextInput.h"
#include "ui/Widget.h"

namespace engine {
namespace ui {

class EditBox : public Widget, public TextInputTarget {
public:
    using InputMode = ui::InputMode;
    using InputFlag = ui::InputFlag;
    using KeyboardReturnType = ui::KeyboardReturnType;
    enum class EventType { EDITING_DID_BEGIN, TEXT_CHANGED, EDITING_DID_END, EDITING_RETURN };
    using EventCallback = std::function<void(EditBox*, EventType)>;

    ENGINE_CREATE_FUNC(EditBox)
    // The box's size and its background image (stretched over the box).
    static EditBox* create(const Size& size, const std::string& backgroundImage,
                           TextureResType type = TextureResType::LOCAL);
    ~EditBox() override;
    bool init() override;

    void setBackgroundImage(const std::string& file, TextureResType type = TextureResType::LOCAL);
    const std::string& getBackgroundImage() const { return _backgroundFile; }

    void setText(const std::string& text);
    const std::string& getText() const { return _buffer.text(); }
    // In characters.
    size_t getTextLength() const { return _buffer.length(); }
    void setPlaceHolder(const std::string& text) { _placeholder = text; }
    const std::string& getPlaceHolder() const { return _placeholder; }

    void setFont(const std::string& name, float size) {
        _fontName = name;
        _fontSize = size;
    }
    void setFontName(const std::string& name) { _fontName = name; }
    void setFontSize(float size) { _fontSize = size; }
    const std::string& getFontName() const { return _fontName; }
    float getFontSize() const { return _fontSize; }
    void setFontColor(const Color3B& color) { _fontColor = Color4B(color, 255); }
    void setFontColor(const Color4B& color) { _fontColor = color; }
    const Color4B& getFontColor() const { return _fontColor; }
    void setPlaceholderFont(const std::string& name, float size) {
        _placeholderFontName = name;
        _placeholderFontSize = size;
    }
    void setPlaceholderFontName(const std::string& name) { _placeholderFontName = name; }
    void setPlaceholderFontSize(float size) { _placeholderFontSize = size; }
    void setPlaceholderFontColor(const Color3B& color) { _placeholderColor = Color4B(color, 255); }
    void setPlaceholderFontColor(const Color4B& color) { _placeholderColor = color; }
    const Color4B& getPlaceholderFontColor() const { return _placeholderColor; }

    // 0 or less: no limit. A shorter limit cuts the current text.
    void setMaxLength(int length) { _buffer.setMaxLength(length); }
    int getMaxLength() const { return _buffer.getMaxLength(); }
    // Typed characters the mode does not take are dropped (digits only for
    // NUMERIC; digits and + * # - ( ) space for PHONE_NUMBER; no line breaks
    // for the single-line modes).
    void setInputMode(InputMode mode) { _buffer.setInputMode(mode); }
    InputMode getInputMode() const { return _buffer.getInputMode(); }
    void setInputFlag(InputFlag flag) { _inputFlag = flag; }
    InputFlag getInputFlag() const { return _inputFlag; }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }

    // Keyboard focus.
    void openKeyboard();
    void closeKeyboard();
    bool isEditing() const { return TextInput::focused() == this; }

    void insertText(const std::string& utf8) override;
    void deleteBackward() override;
    void returnPressed() override;

    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onExit() override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    EditBox();
    void onReleasedInside() override;
    void didAttach() override;
    void didDetach() override;

private:
    void notify(EventType type);

    TextBuffer _buffer;
    Sprite* _background = nullptr;
    std::string _backgroundFile;
    std::string _placeholder;
    std::string _fontName;
    float _fontSize = 20.0f;
    Color4B _fontColor = Color4B::WHITE;
    std::string _placeholderFontName;
    float _placeholderFontSize = 20.0f;
    Color4B _placeholderColor = Color4B(166, 166, 166, 255);
    InputFlag _inputFlag = InputFlag::INITIAL_CAPS_SENTENCE;
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    EventCallback _eventCallback;
};

}  // namespace ui
}  // namespace engine
