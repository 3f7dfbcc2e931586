// Text entry shared by the text field and the edit box: UTF-8 helpers, the
// text buffer with its character limit and input-mode filter, and the one
// field that has the keyboard focus.
//
// The window backend feeds typed text to the focused field:
//   TextInput::insertText(utf8) on SDL_TEXTINPUT, TextInput::deleteBackward()
//   on Backspace, TextInput::pressReturn() on Return; and it starts or stops
//   SDL text input from the handler set with TextInput::setKeyboardHandler.
// Headless runs and tests call the same functions, or the field's own
// insertText / deleteBackward.
#pragma once

#include <functional>
#include <string>

namespace engine {
namespace ui {

// Characters are UTF-8 code points, not bytes. A stray byte that is not part
// of a sequence counts as one character.
size_t utf8Length(const std::string& text);
// The first `maxChars` characters, never cutting a character in half.
std::string utf8Prefix(const std::string& text, size_t maxChars);
// Removes the last character; false when the text was empty.
bool utf8PopBack(std::string& text);

enum class InputMode { ANY, EMAIL_ADDRESS, NUMERIC, PHONE_NUMBER, URL, DECIMAL, SINGLE_LINE };
enum class InputFlag {
    PASSWORD,
    SENSITIVE,
    INITIAL_CAPS_WORD,
    INITIAL_CAPS_SENTENCE,
    INITIAL_CAPS_ALL_CHARACTERS,
    LOWERCASE_ALL_CHARACTERS
};
enum class KeyboardReturnType { DEFAULT, DONE, SEND, SEARCH, GO, NEXT };

// The text of a field and its rules.
class TextBuffer {
public:
    const std::string& text() const { return _text; }
    size_t length() const { return utf8Length(_text); }
    // 0 or less: no limit.
    void setMaxLength(int maxLength);
    int getMaxLength() const { return _maxLength; }
    void setInputMode(InputMode mode) { _mode = mode; }
    InputMode getInputMode() const { return _mode; }

    // Set by code: kept as given (line breaks and all), cut to the limit.
    void setText(const std::string& text);
    // Typed: characters the input mode does not take are dropped, then the
    // rest is cut to the room left. Returns what was added.
    std::string insert(const std::string& typed);
    bool deleteBackward() { return utf8PopBack(_text); }
    void clear() { _text.clear(); }

private:
    bool accepts(const std::string& character) const;
    std::string _text;
    int _maxLength = 0;
    InputMode _mode = InputMode::ANY;
};

// Something that takes typed text.
class TextInputTarget {
public:
    virtual ~TextInputTarget();
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // The return key: by default the field gives up the focus.
    virtual void returnPressed();
    // Focus gained or lost.
    virtual void didAttach() {}
    virtual void didDetach() {}
};

class TextInput {
public:
    // Gives the focus to the target (taking it from the one that had it).
    static void attach(TextInputTarget* target);
    // Takes the focus from the target, if it has it.
    static void detach(TextInputTarget* target);
    static TextInputTarget* focused();

    // Backend entry points; nothing happens without a focused field.
    static void insertText(const std::string& utf8);
    static void deleteBackward();
    static void pressReturn();

    // Called with true when a field takes the focus and false when none has
    // it: the window backend shows or hides its text input there.
    static void setKeyboardHandler(std::function<void(bool)> handler);
};

}  // namespace ui
}  // namespace engine
