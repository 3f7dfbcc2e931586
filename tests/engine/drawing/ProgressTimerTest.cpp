// Progress timers: the shown part at chosen percentages, and the actions.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AssetFiles.h"
#include "assets/Texture2D.h"
#include "scene/ProgressTimer.h"
#include "scene/RecordingRenderer.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

using Kind = DrawCommand::Kind;
// Checks which part of a picture a progress timer shows, as a bar or as a radial sweep, and how
// actions change its percentage over time. Tests set a percentage and compare the shape in unit
// coordinates, where the picture spans 0 to 1 on both axes, then visit a recording renderer to see
// what is drawn. NaN, infinite and out-of-range values run through the same checks as ordinary
// ones.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class ProgressTimerTest : public test::ResourceTest {
protected:
    ProgressTimer* makeTimer(ProgressTimer::Type type) {
        // The 100 x 40 size turns unit widths into easy numbers: 0.375 of the picture is 37.5
        // wide.
        Sprite* s = Sprite::createWithTexture(Texture2D::createPlaceholder("bar.png", Size(100, 40)));
        ProgressTimer* t = ProgressTimer::create(s);
        t->setType(type);
        return t;
    }
};

void expectOutline(const std::vector<Vec2>& got, const std::vector<Vec2>& want) {
    // The sizes must match before the loop reads want[i]. A failed ASSERT only returns from this
    // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop their own test as well.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-5) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-5) << "point " << i;
    }
}

TEST_F(ProgressTimerTest, StartsRadialAtZeroWithTheSpritesSize) {
    ProgressTimer* t =
        ProgressTimer::create(Sprite::createWithTexture(Texture2D::createPlaceholder("r.png", Size(50, 60))));
    EXPECT_EQ(t->getType(), ProgressTimer::Type::RADIAL);
    EXPECT_EQ(t->getPercentage(), 0.0f);
    EXPECT_EQ(t->getMidpoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(t->getContentSize(), Size(50, 60));
}

TEST_F(ProgressTimerTest, PercentageIsClampedAndNaNReadsZero) {
    ProgressTimer* t = makeTimer(ProgressTimer::Type::BAR);
    struct Case {
        float in, out;
    } cases[] = {{0, 0},
                 {37.5f, 37.5f},
                 {100, 100},
                 {-5, 0},
                 {100.5f, 100},
                 {1e9f, 100},
                 {kNaN, 0},
                 {-std::numeric_limits<float>::infinity(), 0},
                 {std::numeric_limits<float>::infinity(), 100}};
    for (const Case& c : cases) {
        // Comparisons with NaN are false, so a simple range check could let it through. It has to
        // end up as 0, while the infinities go to the nearest limit.
        t->setPercentage(c.in);
        EXPECT_EQ(t->getPercentage(), c.out) << "set " << c.in;
    }
}

TEST_F(ProgressTimerTest, HorizontalBarShowsTheLeftPart) {
    // The loading bar and the hit-point bar: rate (1, 0), midpoint at the left.
    ProgressTimer* t = makeTimer(ProgressTimer::Type::BAR);
    // The rate picks the axes that change with the percentage. With (1, 0) only the width grows
    // and the height stays at 1.
    t->setBarChangeRate(Vec2(1, 0));
    t->setMidpoint(Vec2(0, 0.5f));
    // With this anchor the picture's lower-left corner is at the origin, so the drawn box starts
    // at (0, 0).
    t->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    struct Case {
        float percent, width;
    } cases[] = {{0, 0}, {37.5f, 0.375f}, {100, 1}, {-20, 0}, {300, 1}, {kNaN, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        t->setPercentage(c.percent);
        Rect unit = t->barUnitRect();
        EXPECT_FLOAT_EQ(unit.origin.x, 0.0f);
        EXPECT_FLOAT_EQ(unit.size.width, c.width);
        EXPECT_FLOAT_EQ(unit.origin.y, 0.0f);
        EXPECT_FLOAT_EQ(unit.size.height, 1.0f);
        RecordingRenderer r;
        t->visit(&r, AffineTransform::IDENTITY);
        auto boxes = r.commandsOf(Kind::Placeholder);
        // The expected width is a literal, so the exact comparison holds. An empty bar must send
        // no command at all, not a box of width 0.
        if (c.width == 0) {
            EXPECT_TRUE(boxes.empty());
        } else {
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0]->rect, Rect(0, 0, 100 * c.width, 40));
        }
    }
}

