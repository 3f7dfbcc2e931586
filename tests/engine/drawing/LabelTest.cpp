// Character-map labels: which characters show and how wide the label is.
#include <gtest/gtest.h>

#include "AssetFiles.h"
#include "scene/Label.h"
#include "scene/LabelAtlas.h"
#include "scene/RecordingRenderer.h"

namespace engine {
namespace {

using Kind = DrawCommand::Kind;

// Checks a label built from a grid picture of equal cells: which characters map to a cell, how
// wide the text becomes, and what reaches the renderer. Tests create a label from a picture, a
// cell size and a first character, set a text, then compare the shown string with the content
// size. Where drawing matters, the label visits a recording renderer and its commands are
// inspected. A missing picture and a zero cell width are covered too.
class LabelTest : public test::ResourceTest {};

TEST_F(LabelTest, CharactersOutsideTheMapAreSkippedAndNotCounted) {
    // Eleven 10x20 cells in one row: '0'..'9' and ':'.
    ASSERT_TRUE(test::writePng(asset("clock.png"), 110, 20));
    // A picture 110 wide holds 110 / 10 = 11 cells, and ':' follows '9' in the character codes, so
    // the last cell is ':'.
    LabelAtlas* label = LabelAtlas::create("0", "clock.png", 10, 20, '0');
    ASSERT_EQ(label->getCellCount(), 11);
    struct Case {
        const char* text;
        const char* shown;
    } cases[] = {
        {"12:30", "12:30"}, {"1a2", "12"},  // past the last cell
        {" 7/", "7"},                       // before the first cell
        {";", ""},                          // one past ':'
        {"", ""},           {"9999999", "9999999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        label->setString(c.text);
        EXPECT_EQ(label->getString(), c.text);
        EXPECT_EQ(label->getShownString(), c.shown);
        // Width follows the shown characters, not the text that was set: "1a2" shows two, so it is
        // 20 wide. The height stays 20 even for an empty text.
        EXPECT_EQ(label->getContentSize(), Size(10.0f * std::string(c.shown).size(), 20));
    }

    label->setString("1:a9");
    label->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    RecordingRenderer r;
    label->visit(&r, AffineTransform::IDENTITY);
    auto cells = r.commandsOf(Kind::Texture);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0]->textureRect, Rect(10, 0, 10, 20));   // '1'
    EXPECT_EQ(cells[1]->textureRect, Rect(100, 0, 10, 20));  // ':'
    EXPECT_EQ(cells[2]->textureRect, Rect(90, 0, 10, 20));   // '9'
    // The skipped 'a' leaves no gap, so '9' sits at 2 x 10 = 20 and not at 30.
    EXPECT_EQ(cells[2]->rect, Rect(20, 0, 10, 20));          // third shown place
}

TEST_F(LabelTest, CellsWrapOntoRows) {
    ASSERT_TRUE(test::writePng(asset("grid.png"), 30, 40));  // 3 x 2 cells of 10x20
    // Six cells starting at '0' end at '5', so the '6' is dropped.
    LabelAtlas* label = LabelAtlas::create("56", "grid.png", 10, 20, '0');
    EXPECT_EQ(label->getCellCount(), 6);
    EXPECT_EQ(label->getShownString(), "5");
    Rect cell;
    ASSERT_TRUE(label->cellRect('5', &cell));
    // '5' has index 5: column 5 % 3 = 2 and row 5 / 3 = 1, giving x = 20 and y = 20.
    EXPECT_EQ(cell, Rect(20, 20, 10, 20));
}

TEST_F(LabelTest, MissingMapHoldsTheTenDigitsAndDrawsThemAsText) {
    // No picture is written here, so the cell count cannot come from its size. Ten digits are
    // assumed, ':' is dropped, and the width is 10 x 24 = 240.
    LabelAtlas* label = LabelAtlas::create("0123456789:", "num_scoreN.png", 24, 32, '0');
    EXPECT_EQ(label->getShownString(), "0123456789");
    EXPECT_EQ(label->getContentSize(), Size(240, 32));
    RecordingRenderer r;
    label->visit(&r, AffineTransform::IDENTITY);
    auto text = r.commandsOf(Kind::Text);
    ASSERT_EQ(text.size(), 1u);
    EXPECT_EQ(text[0]->text, "0123456789");
    EXPECT_EQ(text[0]->rect, Rect(0, 0, 240, 32));
}

TEST_F(LabelTest, LabelFromCharMapIsCentredAndTakesItsText) {
    Label* label = Label::createWithCharMap("num_props.png", 13, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(label->getString(), "");
    label->setString("120");
    EXPECT_EQ(label->getContentSize(), Size(39, 16));
    label->setPosition(Vec2(15, 15));
    // Three cells of 13 make 39. The centre anchor moves the box back by half its size: 15 - 19.5
    // across and 15 - 8 = 7 up.
    EXPECT_EQ(label->getBoundingBox(), Rect(15 - 19.5f, 7, 39, 16));
    // LabelAtlas keeps the lower-left anchor.
    EXPECT_EQ(LabelAtlas::create("1", "num_props.png", 13, 16, '0')->getAnchorPoint(), Vec2(0, 0));
}

TEST_F(LabelTest, BadCellSizeShowsNothing) {
    // A cell width of 0 cannot divide the picture into cells. The label is still created, so
    // callers get no null, but it has no characters to show.
    LabelAtlas* label = LabelAtlas::create("123", "num_props.png", 0, 16, '0');
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getShownString(), "");
    EXPECT_EQ(label->getContentSize().width, 0.0f);
    EXPECT_TRUE(fixture.logged("not positive"));
}

}  // namespace
}  // namespace engine
