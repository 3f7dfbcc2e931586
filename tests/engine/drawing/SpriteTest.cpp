// Sprites: content size follows the picture; what reaches the renderer.
#include <gtest/gtest.h>

#include "AssetFiles.h"
#include "assets/SpriteFrame.h"
#include "assets/SpriteFrameCache.h"
#include "assets/Texture2D.h"
#include "assets/TextureCache.h"
#include "scene/RecordingRenderer.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

using Kind = DrawCommand::Kind;

// Checks how a sprite takes its size from its texture, frame or texture rectangle, and which draw
// commands it sends. Each test builds a sprite, visits a recording renderer with the identity
// transform and compares the recorded rectangles, colours and blend values. Most names have no
// image file, so placeholders sized by a small table stand in for them. Frames cut from a sheet
// cover trimmed, flipped and turned pictures, and the last test pins the blend constants to their
// numbers.
class SpriteTest : public test::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // Each line gives a name, a width and a height. The table is written before any sprite is
        // made, so the placeholders in the tests come out with these sizes.
        test::writeTextFile(asset("placeholder_sizes.txt"), "box.png 100 40\nother.png 20 30\n");
    }
};

TEST_F(SpriteTest, ContentSizeFollowsThePicture) {
    Sprite* s = Sprite::create("box.png");
    EXPECT_EQ(s->getContentSize(), Size(100, 40));
    EXPECT_EQ(s->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(s->getTextureRect(), Rect(0, 0, 100, 40));

    s->setTexture("other.png");
    EXPECT_EQ(s->getContentSize(), Size(20, 30));
    EXPECT_EQ(s->getTexture()->getName(), "other.png");

    s->setTexture(TextureCache::getInstance()->addImage("box.png"));
    EXPECT_EQ(s->getContentSize(), Size(100, 40));

    // Choosing a part of the texture also resizes the sprite to that part. The picture is cropped,
    // not scaled to the old size.
    s->setTextureRect(Rect(10, 5, 30, 20));
    EXPECT_EQ(s->getContentSize(), Size(30, 20));
    EXPECT_EQ(s->getTextureRect(), Rect(10, 5, 30, 20));

    Sprite* empty = Sprite::create();
    EXPECT_EQ(empty->getTexture(), nullptr);
    // A sprite without a picture is valid and has size zero until a texture or frame is set.
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    empty->setSpriteFrame("other.png");  // a placeholder frame sized by the table
    EXPECT_EQ(empty->getContentSize(), Size(20, 30));

    Sprite* framed = Sprite::createWithSpriteFrameName("box.png");
    EXPECT_EQ(framed->getContentSize(), Size(100, 40));
}

TEST_F(SpriteTest, PlaceholderDrawsItsBaseNameTintedAndFaded) {
    // The table lists only box.png, yet the sprite in ui/ gets the same 100 x 40. The drawn name
    // leaves out the folder as well.
    Sprite* s = Sprite::create("ui/box.png");
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    s->setOpacity(128);
    RecordingRenderer r;
    s->visit(&r, AffineTransform::IDENTITY);
    auto boxes = r.commandsOf(Kind::Placeholder);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->text, "box.png");
    EXPECT_EQ(boxes[0]->rect, Rect(0, 0, 100, 40));
    EXPECT_EQ(boxes[0]->color.a, 128);
    // The colour is copied because r.clear() drops the recorded command before the comparison
    // below.
    Color4B tint = boxes[0]->color;

    s->setColor(Color3B(0, 255, 0));  // colour multiplies the tint
    r.clear();
    s->visit(&r, AffineTransform::IDENTITY);
    // Red is multiplied by 0 and vanishes, while green is multiplied by 255 / 255 and keeps the
    // tint's value.
    EXPECT_EQ(r.commandsOf(Kind::Placeholder)[0]->color.r, 0);
    EXPECT_EQ(r.commandsOf(Kind::Placeholder)[0]->color.g, tint.g);

    s->setOpacity(0);
    r.clear();
    s->visit(&r, AffineTransform::IDENTITY);
    // A fully transparent sprite sends nothing, not a command with alpha 0.
    EXPECT_TRUE(r.commands().empty());
}

