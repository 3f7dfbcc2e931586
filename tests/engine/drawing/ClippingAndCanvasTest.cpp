// Clipping nodes and render textures: what they hand to the renderer.
#include <gtest/gtest.h>

#include "AssetFiles.h"
#include "actions/ActionInterval.h"
#include "assets/Texture2D.h"
#include "assets/TextureCache.h"
#include "scene/ClippingNode.h"
#include "scene/RecordingRenderer.h"
#include "scene/RenderTexture.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

using Kind = DrawCommand::Kind;

// Nodes are visited straight into a RecordingRenderer, and the recorded commands are compared
// instead of pixels.
class ClippingAndCanvasTest : public test::ResourceTest {
protected:
    // A placeholder texture carries only a name and a size, so no picture file is needed, and the
    // name turns up as the text of the draw command.
    static Sprite* box(const char* name, float w, float h) {
        return Sprite::createWithTexture(Texture2D::createPlaceholder(name, Size(w, h)));
    }
    static std::vector<Kind> kinds(const RecordingRenderer& r) {
        std::vector<Kind> k;
        for (const DrawCommand& c : r.commands()) k.push_back(c.kind);
        return k;
    }
};

// The clipped children are drawn into a layer of their own, then the stencil is drawn over them
// with a blend that only scales what is already there. The layer keeps that blend from touching
// anything painted behind the clipping node.
TEST_F(ClippingAndCanvasTest, ChildrenAreMaskedByTheStencil) {
    ClippingNode* clip = ClippingNode::create(box("jinbi.png", 40, 40));
    clip->setAlphaThreshold(0.5f);
    clip->setPosition(Vec2(100, 100));
    Sprite* light = box("clipp0.png", 10, 80);
    light->setBlendFunc(BlendFunc::ADDITIVE);
    clip->addChild(light);

    RecordingRenderer r;
    clip->visit(&r, AffineTransform::IDENTITY);
    EXPECT_EQ(kinds(r), (std::vector<Kind>{Kind::PushClip, Kind::BeginLayer, Kind::Placeholder, Kind::Triangles,
                                           Kind::EndLayer, Kind::PopClip}));
    // The 40 x 40 stencil is centred on (100, 100), so its box starts at (80, 80).
    EXPECT_EQ(r.commands()[0].rect, Rect(80, 80, 40, 40));  // the stencil's box
    EXPECT_EQ(r.commands()[1].size, Size(480, 800));
    EXPECT_EQ(r.commands()[2].text, "clipp0.png");
    EXPECT_EQ(r.commands()[3].blend, (BlendFunc{blend::ZERO, blend::SRC_ALPHA}));  // keeps what the stencil covers

    // Inverted, the part outside the stencil stays visible, so no clip to the stencil's box may be
    // pushed. All indices move down by one, which makes the stencil command number 2.
    clip->setInverted(true);
    r.clear();
    clip->visit(&r, AffineTransform::IDENTITY);
    EXPECT_EQ(kinds(r), (std::vector<Kind>{Kind::BeginLayer, Kind::Placeholder, Kind::Triangles, Kind::EndLayer}));
    EXPECT_EQ(r.commands()[2].blend, (BlendFunc{blend::ZERO, blend::ONE_MINUS_SRC_ALPHA}));

    // Without a stencil: nothing, or everything when inverted.
    clip->setStencil(nullptr);
    r.clear();
    clip->visit(&r, AffineTransform::IDENTITY);
    // Inversion is still on here: the child is drawn directly, with neither layer nor mask.
    EXPECT_EQ(kinds(r), (std::vector<Kind>{Kind::Placeholder}));
    clip->setInverted(false);
    r.clear();
    clip->visit(&r, AffineTransform::IDENTITY);
    EXPECT_TRUE(r.commands().empty());
}

// The stencil is not added as a child, yet its actions must run and stop together with the
// clipping node.
TEST_F(ClippingAndCanvasTest, StencilRunsItsActionsWithTheClippingNode) {
    Scene* scene = fixture.runScene();
    Sprite* stencil = box("s.png", 10, 10);
    // Keeps the stencil alive after the clipping node, its other owner, has been removed.
    RefGuard keep(stencil);
    ClippingNode* clip = ClippingNode::create(stencil);
    scene->addChild(clip);
    stencil->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    fixture.step(30);
    EXPECT_EQ(stencil->getPosition(), Vec2(30, 0));
    clip->removeFromParent();  // cleans the stencil up too
    stencil->runAction(MoveBy::create(0.5f, Vec2(30, 0)));
    fixture.step(30);
    // A second move that ran would have ended at (60, 0). The stencil has left the scene with its
    // node, so the new action does not advance.
    EXPECT_EQ(stencil->getPosition(), Vec2(30, 0));
}

