// The edit box widget.
#include "ui/EditBox.h"

#include <algorithm>

#include "input/Touch.h"
#include "scene/Renderer.h"
#include "scene/Sprite.h"

namespace engine {
namespace ui {

EditBox::EditBox() = default;

EditBox::~EditBox() {
    if (_background) _background->release();
}

EditBox* EditBox::create(const Size& size, const std::string& backgroundImage, TextureResType type) {
    EditBox* box = create();
    if (!box) return nullptr;
    box->setContentSize(size);
    box->setBackgroundImage(backgroundImage, type);
    return box;
}

bool EditBox::init() {
    if (!Widget::init()) return false;
    _touchEnabled = true;
    // The box keeps the size it is given instead of taking that of its background picture, which
    // is stretched to fit.
    _ignoreContentAdaptWithSize = false;
    return true;
}

void EditBox::setBackgroundImage(const std::string& file, TextureResType type) {
    if (_background) {
        _background->release();
        _background = nullptr;
    }
    _backgroundFile = file;
    _background = makeRenderer(file, type);
}

// Goes straight to the buffer and raises no TEXT_CHANGED; only insertText and deleteBackward
// report changes.
void EditBox::setText(const std::string& text) {
    _buffer.setText(text);
}

void EditBox::openKeyboard() {
    TextInput::attach(this);
}

void EditBox::closeKeyboard() {
    TextInput::detach(this);
}

void EditBox::insertText(const std::string& utf8) {
    // An empty result from the buffer raises no event, so listeners hear nothing about input that
    // left no text behind.
    if (!_buffer.insert(utf8).empty()) notify(EventType::TEXT_CHANGED);
}

void EditBox::deleteBackward() {
    if (_buffer.deleteBackward()) notify(EventType::TEXT_CHANGED);
}

void EditBox::returnPressed() {
    // The listener hears of the return key before the focus is given up.
    notify(EventType::EDITING_RETURN);
    closeKeyboard();
}

void EditBox::onReleasedInside() {
    openKeyboard();
}

void EditBox::didAttach() {
    notify(EventType::EDITING_DID_BEGIN);
}

void EditBox::didDetach() {
    notify(EventType::EDITING_DID_END);
}

void EditBox::notify(EventType type) {
    if (getReferenceCount() == 0) return;  // being destroyed
    // The guard keeps the box alive if the listener drops the last reference to it. The callback
    // is copied because a listener may call addEventListener and so replace the function that is
    // running.
    RefGuard guard(this);
    EventCallback callback = _eventCallback;
    if (callback) callback(this, type);
}

bool EditBox::onTouchBegan(Touch* touch, Event* event) {
    bool claimed = Widget::onTouchBegan(touch, event);
    if (!claimed && isEditing()) closeKeyboard();  // a touch elsewhere ends the editing
    return claimed;
}

void EditBox::onExit() {
    // Gives up the focus first, so a box that has left the scene does not go on receiving typed
    // text.
    closeKeyboard();
    Widget::onExit();
}

void EditBox::draw(Renderer* renderer, const AffineTransform& transform) {
    if (!renderer) return;
    drawRenderer(_background, renderer, transform, true);
    bool empty = _buffer.text().empty();
    const std::string& shown = empty ? _placeholder : _buffer.text();
    if (shown.empty()) return;
    std::string masked;
    if (!empty && _inputFlag == InputFlag::PASSWORD) {
        // One asterisk per character, not per byte: a two-byte "é" gives a single one. The
        // placeholder is never masked.
        for (size_t i = 0, n = _buffer.length(); i < n; ++i) masked += '*';
    }
    const Size& size = getContentSize();
    // The margin shrinks with narrow boxes so that the text width cannot go negative: a width of
    // 100 gives 4 and leaves 92, a width of 8 gives 2 and leaves 4.
    float margin = std::min(4.0f, size.width * 0.25f);
    Color4B color = empty ? _placeholderColor : _fontColor;
    // Scales the colour's own alpha by the displayed opacity: 128 at opacity 128 gives 16384 / 255
    // = 64.
    color.a = static_cast<uint8_t>(static_cast<unsigned>(color.a) * getDisplayedOpacity() / 255u);
    renderer->drawText(transform, Rect(margin, 0.0f, size.width - 2.0f * margin, size.height),
                       masked.empty() ? shown : masked, color, true);
}

}  // namespace ui
}  // namespace engine