TEST_F(SpriteTest, TrimmedAndFlippedFramesDrawTheirPart) {
    ASSERT_TRUE(test::writePng(asset("sheet.png"), 128, 64));
    Texture2D* sheet = TextureCache::getInstance()->addImage("sheet.png");
    // The sheet holds a 50 x 30 part of a 60 x 40 picture. The content size stays that of the
    // whole picture, so trimming does not change the layout.
    SpriteFrame* frame = SpriteFrame::createWithTexture(sheet, Rect(2, 4, 50, 30), false, Vec2(1, -2), Size(60, 40));
    Sprite* s = Sprite::createWithSpriteFrame(frame);
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    EXPECT_EQ(s->getContentSize(), Size(60, 40));
    s->setBlendFunc(BlendFunc::ADDITIVE);

    RecordingRenderer r;
    s->visit(&r, AffineTransform::IDENTITY);
    auto tex = r.commandsOf(Kind::Texture);
    ASSERT_EQ(tex.size(), 1u);
    EXPECT_EQ(tex[0]->texture, sheet);
    EXPECT_EQ(tex[0]->textureRect, Rect(2, 4, 50, 30));
    // Centring leaves (60 - 50) / 2 = 5 and (40 - 30) / 2 = 5. The offset (1, -2) then gives (6,
    // 3).
    EXPECT_EQ(tex[0]->rect, Rect(6, 3, 50, 30));  // centred in 60x40, moved by the offset
    EXPECT_EQ(tex[0]->blend.src, 770u);           // source alpha, one
    EXPECT_EQ(tex[0]->blend.dst, 1u);
    EXPECT_FALSE(tex[0]->flipX);

    s->setFlippedX(true);  // mirrors the offset too
    r.clear();
    s->visit(&r, AffineTransform::IDENTITY);
    EXPECT_TRUE(r.commandsOf(Kind::Texture)[0]->flipX);
    // The horizontal offset changes sign, so x is 5 - 1 = 4. The vertical one is untouched and y
    // stays 3.
    EXPECT_EQ(r.commandsOf(Kind::Texture)[0]->rect, Rect(4, 3, 50, 30));
}

TEST_F(SpriteTest, TurnedFrameIsDrawnUpright) {
    ASSERT_TRUE(test::writePng(asset("sheet.png"), 128, 64));
    Texture2D* sheet = TextureCache::getInstance()->addImage("sheet.png");
    // The sheet holds a 20x10 picture turned clockwise: 10 wide, 20 tall.
    Sprite* s = Sprite::createWithSpriteFrame(SpriteFrame::createWithTexture(sheet, Rect(60, 0, 20, 10), true));
    s->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    EXPECT_EQ(s->getContentSize(), Size(20, 10));
    RecordingRenderer r;
    s->visit(&r, AffineTransform::IDENTITY);
    const DrawCommand* c = r.commandsOf(Kind::Texture).at(0);
    // The frame's rectangle gives the upright size of 20 x 10, so width and height are swapped to
    // read the 10 x 20 area stored in the sheet.
    EXPECT_EQ(c->textureRect, Rect(60, 0, 10, 20));
    // The rectangle is recorded before turning. The rotation is in the command's transform, so a
    // renderer has to apply both.
    EXPECT_EQ(c->rect, Rect(0, 0, 10, 20));
    // The stored box lands on the upright 20x10 box...
    EXPECT_EQ(c->transform.applyRect(c->rect), Rect(0, 0, 20, 10));
    // ...with the stored right edge (the picture's top) on top.
    Vec2 p = c->transform.apply(Vec2(10, 5));
    // Comparing boxes alone would also accept a picture turned the wrong way. The middle of the
    // stored right edge must land at y = 10, the upper edge of the upright box.
    EXPECT_FLOAT_EQ(p.y, 10.0f);
}

// Draw commands carry blend factors as plain numbers, so the names must match the graphics
// library's values: 0x0302 is 770 and 0x0303 is 771.
TEST(BlendFuncValues, MatchTheGraphicsLibraryEnums) {
    EXPECT_EQ(BlendFunc::ADDITIVE, (BlendFunc{0x0302, 1}));
    EXPECT_EQ(BlendFunc::ALPHA_PREMULTIPLIED, (BlendFunc{1, 0x0303}));
    EXPECT_EQ(BlendFunc::ALPHA_NON_PREMULTIPLIED, (BlendFunc{770, 771}));
    EXPECT_EQ(BlendFunc::DISABLE, (BlendFunc{1, 0}));
    // The source adds nothing and what is already drawn is multiplied by 1 - alpha. An alpha of 1
    // erases it, 0.25 keeps three quarters and 0 leaves it unchanged.
    BlendFunc hole{0, 771};  // what the tutorial overlay cuts its hole with
    EXPECT_EQ(hole.src, blend::ZERO);
    EXPECT_EQ(hole.dst, blend::ONE_MINUS_SRC_ALPHA);
}

}  // namespace
}  // namespace engine
