// Text fields and edit boxes: limits counted in characters, input modes, the
// keyboard focus, and UTF-8 edge cases.
#include "UiTestSupport.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Five Chinese characters, three bytes each.
const std::string kFive = "\xe6\x8a\x95\xe8\xaf\x89\xe5\xbb\xba\xe8\xae\xae\xe5\x8f\x8d";  // 投诉建议反
const std::string kTou = "\xe6\x8a\x95";                                                   // 投

// Runs the three helpers over the same texts, because the entry widgets need them to agree on what
// one character is, broken bytes included.
TEST(Utf8Test, CountsAndCutsCodePoints) {
    struct Case {
        std::string text;
        size_t length;
        size_t prefix2Bytes;  // bytes kept by utf8Prefix(text, 2)
    };
    // The third column follows from the widths: "a" and a three-byte character make 4, and a
    // two-byte and a four-byte one make 6. A text shorter than two characters is kept whole. The
    // last literal is split because "\xe6a" would be read as a single escape.
    const Case cases[] = {
        {"", 0, 0},
        {"ab", 2, 2},
        {kFive, 5, 6},
        {"a" + kTou + "b", 3, 4},
        {"\xc3\xa9\xf0\x9f\x98\x80z", 3, 6},  // é, an emoji (4 bytes), z
        {"\x80\x80", 2, 2},                   // stray continuation bytes count one each
        {"\xe6\x8a", 1, 2},                   // a cut-off character counts once
        {"\xe6"
         "a",
         2, 2},  // a lead byte without its continuation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bytes " << c.text.size());
        EXPECT_EQ(ui::utf8Length(c.text), c.length);
        EXPECT_EQ(ui::utf8Prefix(c.text, 2).size(), c.prefix2Bytes);
        std::string popped = c.text;
        if (!c.text.empty()) {
            EXPECT_TRUE(ui::utf8PopBack(popped));
            // One pop removes exactly one counted character, so repeated deleting always reaches
            // the empty string, even with damaged text.
            EXPECT_EQ(ui::utf8Length(popped), c.length - 1);
        } else {
            EXPECT_FALSE(ui::utf8PopBack(popped));
        }
    }
}

class TextEntryTest : public UiTest {};

TEST_F(TextEntryTest, EditBoxMaximumLengthCountsCharactersNotBytes) {
    // Covers both ways in: text set by code is cut to the limit, and typed text is refused once
    // the limit is reached.
    auto* box = ui::EditBox::create(Size(362, 95), "MainUI/TouSu/tsjy_02.png");
    box->setMaxLength(3);
    box->setText(kFive);
    // The five characters take 15 bytes; the cut to three leaves 9 and splits none of them.
    EXPECT_EQ(box->getText(), kFive.substr(0, 9));  // three whole characters
    EXPECT_EQ(box->getTextLength(), 3u);

    box->setText("");
    box->insertText(kTou);
    box->insertText("ab");  // two more fit
    EXPECT_EQ(box->getText(), kTou + "ab");
    box->insertText(kTou);
    EXPECT_EQ(box->getText(), kTou + "ab");  // full
    // These two remove "b" and then "a", one byte each.
    box->deleteBackward();
    box->deleteBackward();
    EXPECT_EQ(box->getText(), kTou);
    box->deleteBackward();  // a whole three-byte character goes
    EXPECT_EQ(box->getText(), "");
    // Deleting from an empty box does nothing.
    box->deleteBackward();
    EXPECT_EQ(box->getText(), "");

    // The complaint form's two limits, typed one character at a time.
    struct Limit {
        int max;
        ui::EditBox::InputMode mode;
        std::string typed;
        size_t keptChars;
    };
    std::string longText;
    // Each round adds three characters in five bytes, so 70 rounds give 210 characters, and 180 of
    // them is not a round number of three-byte steps that a byte count could hit by chance.
    for (int i = 0; i < 70; ++i) longText += kTou + "a ";  // 210 characters
    const Limit limits[] = {{180, ui::EditBox::InputMode::ANY, longText, 180},
                            {11, ui::EditBox::InputMode::PHONE_NUMBER, "138001380001234", 11}};
    for (const Limit& l : limits) {
        SCOPED_TRACE(l.max);
        auto* field = ui::EditBox::create(Size(186, 37), "MainUI/TouSu/tsjy_03.png");
        field->setMaxLength(l.max);
        field->setInputMode(l.mode);
        for (size_t i = 0; i < l.typed.size();) {
            // The byte length of the next character, 3 or 1 here. It is at least 1 while text
            // remains, which is what ends the loop.
            size_t n = ui::utf8Prefix(l.typed.substr(i), 1).size();
            field->insertText(l.typed.substr(i, n));
            i += n;
        }
        EXPECT_EQ(field->getTextLength(), l.keptChars);
        // The first characters stay and later ones are refused, rather than pushing older ones
        // out: of the 15 digits typed, the first 11 remain.
        EXPECT_EQ(field->getText(), ui::utf8Prefix(l.typed, l.keptChars));
    }
}