TEST_F(ProgressTimerTest, VerticalAndCentredBars) {
    ProgressTimer* t = makeTimer(ProgressTimer::Type::BAR);
    t->setMidpoint(Vec2(0, 0));
    t->setBarChangeRate(Vec2(0, 1));  // grows from the bottom
    t->setPercentage(37.5f);
    // With the midpoint at the bottom and a rate of (0, 1), the full width is kept and the height
    // is 0.375.
    EXPECT_EQ(t->barUnitRect(), Rect(0, 0, 1, 0.375f));

    t->setMidpoint(Vec2(0.5f, 0.5f));
    t->setBarChangeRate(Vec2(1, 0));  // grows both ways from the middle
    t->setPercentage(50);
    // Half the width is spread around 0.5, so the part runs from 0.25 to 0.75.
    EXPECT_EQ(t->barUnitRect(), Rect(0.25f, 0, 0.5f, 1));

    t->setMidpoint(Vec2(0, 0.5f));
    t->setReverseDirection(true);  // grows from the right
    t->setPercentage(25);
    // Reversing mirrors the midpoint from the left edge to the right one: 25% starts at 1 - 0.25 =
    // 0.75.
    EXPECT_EQ(t->barUnitRect(), Rect(0.75f, 0, 0.25f, 1));
}

TEST_F(ProgressTimerTest, RadialSweepsClockwiseFromTwelve) {
    ProgressTimer* t = makeTimer(ProgressTimer::Type::RADIAL);
    // The sweep turns around m and starts at top, with y pointing up. An outline lists m, top, the
    // corners already passed and then the end point. An end point that falls on a corner is listed
    // once.
    const Vec2 m(0.5f, 0.5f), top(0.5f, 1);
    struct Case {
        float percent;
        std::vector<Vec2> outline;
    } cases[] = {
        {0, {}},
        {kNaN, {}},
        {-3, {}},
        {12.5f, {m, top, Vec2(1, 1)}},
        {25, {m, top, Vec2(1, 1), Vec2(1, 0.5f)}},
        {37.5f, {m, top, Vec2(1, 1), Vec2(1, 0)}},  // 135 degrees: the lower-right corner
        {62.5f, {m, top, Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)}},
        {100, {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)}},
        {140, {Vec2(0, 1), Vec2(1, 1), Vec2(1, 0), Vec2(0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        t->setPercentage(c.percent);
        ASSERT_NO_FATAL_FAILURE(expectOutline(t->radialUnitOutline(), c.outline));
        RecordingRenderer r;
        t->visit(&r, AffineTransform::IDENTITY);
        auto tris = r.commandsOf(Kind::Triangles);
        if (c.outline.empty()) {
            EXPECT_TRUE(tris.empty());
        } else {
            ASSERT_EQ(tris.size(), 1u);
            // An outline of n points is drawn as n - 2 triangles with three vertices each, so the
            // five points at 62.5% give 9. The full picture is its four corners without the
            // centre, which makes two triangles and 6 vertices.
            size_t expected = c.outline.size() == 4 && c.percent >= 100 ? 6 : (c.outline.size() - 2) * 3;
            EXPECT_EQ(tris[0]->vertices.size(), expected);
        }
    }
    t->setReverseDirection(true);  // counter-clockwise
    t->setPercentage(25);
    // Reversed, the sweep passes the upper-left corner first, and a quarter ends at the middle of
    // the left edge.
    ASSERT_NO_FATAL_FAILURE(expectOutline(t->radialUnitOutline(), {m, top, Vec2(0, 1), Vec2(0, 0.5f)}));
}

TEST_F(ProgressTimerTest, ProgressActionsLandExactlyOnTheirTargets) {
    Scene* scene = fixture.runScene();
    ProgressTimer* t = makeTimer(ProgressTimer::Type::BAR);
    scene->addChild(t);
    t->setPercentage(10.1f);
    t->runAction(ProgressTo::create(0.5f, 37.3f));
    fixture.step(15);
    // Fifteen frames at 60 a second are 0.25 s, half of the action. Halfway from 10.1 to 37.3 is
    // 23.7, with a small tolerance for rounding.
    EXPECT_NEAR(t->getPercentage(), 10.1f + (37.3f - 10.1f) * 0.5f, 1e-3);
    fixture.step(15);
    // This comparison is exact on purpose: the last step must give the target itself, not a value
    // that carries rounding from the steps before.
    EXPECT_EQ(t->getPercentage(), 37.3f);

    // This action brings its own start value, so the 37.3 left by the previous one does not
    // matter. After one of its 15 frames the value is near 90 - 89.9 / 15, about 84.
    t->runAction(ProgressFromTo::create(0.25f, 90.0f, 0.1f));
    fixture.step(1);
    EXPECT_LT(t->getPercentage(), 90.0f);
    EXPECT_GT(t->getPercentage(), 80.0f);
    fixture.step(20);
    EXPECT_EQ(t->getPercentage(), 0.1f);

    // Out-of-range targets are clamped by the timer.
    t->runAction(ProgressTo::create(0.1f, 150.0f));
    // The action lasts 6 frames, so 10 are enough for it to finish at the upper limit.
    fixture.step(10);
    EXPECT_EQ(t->getPercentage(), 100.0f);

    // On anything else the actions only log.
    Node* plain = Node::create();
    scene->addChild(plain);
    // A plain node has no percentage to change. The action must run through without harm and say
    // so in the log.
    plain->runAction(ProgressTo::create(0.1f, 50));
    fixture.step(10);
    EXPECT_TRUE(fixture.logged("not a progress timer"));
}

}  // namespace
}  // namespace engine
