// UTF-8 counting, the text buffer and the keyboard focus.
#include "ui/TextInput.h"

namespace engine {
namespace ui {

namespace {
// Splits UTF-8 text into characters, filters and limits typed input, and routes it to the one
// focused target. Counting, cutting, popping and inserting all step with characterLength, so they
// agree on where a character starts. The focus calls share g_focused and change it before running
// callbacks, which therefore see the new state and may move the focus themselves.
bool isContinuation(unsigned char c) {
    return (c & 0xC0u) == 0x80u;
}

// The byte length of the character starting at `i` (a stray byte is one).
size_t characterLength(const std::string& text, size_t i) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    // The lead byte's top bits pick the length: 0xC3 >> 5 is 6, so two bytes, while a stray 0x80
    // matches nothing and gets 1. A sequence cut short ends at the last valid continuation byte.
    // The result is at least 1, which keeps the callers' loops moving.
    size_t want = lead < 0x80u ? 1 : (lead >> 5) == 0x6u ? 2 : (lead >> 4) == 0xEu ? 3 : (lead >> 3) == 0x1Eu ? 4 : 1;
    size_t n = 1;
    while (n < want && i + n < text.size() && isContinuation(static_cast<unsigned char>(text[i + n]))) ++n;
    return n;
}

TextInputTarget* g_focused = nullptr;
std::function<void(bool)>& keyboardHandler() {
    static std::function<void(bool)> handler;
    return handler;
}
void notifyKeyboard(bool shown) {
    std::function<void(bool)> handler = keyboardHandler();
    if (handler) handler(shown);
}
}  // namespace

size_t utf8Length(const std::string& text) {
    size_t count = 0;
    for (size_t i = 0; i < text.size(); i += characterLength(text, i)) ++count;
    return count;
}

std::string utf8Prefix(const std::string& text, size_t maxChars) {
    size_t i = 0;
    for (size_t count = 0; i < text.size() && count < maxChars; ++count) i += characterLength(text, i);
    return text.substr(0, i);
}

bool utf8PopBack(std::string& text) {
    if (text.empty()) return false;
    // Find the start of the last character by walking forward (a walk back
    // over continuation bytes would misjudge stray bytes).
    size_t last = 0;
    // For "aé", three bytes, the starts are 0 and 1, so erasing from 1 leaves "a".
    for (size_t i = 0; i < text.size(); i += characterLength(text, i)) last = i;
    text.erase(last);
    return true;
}

void TextBuffer::setMaxLength(int maxLength) {
    _maxLength = maxLength;
    if (_maxLength > 0) _text = utf8Prefix(_text, static_cast<size_t>(_maxLength));
}

void TextBuffer::setText(const std::string& text) {
    _text = _maxLength > 0 ? utf8Prefix(text, static_cast<size_t>(_maxLength)) : text;
}

bool TextBuffer::accepts(const std::string& ch) const {
    // Needs a non-empty character. Multi-byte characters fail the ascii tests, so the numeric and
    // phone modes refuse them and the others take them.
    unsigned char c = static_cast<unsigned char>(ch[0]);
    bool ascii = ch.size() == 1;
    bool digit = ascii && c >= '0' && c <= '9';
    if (ascii && c < 0x20u && c != '\n' && c != '\t') return false;  // control characters
    if (ascii && c == 0x7Fu) return false;
    switch (_mode) {
        case InputMode::NUMERIC:
            return digit;
        case InputMode::DECIMAL:
            return digit || (ascii && (c == '.' || c == '-'));
        case InputMode::PHONE_NUMBER:
            return digit ||
                   (ascii && (c == '+' || c == '*' || c == '#' || c == '-' || c == ' ' || c == '(' || c == ')'));
        case InputMode::EMAIL_ADDRESS:
        case InputMode::URL:
        case InputMode::SINGLE_LINE:
            return !(ascii && (c == '\n' || c == '\t'));
        case InputMode::ANY:
            return true;
    }
    return true;
}

std::string TextBuffer::insert(const std::string& typed) {
    std::string added;
    size_t room = _maxLength > 0 ? static_cast<size_t>(_maxLength) : static_cast<size_t>(-1);
    size_t have = length();
    for (size_t i = 0; i < typed.size();) {
        size_t n = characterLength(typed, i);
        std::string ch = typed.substr(i, n);
        i += n;
        // Refused characters use no room. In NUMERIC mode with a limit of 3 and "12" held, typing
        // "a34" skips "a", adds "3" and stops at "4".
        if (have >= room) break;
        if (!accepts(ch)) continue;
        added += ch;
        ++have;
    }
    _text += added;
    return added;
}

TextInputTarget::~TextInputTarget() {
    if (g_focused == this) {
        // No didDetach here: the derived part is already destroyed when this destructor runs.
        g_focused = nullptr;
        notifyKeyboard(false);
    }
}

void TextInputTarget::returnPressed() {
    TextInput::detach(this);
}

void TextInput::attach(TextInputTarget* target) {
    if (!target || g_focused == target) return;
    TextInputTarget* previous = g_focused;
    g_focused = target;
    if (previous) previous->didDetach();
    notifyKeyboard(true);
    // The callbacks above may have moved the focus or destroyed the target, whose destructor
    // clears g_focused; didAttach is then skipped.
    if (g_focused == target) target->didAttach();
}

void TextInput::detach(TextInputTarget* target) {
    if (!target || g_focused != target) return;
    g_focused = nullptr;
    target->didDetach();
    // didDetach may have given the focus to another field, and then the keyboard must stay up.
    if (!g_focused) notifyKeyboard(false);
}

TextInputTarget* TextInput::focused() {
    return g_focused;
}

void TextInput::insertText(const std::string& utf8) {
    if (g_focused) g_focused->insertText(utf8);
}

void TextInput::deleteBackward() {
    if (g_focused) g_focused->deleteBackward();
}

void TextInput::pressReturn() {
    if (g_focused) g_focused->returnPressed();
}

void TextInput::setKeyboardHandler(std::function<void(bool)> handler) {
    keyboardHandler() = std::move(handler);
}

}  // namespace ui
}  // namespace engine
