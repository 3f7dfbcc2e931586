// The text field widget.
#include "ui/TextField.h"

#include "input/Touch.h"
#include "scene/Renderer.h"

namespace engine {
namespace ui {

// Keeps the entered text in a TextBuffer and reports edits and focus changes to one listener. A
// release inside asks TextInput for the focus, which answers through didAttach; typed text then
// reaches insertText and deleteBackward, where the buffer applies its filter and limit. An
// unclaimed touch or leaving the scene gives the focus back.
TextField::TextField() = default;

TextField* TextField::create(const std::string& placeholder, const std::string& fontName, float fontSize) {
    TextField* field = create();
    if (!field) return nullptr;
    field->setPlaceHolder(placeholder);
    field->setFontName(fontName);
    field->setFontSize(fontSize);
    return field;
}

bool TextField::init() {
    if (!Widget::init()) return false;
    _touchEnabled = true;
    _ignoreContentAdaptWithSize = false;
    // The default font size of 20 gives a box of 200 by 25. setFontSize only stores its value, so
    // a later change leaves this box alone.
    setContentSize(Size(_fontSize * 10.0f, _fontSize * 1.25f));
    return true;
}

void TextField::setString(const std::string& text) {
    _buffer.setText(text);
}

void TextField::setMaxLengthEnabled(bool enabled) {
    _maxLengthEnabled = enabled;
    applyLimit();
}

void TextField::setMaxLength(int length) {
    _maxLength = length;
    applyLimit();
}

void TextField::applyLimit() {
    // The buffer reads 0 as no limit, so switching the limit off keeps _maxLength for later. Text
    // already cut does not come back.
    _buffer.setMaxLength(_maxLengthEnabled ? _maxLength : 0);
}

std::string TextField::getDisplayedText() const {
    if (_buffer.text().empty()) return _placeholder;
    if (!_passwordEnabled) return _buffer.text();
    std::string masked;
    for (size_t i = 0, n = _buffer.length(); i < n; ++i) masked += _passwordStyle;
    return masked;
}

void TextField::attachWithIME() {
    TextInput::attach(this);
}

void TextField::didNotSelectSelf() {
    TextInput::detach(this);
}

void TextField::insertText(const std::string& utf8) {
    // Input that is refused entirely, or finds no room, raises no event.
    if (!_buffer.insert(utf8).empty()) notify(EventType::INSERT_TEXT);
}

void TextField::deleteBackward() {
    if (_buffer.deleteBackward()) notify(EventType::DELETE_BACKWARD);
}

void TextField::onReleasedInside() {
    attachWithIME();
}

void TextField::didAttach() {
    notify(EventType::ATTACH_WITH_IME);
}

void TextField::didDetach() {
    notify(EventType::DETACH_WITH_IME);
}

void TextField::notify(EventType type) {
    if (getReferenceCount() == 0) return;  // being destroyed
    RefGuard guard(this);
    // Calling a copy keeps the function alive if the listener replaces itself during the call.
    EventCallback callback = _eventCallback;
    if (callback) callback(this, type);
}

bool TextField::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = Widget::onTouchBegan(touch, event);
    // A touch elsewhere takes the focus away.
    if (!claimed && isAttached()) didNotSelectSelf();
    return claimed;
}

void TextField::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    std::string shown = getDisplayedText();
    if (shown.empty()) return;
    const Size& size = getContentSize();
    Color4B color = _buffer.text().empty() ? _placeholderColor : _textColor;
    color.a = static_cast<uint8_t>(static_cast<unsigned>(color.a) * getDisplayedOpacity() / 255u);
    renderer->drawText(transform, Rect(0.0f, 0.0f, size.width, size.height), shown, color);
}

void TextField::onExit() {
    // Dropping the focus first keeps typed text from reaching a field that has left the scene.
    TextInput::detach(this);
    Widget::onExit();
}

}  // namespace ui
}  // namespace engine
