// The edit box widget.
#include "ui/EditBox.h"

#include "input/Touch.h"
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

void EditBox::setText(const std::string& text) {
    _buffer.setText(text);
}

void EditBox::openKeyboard() { TextInput::attach(this); }

void EditBox::closeKeyboard() { TextInput::detach(this); }

void EditBox::insertText(const std::string& utf8) {
    if (!_buffer.insert(utf8).empty()) notify(EventType::TEXT_CHANGED);
}

void EditBox::deleteBackward() {
    if (_buffer.deleteBackward()) notify(EventType::TEXT_CHANGED);
}

void EditBox::returnPressed() {
    notify(EventType::EDITING_RETURN);
    closeKeyboard();
}

void EditBox::onReleasedInside() { openKeyboard(); }

void EditBox::didAttach() { notify(EventType::EDITING_DID_BEGIN); }

void EditBox::didDetach() { notify(EventType::EDITING_DID_END); }

void EditBox::notify(EventType type) {
    if (getReferenceCount() == 0) return;  // being destroyed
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
    closeKeyboard();
    Widget::onExit();
}

void EditBox::draw(Renderer* renderer, const AffineTransform& transform) {
    drawRenderer(_background, renderer, transform, true);
}

}  // namespace ui
}  // namespace engine
