// Finding a node by name in a layout tree, and the one-shot light sweep.
#include <gtest/gtest.h>

#include <cmath>

#include "ClippLight.h"
#include "Fixture.h"
#include "PX_uiLayer/CommonFile.h"
#include "scene/ClippingNode.h"
#include "scene/Sprite.h"

namespace {

using engine::Node;
using engine::Vec2;

class NodeUtilitiesTest : public ::testing::Test {
protected:
    // Objects made without stepping a frame would wait in the pool for the
    // next test's director.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    Node* named(const std::string& name, Node* parent = nullptr, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        if (parent) parent->addChild(node, z);
        return node;
    }

    engine::test::Fixture fixture;
    Global global;
};

TEST_F(NodeUtilitiesTest, BackNodeForCsbSearchesDepthFirstEachNodeBeforeItsChildren) {
    //  root
    //  +- Panel_1
    //  |  +- Panel_2
    //  |     +- Button_1   (deep, met first)
    //  +- Button_1         (shallow, later sibling)
    //  +- TextField_1
    Node* root = named("Layer");
    Node* panel1 = named("Panel_1", root);
    Node* panel2 = named("Panel_2", panel1);
    Node* deepButton = named("Button_1", panel2);
    Node* shallowButton = named("Button_1", root);
    Node* field = named("TextField_1", root);

    EXPECT_EQ(global.backNodeForCSB("Layer", root), root);
    EXPECT_EQ(global.backNodeForCSB("Button_1", root), deepButton);
    EXPECT_NE(global.backNodeForCSB("Button_1", root), shallowButton);
    EXPECT_EQ(global.backNodeForCSB("TextField_1", root), field);
    EXPECT_EQ(global.backNodeForCSB("Panel_2", root), panel2);
    // Searching from a subtree sees only that subtree.
    EXPECT_EQ(global.backNodeForCSB("TextField_1", panel1), nullptr);
    // Exact, case-sensitive names.
    EXPECT_EQ(global.backNodeForCSB("button_1", root), nullptr);
    EXPECT_EQ(global.backNodeForCSB("Button_", root), nullptr);
    EXPECT_EQ(global.backNodeForCSB("Image_1", root), nullptr);
    EXPECT_EQ(global.backNodeForCSB("Layer", nullptr), nullptr);
}

TEST_F(NodeUtilitiesTest, BackNodeForCsbFollowsTheChildListOrder) {
    // The child list is in drawing order: a lower z comes first whatever the
    // order of adding.
    Node* root = named("root");
    Node* front = named("Image_1", root, 5);
    Node* back = named("Image_1", root, -1);
    EXPECT_EQ(global.backNodeForCSB("Image_1", root), back);
    (void)front;
}

// Where the sweep's light starts and ends for an icon of width w.
struct Line {
    Vec2 start, end;
};
Line expectedLine(float w, double angleRadians, bool flip) {
    float f = static_cast<float>(w / 2.0 * std::fabs(std::cos(angleRadians)));
    float h = static_cast<float>(w / 2.0 * std::fabs(std::sin(angleRadians)));
    return flip ? Line{{-f, -h}, {f, h}} : Line{{f, h}, {-f, -h}};
}

TEST_F(NodeUtilitiesTest, ClippLightSetsUpAnAdditiveStripeInsideTheIconsShape) {
    ClippLight* sweep = ClippLight::create("MainUI/uptiao/jinbi.png", "MainUI/uptiao/clipp0.png", 0.5f, -30, false);
    ASSERT_NE(sweep, nullptr);
    ASSERT_NE(sweep->clipper, nullptr);
    ASSERT_NE(sweep->lightSprite, nullptr);
    ASSERT_NE(sweep->stencilSprite, nullptr);
    EXPECT_EQ(sweep->clipper->getParent(), sweep);
    EXPECT_FALSE(sweep->clipper->isInverted());
    EXPECT_FLOAT_EQ(sweep->clipper->getAlphaThreshold(), 0.5f);
    EXPECT_EQ(sweep->clipper->getStencil(), sweep->stencilSprite);
    EXPECT_EQ(sweep->stencilSprite->getPosition(), Vec2(0, 0));
    EXPECT_EQ(sweep->lightSprite->getParent(), sweep->clipper);
    EXPECT_EQ(sweep->lightSprite->getBlendFunc(), engine::BlendFunc::ADDITIVE);
    EXPECT_FLOAT_EQ(sweep->lightSprite->getRotation(), -120.0f);
}

