// The input script's text command: its two forms, its errors, its timing, and
// typing into the focused edit box.
#include <gtest/gtest.h>

#include "Fixture.h"
#include "platform/InputScript.h"
#include "ui/EditBox.h"

using engine::InputCommand;
using engine::InputScript;

namespace {

// Each line is parsed alone and must give exactly one Text command. Bare text loses the blanks
// around it and ends at a '#'; quoted text keeps both and understands escapes. The rest of the
// line is text even when it starts with the name of another command, as in "text tap 1 2".
TEST(InputScriptText, BareAndQuotedTextParse) {
    const struct {
        const char* line;
        const char* text;
    } cases[] = {
        {"text hello world", "hello world"},
        {"  text   spaced out   # a comment", "spaced out"},
        {"text 13800138000", "13800138000"},
        {"text \"  kept  \"", "  kept  "},
        {"text \"a # b\" # then a comment", "a # b"},
        {"text \"say \\\"hi\\\" \\\\ now\\nand\\tthen\"", "say \"hi\" \\ now\nand\tthen"},
        {"text \"\"", ""},
        {"text \xe6\x97\xa5\xe6\x9c\xac", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"text tap 1 2", "tap 1 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        std::string error;
        ASSERT_TRUE(script.parse(c.line, error)) << error;
        ASSERT_EQ(script.commands.size(), 1u);
        EXPECT_EQ(script.commands[0].kind, InputCommand::Kind::Text);
        EXPECT_EQ(script.commands[0].text, c.text);
    }
}

// One bad line fails the whole script: the two valid commands before it are not kept either.
TEST(InputScriptText, BadTextNamesItsLineAndLeavesNoCommands) {
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        {"text", "text needs a string"},     {"text    # nothing but a comment", "text needs a string"},
        {"text \"open", "no closing quote"}, {"text \"ends in a backslash\\", "no closing quote"},
        {"text \"a\" b", "unexpected 'b'"},  {"text \"bad \\q\"", "unknown escape"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script;
        std::string error;
        EXPECT_FALSE(script.parse(std::string("wait 1\ntap 1 1\n") + c.line + "\n", error));
        EXPECT_NE(error.find("line 3"), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_TRUE(script.commands.empty());
    }
}

TEST(InputScriptText, TextIsTimedByTheWaitsBeforeItAndTypesIntoTheFocusedBox) {
    InputScript script;
    std::string error;
    ASSERT_TRUE(script.parse("wait 0.5\ntext 12\nwait 0.25\ntext \"ab\"\n", error)) << error;
    ASSERT_EQ(script.commands.size(), 2u);
    // Waits add up at 60 frames a second, counted from frame 1: 0.5 s is 30 frames, giving frame
    // 31, and 0.25 s more is 15 frames, giving 46.
    EXPECT_EQ(script.commands[0].frame, 31);
    EXPECT_EQ(script.commands[0].line, 2);
    EXPECT_EQ(script.commands[1].frame, 46);

    engine::test::Fixture fixture;
    engine::Scene* scene = fixture.runScene();
    auto* box = engine::ui::EditBox::create(engine::Size(100, 30), "box.png");
    // The phone number mode drops letters and the limit of 3 cuts off the rest, so the texts typed
    // below meet both rules.
    box->setInputMode(engine::ui::InputMode::PHONE_NUMBER);
    box->setMaxLength(3);
    scene->addChild(box);
    engine::typeScriptText(script.commands[0]);
    EXPECT_EQ(box->getText(), "");
    EXPECT_TRUE(fixture.logged("line 2")) << "with no focused box the text is dropped with a line";
    // Opening the keyboard gives the box the focus. "12" is then accepted, "ab" is dropped, and
    // the second "12" has room only for its first digit, which makes "121".
    box->openKeyboard();
    engine::typeScriptText(script.commands[0]);
    engine::typeScriptText(script.commands[1]);  // the box's rules hold: letters dropped
    engine::typeScriptText(script.commands[0]);  // and its limit
    EXPECT_EQ(box->getText(), "121");
    box->closeKeyboard();
}

}  // namespace