// A filter belongs to typing. Code may set a text that the mode would not let a user enter.
TEST_F(TextEntryTest, InputModesFilterTypedTextButNotTextSetByCode) {
    struct Case {
        ui::InputMode mode;
        std::string typed;
        std::string kept;
    };
    // NUMERIC drops the point and the minus that DECIMAL keeps, and SINGLE_LINE drops the tab as
    // well as the line break. The last text is split so that "\x7fb" is not read as one escape,
    // and its length is given as 4.
    const Case cases[] = {
        {ui::InputMode::ANY, "a\"b\\c\nd", "a\"b\\c\nd"},
        {ui::InputMode::NUMERIC, "1a2.3-", "123"},
        {ui::InputMode::PHONE_NUMBER, "+86 (138) 0" + kTou + "x#", "+86 (138) 0#"},
        {ui::InputMode::DECIMAL, "-1.5e", "-1.5"},
        {ui::InputMode::SINGLE_LINE, "one\ntwo\tthree", "onetwothree"},
        {ui::InputMode::ANY,
         std::string("a\x01\x7f"
                     "b",
                     4),
         "ab"},  // control characters never
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* box = ui::EditBox::create(Size(100, 30), "");
        box->setInputMode(c.mode);
        box->insertText(c.typed);
        EXPECT_EQ(box->getText(), c.kept);
        // Replaces the filtered text, and even the control characters have to come back unchanged.
        box->setText(c.typed);
        EXPECT_EQ(box->getText(), c.typed);
    }
}

// The limit is a number plus a switch. Setting 4 leaves the ten characters alone; switching it on
// cuts them at once to four, which is 12 bytes.
TEST_F(TextEntryTest, TextFieldLimitAppliesOnlyWhenEnabled) {
    auto* field = ui::TextField::create("placeholder", "Marker Felt", 16);
    field->setString(kFive + kFive);
    EXPECT_EQ(field->getStringLength(), 10u);
    field->setMaxLength(4);
    EXPECT_EQ(field->getStringLength(), 10u);
    field->setMaxLengthEnabled(true);
    EXPECT_EQ(field->getString(), kFive.substr(0, 12));
    // The field is already full, so the typed character is refused.
    field->insertText("x");
    EXPECT_EQ(field->getStringLength(), 4u);
    EXPECT_EQ(field->getDisplayedText(), field->getString());
    field->setPasswordEnabled(true);
    // One star for each character, not for each of the 12 bytes.
    EXPECT_EQ(field->getDisplayedText(), "****");
    field->setString("");
    // The placeholder is shown in clear although the password mode is still on.
    EXPECT_EQ(field->getDisplayedText(), "placeholder");
}

// At most one box has the focus, and TextInput sends typed text there. The test moves the focus by
// taps, by return and by removing the box.
TEST_F(TextEntryTest, TapGivesTheFocusAndTypedTextGoesThere) {
    auto* a = ui::EditBox::create(Size(200, 40), "test/ui_box.png");
    a->setPosition(240, 600);
    auto* b = ui::EditBox::create(Size(200, 40), "test/ui_box.png");
    b->setPosition(240, 300);
    scene->addChild(a);
    scene->addChild(b);
    std::vector<std::string> events;
    // Only the first box is listened to, so what happens in the second must leave no entry in the
    // list.
    a->addEventListener(
        [&](ui::EditBox*, ui::EditBox::EventType t) { events.push_back("a" + std::to_string(static_cast<int>(t))); });
    std::vector<bool> keyboard;
    // The handler keeps a reference to a local vector, which is why it is taken off again at the
    // end of the test.
    ui::TextInput::setKeyboardHandler([&](bool shown) { keyboard.push_back(shown); });

    ui::TextInput::insertText("lost");  // nobody has the focus
    fx.tap(Vec2(240, 600));
    EXPECT_TRUE(a->isEditing());
    ui::TextInput::insertText("hi");
    ui::TextInput::deleteBackward();
    EXPECT_EQ(a->getText(), "h");

    fx.tap(Vec2(240, 300));  // the other box takes over
    EXPECT_FALSE(a->isEditing());
    EXPECT_TRUE(b->isEditing());
    ui::TextInput::insertText(kTou);
    EXPECT_EQ(b->getText(), kTou);
    EXPECT_EQ(a->getText(), "h");

    fx.tap(Vec2(240, 450));  // a tap elsewhere ends the editing
    EXPECT_EQ(ui::TextInput::focused(), nullptr);

    fx.tap(Vec2(240, 600));
    ui::TextInput::pressReturn();
    EXPECT_EQ(ui::TextInput::focused(), nullptr);
    using E = ui::EditBox::EventType;
    auto code = [](E e) { return "a" + std::to_string(static_cast<int>(e)); };
    // In order: the first tap, one change for "hi" as a whole, one for the delete, the end when
    // the other box takes over, then the second tap, the return and the end that follows it.
    EXPECT_EQ(events,
              (std::vector<std::string>{code(E::EDITING_DID_BEGIN), code(E::TEXT_CHANGED), code(E::TEXT_CHANGED),
                                        code(E::EDITING_DID_END), code(E::EDITING_DID_BEGIN), code(E::EDITING_RETURN),
                                        code(E::EDITING_DID_END)}));
    ASSERT_FALSE(keyboard.empty());
    // Only the first and the last call are checked, so the keyboard may or may not be hidden and
    // shown again between two boxes.
    EXPECT_TRUE(keyboard.front());
    EXPECT_FALSE(keyboard.back());

    // A focused box that leaves the scene gives the focus up.
    fx.tap(Vec2(240, 300));
    EXPECT_TRUE(b->isEditing());
    b->removeFromParent();
    // The focus is looked at after two frames, so it need not be gone the moment the box is
    // removed.
    fx.step(2);
    EXPECT_EQ(ui::TextInput::focused(), nullptr);
    ui::TextInput::insertText("after");  // nothing to crash into
    ui::TextInput::setKeyboardHandler(nullptr);
}

}  // namespace
