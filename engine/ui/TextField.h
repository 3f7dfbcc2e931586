// A one-box text entry widget (the editor's text field). Headless it is a
// plain text holder; in the window a tap gives it the keyboard focus and the
// backend feeds typed text to insertText / deleteBackward. The maximum length
// counts characters (UTF-8 code points), not bytes.
#pragma once

#include <functional>
#include <string>

#include "ui/TextInput.h"
#include "ui/Widget.h"

namespace engine {
namespace ui {

class TextField : public Widget, public TextInputTarget {
public:
    enum class EventType { ATTACH_WITH_IME, DETACH_WITH_IME, INSERT_TEXT, DELETE_BACKWARD };
    using EventCallback = std::function<void(Ref*, EventType)>;

    ENGINE_CREATE_FUNC(TextField)
    static TextField* create(const std::string& placeholder, const std::string& fontName, float fontSize);
    bool init() override;

    // Kept as given, cut to the maximum length when one is on.
    void setString(const std::string& text);
    const std::string& getString() const { return _buffer.text(); }
    // In characters.
    size_t getStringLength() const { return _buffer.length(); }
    void setPlaceHolder(const std::string& text) { _placeholder = text; }
    const std::string& getPlaceHolder() const { return _placeholder; }
    void setPlaceHolderColor(const Color3B& color) { _placeholderColor = Color4B(color, 255); }
    void setPlaceHolderColor(const Color4B& color) { _placeholderColor = color; }
    void setTextColor(const Color4B& color) { _textColor = color; }
    const Color4B& getTextColor() const { return _textColor; }
    void setFontSize(float size) { _fontSize = size; }
    float getFontSize() const { return _fontSize; }
    void setFontName(const std::string& name) { _fontName = name; }
    const std::string& getFontName() const { return _fontName; }

    void setMaxLengthEnabled(bool enabled);
    bool isMaxLengthEnabled() const { return _maxLengthEnabled; }
    void setMaxLength(int length);
    int getMaxLength() const { return _maxLength; }
    void setPasswordEnabled(bool enabled) { _passwordEnabled = enabled; }
    bool isPasswordEnabled() const { return _passwordEnabled; }
    void setPasswordStyleText(const std::string& text) { _passwordStyle = text; }
    // What would be drawn: the text (masked for a password) or the placeholder.
    std::string getDisplayedText() const;

    void setInputMode(InputMode mode) { _buffer.setInputMode(mode); }
    InputMode getInputMode() const { return _buffer.getInputMode(); }
    void setReturnType(KeyboardReturnType type) { _returnType = type; }
    KeyboardReturnType getReturnType() const { return _returnType; }

    // Keyboard focus.
    void attachWithIME();
    void didNotSelectSelf();
    bool isAttached() const { return TextInput::focused() == this; }

    // Typed text (characters the input mode refuses and any beyond the
    // maximum length are dropped) and Backspace.
    void insertText(const std::string& utf8) override;
    void deleteBackward() override;

    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onExit() override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    TextField();
    void onReleasedInside() override;
    void didAttach() override;
    void didDetach() override;

private:
    void applyLimit();
    void notify(EventType type);

    TextBuffer _buffer;
    std::string _placeholder;
    std::string _fontName;
    float _fontSize = 20.0f;
    Color4B _textColor = Color4B::WHITE;
    Color4B _placeholderColor = Color4B(166, 166, 166, 255);
    bool _maxLengthEnabled = false;
    int _maxLength = 0;
    bool _passwordEnabled = false;
    std::string _passwordStyle = "*";
    KeyboardReturnType _returnType = KeyboardReturnType::DEFAULT;
    EventCallback _eventCallback;
};

}  // namespace ui
}  // namespace engine