TEST_F(NodeUtilitiesTest, ClippLightTakesItsAngleAsRadiansForTheLineItTravels) {
    Node* scene = fixture.runScene();
    ClippLight* sweep = ClippLight::create("MainUI/uptiao/jinbi.png", "MainUI/uptiao/clipp0.png", 0.5f, -30, false);
    ASSERT_NE(sweep, nullptr);
    const float w = sweep->stencilSprite->getContentSize().width;
    ASSERT_GT(w, 0.0f);
    // -30 read as radians: |cos| 0.15425 and |sin| 0.98803, nearly straight
    // down; read as degrees it would run along -30 degrees instead.
    Line line = expectedLine(w, -30.0, false);
    EXPECT_NEAR(line.start.x, w / 2 * 0.15425f, 1e-4f * w);
    EXPECT_NEAR(line.start.y, w / 2 * 0.98803f, 1e-4f * w);
    EXPECT_NEAR(sweep->lightSprite->getPositionX(), line.start.x, 1e-4f);
    EXPECT_NEAR(sweep->lightSprite->getPositionY(), line.start.y, 1e-4f);

    engine::RefGuard keep(sweep);
    sweep->setPosition(100, 760);
    scene->addChild(sweep);
    // Half a second of travel lands on the end point...
    fixture.step(30);
    EXPECT_NEAR(sweep->lightSprite->getPositionX(), line.end.x, 1e-4f);
    EXPECT_NEAR(sweep->lightSprite->getPositionY(), line.end.y, 1e-4f);
    EXPECT_EQ(sweep->getParent(), scene);
    // ... then a 0.1 s fade, and the sweep is gone.
    fixture.step(3);
    EXPECT_LT(sweep->lightSprite->getOpacity(), 255);
    EXPECT_EQ(sweep->getParent(), scene);
    fixture.step(5);
    EXPECT_EQ(sweep->getParent(), nullptr);
    EXPECT_EQ(sweep->lightSprite->getNumberOfRunningActions(), 0u);
}

TEST_F(NodeUtilitiesTest, ClippLightFlipRunsTheSameLineBackwards) {
    for (float angle : {-30.0f, 0.0f, 1.0f}) {
        SCOPED_TRACE(angle);
        ClippLight* plain =
            ClippLight::create("MainUI/uptiao/zuanshi.png", "MainUI/uptiao/clipp0.png", 0.5f, angle, false);
        ClippLight* flipped =
            ClippLight::create("MainUI/uptiao/zuanshi.png", "MainUI/uptiao/clipp0.png", 0.5f, angle, true);
        const float w = plain->stencilSprite->getContentSize().width;
        Line line = expectedLine(w, angle, true);
        EXPECT_NEAR(flipped->lightSprite->getPositionX(), line.start.x, 1e-4f);
        EXPECT_NEAR(flipped->lightSprite->getPositionY(), line.start.y, 1e-4f);
        EXPECT_NEAR(plain->lightSprite->getPositionX(), -line.start.x, 1e-4f);
        EXPECT_NEAR(plain->lightSprite->getPositionY(), -line.start.y, 1e-4f);
        EXPECT_FLOAT_EQ(flipped->lightSprite->getRotation(), angle - 90.0f);
    }
    // Angle 0: from the right edge to the left edge, turned by -90 degrees.
    Node* scene = fixture.runScene();
    ClippLight* level = ClippLight::create("MainUI/uptiao/jinbi.png", "MainUI/uptiao/clipp0.png", 0.5f, 0, false);
    const float w = level->stencilSprite->getContentSize().width;
    EXPECT_EQ(level->lightSprite->getPosition(), Vec2(w / 2, 0));
    scene->addChild(level);
    fixture.step(30);
    EXPECT_EQ(level->lightSprite->getPosition(), Vec2(-w / 2, 0));
}

}  // namespace