TEST_F(ClippingAndCanvasTest, AlphaThresholdDecidesWithLoadedPixels) {
    ASSERT_TRUE(test::writePng(asset("icon.png"), 4, 2, [](int x, int) { return x < 2 ? 100 : 200; }));
    // Set before the sprite is created, because the threshold test needs the pixels of the loaded
    // picture.
    TextureCache::getInstance()->setLoadPixels(true);
    Sprite* stencil = Sprite::create("icon.png");  // centred on the clipping node's origin
    ClippingNode* clip = ClippingNode::create(stencil);
    clip->setPosition(Vec2(50, 50));
    clip->setAlphaThreshold(0.5f);  // 127.5: the left half (100) is out, the right (200) in
    // The 4 x 2 icon covers x from 48 to 52 around the node, so 49 falls in the half with 100 and
    // 51 in the half with 200.
    EXPECT_FALSE(clip->isInsideStencil(Vec2(49, 50)));
    EXPECT_TRUE(clip->isInsideStencil(Vec2(51, 50)));
    EXPECT_FALSE(clip->isInsideStencil(Vec2(60, 50)));  // off the icon
    // 0.3 * 255 = 76.5, so the half with 100 now passes too.
    clip->setAlphaThreshold(0.3f);
    EXPECT_TRUE(clip->isInsideStencil(Vec2(49, 50)));
    clip->setInverted(true);
    EXPECT_FALSE(clip->isInsideStencil(Vec2(49, 50)));
    // Inversion turns the answer round off the icon as well, where it was false before.
    EXPECT_TRUE(clip->isInsideStencil(Vec2(60, 50)));
}

// Drawing between begin() and end() is recorded in the canvas, and each visit of the scene plays
// that record back until clear() empties it.
TEST_F(ClippingAndCanvasTest, RenderTextureKeepsWhatWasPaintedUntilCleared) {
    Scene* scene = fixture.runScene();
    RenderTexture* canvas = RenderTexture::create(480, 800);
    canvas->setPosition(Vec2(240, 400));
    scene->addChild(canvas);
    canvas->clear(0, 0, 0, 0.66f);
    // 0.66 * 255 = 168.3, stored as 168.
    EXPECT_EQ(canvas->getClearColor(), Color4B(0, 0, 0, 168));

    Sprite* target = box("hole.png", 50, 20);
    target->setPosition(Vec2(200, 56));
    target->setBlendFunc(BlendFunc{0, 771});
    canvas->addChild(target);  // kept alive, not drawn on its own
    canvas->begin();
    canvas->drawNode(target);
    canvas->end();
    ASSERT_EQ(canvas->getCanvas().commands().size(), 1u);
    // Painted where its own transform puts it, not offset by its parent; a
    // placeholder that only cuts (its blend's source factor is zero) cuts its
    // box, with its blend and no name.
    const DrawCommand& cut = canvas->getCanvas().commands()[0];
    ASSERT_EQ(cut.kind, Kind::Triangles);
    EXPECT_EQ(cut.blend, (BlendFunc{0, 771}));
    ASSERT_EQ(cut.vertices.size(), 6u);
    // Vertices 0 and 2 are opposite corners, so their difference is the size of the box. Centred
    // on (200, 56), a 50 x 20 box starts at (175, 46).
    EXPECT_EQ(cut.transform.applyRect(
                  Rect(cut.vertices[0].position, Size(cut.vertices[2].position.x - cut.vertices[0].position.x,
                                                      cut.vertices[2].position.y - cut.vertices[0].position.y))),
              Rect(175, 46, 50, 20));

    RecordingRenderer screen;
    scene->visit(&screen, AffineTransform::IDENTITY);
    // One Triangles command, although target is also a child of the canvas: the child is not drawn
    // a second time.
    EXPECT_EQ(kinds(screen), (std::vector<Kind>{Kind::BeginLayer, Kind::Triangles, Kind::EndLayer}));
    EXPECT_EQ(screen.commands()[0].color, Color4B(0, 0, 0, 168));
    const DrawCommand& shown = screen.commands()[2];
    EXPECT_EQ(shown.transform.applyRect(shown.rect), Rect(0, 0, 480, 800));  // centred on its position

    // Clearing drops the recorded cut and replaces the colour, so only the empty layer is left;
    // 0.28 * 255 = 71.4 gives the alpha of 71.
    canvas->clear(0, 0, 0, 0.28f);
    screen.clear();
    scene->visit(&screen, AffineTransform::IDENTITY);
    EXPECT_EQ(kinds(screen), (std::vector<Kind>{Kind::BeginLayer, Kind::EndLayer}));
    EXPECT_EQ(screen.commands()[0].color.a, 71);
}

}  // namespace
}  // namespace engine
