// The battle tools: the overlap test and its strict edges, angles, distances,
// the numbered-frame animations (and the bad frame counts and names that are
// refused), the subtree pause that leaves its root running, the digit label
// and the hit-point bar timer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "KolTools.h"
#include "actions/Actions.h"
#include "assets/Texture2D.h"
#include "scene/Label.h"
#include "scene/ProgressTimer.h"
#include "scene/Sprite.h"

namespace {

using engine::Node;
using engine::Size;
using engine::Sprite;
using engine::Vec2;
using Vantor::KolTools;

class KolToolsTest : public ::testing::Test {
protected:
    // Objects made without stepping a frame would wait in the pool for the
    // next test's director.
    void TearDown() override { engine::AutoreleasePool::instance().drain(); }

    engine::test::Fixture fixture;
};

TEST_F(KolToolsTest, OverlapNeedsBothGapsStrictlyBelowTheSumOfHalfSizes) {
    struct Case {
        Vec2 c1;
        Size s1;
        Vec2 c2;
        Size s2;
        bool overlap;
    };
    const Case cases[] = {
        // Edges that only touch do not overlap, on either axis.
        {{0, 0}, {10, 10}, {10, 0}, {10, 10}, false},
        {{0, 0}, {10, 10}, {9.9f, 0}, {10, 10}, true},
        {{0, 0}, {10, 10}, {-10, 0}, {10, 10}, false},
        {{0, 0}, {10, 10}, {0, 10}, {10, 10}, false},
        {{0, 0}, {10, 10}, {0, -9.9f}, {10, 10}, true},
        // Different sizes: the half-sizes are added (5 + 10 = 15).
        {{100, 200}, {10, 4}, {115, 200}, {20, 4}, false},
        {{100, 200}, {10, 4}, {114.5f, 200}, {20, 4}, true},
        // Close in x but apart in y, and the other way round.
        {{0, 0}, {10, 10}, {1, 30}, {10, 10}, false},
        {{0, 0}, {10, 10}, {30, 1}, {10, 10}, false},
        // The same centre always overlaps boxes of any positive size.
        {{50, 50}, {1, 1}, {50, 50}, {1, 1}, true},
        // A box of no size at a shared centre has nothing to overlap with.
        {{50, 50}, {0, 0}, {50, 50}, {0, 0}, false},
        // Corners touching diagonally.
        {{0, 0}, {10, 10}, {10, 10}, {10, 10}, false},
        {{0, 0}, {10, 10}, {9, 9}, {10, 10}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.c1.x << "," << c.c1.y << ") vs (" << c.c2.x << "," << c.c2.y
                                        << ")");
        EXPECT_EQ(KolTools::isCollsionWithRect(c.c1, c.s1, c.c2, c.s2), c.overlap);
        // Symmetric.
        EXPECT_EQ(KolTools::isCollsionWithRect(c.c2, c.s2, c.c1, c.s1), c.overlap);
    }
}

TEST_F(KolToolsTest, AngleIsTheClockwiseTurnOfArtPointingRight) {
    struct Case {
        Vec2 target;
        Vec2 from;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0}, {0, 0}, 0.0f},
        {{0, 1}, {0, 0}, -90.0f},
        {{0, -1}, {0, 0}, 90.0f},
        {{-1, 0}, {0, 0}, -180.0f},
        {{1, 1}, {0, 0}, -45.0f},
        {{1, -1}, {0, 0}, 45.0f},
        {{-1, -1}, {0, 0}, 135.0f},
        {{-1, 1}, {0, 0}, -135.0f},
        // Only the difference counts.
        {{240, 700}, {240, 100}, -90.0f},
        {{100, 400}, {300, 400}, -180.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.target.x << "," << c.target.y << ") from (" << c.from.x << ","
                                        << c.from.y << ")");
        EXPECT_NEAR(KolTools::getAngle(c.target, c.from), c.degrees, 1e-4f);
    }
    // Straight left is -180, never +180: callers add or subtract 90 to it.
    EXPECT_EQ(KolTools::getAngle({-1, 0}, {0, 0}), -(std::atan2(0.0f, -1.0f) * 57.29578f));
    EXPECT_LT(KolTools::getAngle({-1, 0}, {0, 0}), 0.0f);
}

TEST_F(KolToolsTest, DistanceSquaresInDoublePrecision) {
    EXPECT_EQ(KolTools::getDistanceOfTwoPoint({0, 0}, {3, 4}), 5.0f);
    EXPECT_EQ(KolTools::getDistanceOfTwoPoint({3, 4}, {0, 0}), 5.0f);
    EXPECT_EQ(KolTools::getDistanceOfTwoPoint({10, 10}, {10, 10}), 0.0f);
    EXPECT_EQ(KolTools::getDistanceOfTwoPoint({-3, -4}, {3, 4}), 10.0f);
    // Squares that a float cannot hold still give the distance.
    EXPECT_FLOAT_EQ(KolTools::getDistanceOfTwoPoint({3e20f, 0}, {0, 4e20f}), 5e20f);
    EXPECT_TRUE(std::isfinite(KolTools::getDistanceOfTwoPoint({3e20f, 0}, {0, 4e20f})));
}

// The image names a sprite shows over time, each listed once when it starts.
std::vector<std::string> shownNames(engine::test::Fixture& fixture, Sprite* sprite, int frames) {
    std::vector<std::string> names;
    for (int i = 0; i < frames; ++i) {
        fixture.step();
        std::string name = sprite->getTexture() ? sprite->getTexture()->getName() : "";
        if (names.empty() || names.back() != name) names.push_back(name);
    }
    return names;
}

TEST_F(KolToolsTest, FrameNamesChangeOnlyTheCharacterBeforeTheFirstDot) {
    struct Case {
        const char* first;
        int count;
        std::vector<std::string> frames;
    };
    const std::vector<Case> cases = {
        {"KolEffect/Hit00.png",
         6,
         {"KolEffect/Hit00.png", "KolEffect/Hit01.png", "KolEffect/Hit02.png", "KolEffect/Hit03.png",
          "KolEffect/Hit04.png", "KolEffect/Hit05.png"}},
        {"KolEffect/juese5_fashe_00.png",
         3,
         {"KolEffect/juese5_fashe_00.png", "KolEffect/juese5_fashe_01.png", "KolEffect/juese5_fashe_02.png"}},
        // Only the first dot counts.
        {"fx/spark0.a.png", 2, {"fx/spark0.a.png", "fx/spark1.a.png"}},
        // A name without '.' changes its last character.
        {"fx/glow0", 3, {"fx/glow0", "fx/glow1", "fx/glow2"}},
        // Whatever digit the name carries, frames count from 0.
        {"fx/ring3.png", 2, {"fx/ring0.png", "fx/ring1.png"}},
        {"fx/ten0.png",
         10,
         {"fx/ten0.png", "fx/ten1.png", "fx/ten2.png", "fx/ten3.png", "fx/ten4.png", "fx/ten5.png", "fx/ten6.png",
          "fx/ten7.png", "fx/ten8.png", "fx/ten9.png"}},
    };
    fixture.runScene();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        Sprite* sprite = Sprite::create(c.first);
        fixture.runningScene()->addChild(sprite);
        std::string name = c.first;
        // Six frames a picture; played once, it stays on the last.
        KolTools::createSpriteAnimation(sprite, name, c.count, 1, 0.1f);
        EXPECT_EQ(name, c.first);  // the caller's string is left alone
        EXPECT_EQ(shownNames(fixture, sprite, c.count * 6 + 30), c.frames);
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        sprite->removeFromParent();
    }
}

TEST_F(KolToolsTest, LoopCountMinusOnePlaysUntilTheSpriteGoes) {
    fixture.runScene();
    Sprite* sprite = Sprite::create("KolEffect/Hit00.png");
    fixture.runningScene()->addChild(sprite);
    KolTools::createSpriteAnimation(sprite, "KolEffect/Hit00.png", 2, -1, 0.1f);
    // 50 loops of two pictures, stopped a little before the 51st begins.
    std::vector<std::string> names = shownNames(fixture, sprite, 6 * 2 * 50 - 3);
    ASSERT_EQ(names.size(), 100u);
    EXPECT_EQ(names[98], "KolEffect/Hit00.png");
    EXPECT_EQ(names[99], "KolEffect/Hit01.png");
    EXPECT_EQ(sprite->getNumberOfRunningActions(), 1u);
}

TEST_F(KolToolsTest, BadFrameCountsAndNamesAreLoggedAndChangeNothing) {
    fixture.runScene();
    struct Case {
        const char* name;
        int count;
    };
    const Case cases[] = {
        {"KolEffect/Hit00.png", 0},
        {"KolEffect/Hit00.png", -1},
        {"KolEffect/Hit00.png", 11},
        {"KolEffect/Hit00.png", 1000},
        // The frame character must be a digit.
        {"KolEffect/Hitxx.png", 3},
        {"KolEffect/Hit0_.png", 2},
        // Nothing before the dot, or no name at all.
        {".png", 2},
        {"", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " x" << c.count);
        Sprite* sprite = Sprite::create("KolEffect/Hit00.png");
        fixture.runningScene()->addChild(sprite);
        engine::Texture2D* before = sprite->getTexture();
        fixture.clearLogs();
        KolTools::createSpriteAnimation(sprite, c.name, c.count, -1, 0.05f);
        EXPECT_FALSE(fixture.logs().empty());
        EXPECT_EQ(sprite->getNumberOfRunningActions(), 0u);
        fixture.step(20);
        EXPECT_EQ(sprite->getTexture(), before);
        sprite->removeFromParent();
    }
    // A missing sprite too.
    Sprite* none = nullptr;
    fixture.clearLogs();
    KolTools::createSpriteAnimation(none, "KolEffect/Hit00.png", 3, 1, 0.1f);
    EXPECT_FALSE(fixture.logs().empty());
    EXPECT_EQ(none, nullptr);
}

// A node that counts its per-frame updates, its timer and its action steps.
struct Counted {
    Node* node = nullptr;
    int updates = 0;
    int timer = 0;
};

void watch(Counted& c) {
    c.node->schedule([&c](float) { ++c.updates; }, "every frame");
    c.node->schedule([&c](float) { ++c.timer; }, 0.1f, "tenth");
}

TEST_F(KolToolsTest, SubtreePauseHoldsEveryDescendantButNotTheRoot) {
    Node* scene = fixture.runScene();
    Counted root, child, grandchild, sibling;
    root.node = Node::create();
    child.node = Node::create();
    grandchild.node = Node::create();
    sibling.node = Node::create();
    scene->addChild(root.node);
    root.node->addChild(child.node);
    child.node->addChild(grandchild.node);
    root.node->addChild(sibling.node);
    for (Counted* c : {&root, &child, &grandchild, &sibling}) watch(*c);
    Node* mover = Node::create();
    grandchild.node->addChild(mover);
    mover->runAction(engine::MoveBy::create(1.0f, Vec2(60, 0)));

    fixture.step(6);
    KolTools::pauseOrResumeNode(root.node, true);
    const int rootBefore = root.updates, rootTimerBefore = root.timer, childBefore = child.updates;
    const float moverBefore = mover->getPositionX();
    fixture.step(30);
    EXPECT_EQ(root.updates, rootBefore + 30);
    EXPECT_GE(root.timer, rootTimerBefore + 4);
    for (Counted* c : {&child, &grandchild, &sibling}) EXPECT_EQ(c->updates, childBefore);
    EXPECT_EQ(mover->getPositionX(), moverBefore);
    const int frozenTimer = child.timer;

    KolTools::pauseOrResumeNode(root.node, false);
    fixture.step(30);
    for (Counted* c : {&child, &grandchild, &sibling}) EXPECT_EQ(c->updates, childBefore + 30);
    EXPECT_GT(child.timer, frozenTimer);
    EXPECT_GT(mover->getPositionX(), moverBefore);

    // The root itself is neither paused nor resumed by the walk.
    root.node->pause();
    KolTools::pauseOrResumeNode(root.node, false);
    const int rootPaused = root.updates;
    fixture.step(5);
    EXPECT_EQ(root.updates, rootPaused);
    root.node->resume();

    KolTools::pauseOrResumeNode(nullptr, true);  // nothing happens
}

TEST_F(KolToolsTest, DigitLabelCutsItsCellToWholePointsAndShowsZero) {
    engine::Label* label = KolTools::createLabelNum("num_props.png", Vec2(120, 40), Size(13.9f, 16.5f));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getItemWidth(), 13);
    EXPECT_EQ(label->getItemHeight(), 16);
    EXPECT_EQ(label->getStartChar(), '0');
    EXPECT_EQ(label->getString(), "0");
    EXPECT_EQ(label->getPosition(), Vec2(120, 40));
    EXPECT_EQ(label->getParent(), nullptr);
    // The anchor is the engine's default for this label.
    EXPECT_EQ(label->getAnchorPoint(), engine::Label::create()->getAnchorPoint());

    engine::Label* exact = KolTools::createLabelNum("num_props.png", Vec2(), Size(13, 16));
    EXPECT_EQ(exact->getItemWidth(), 13);
    EXPECT_EQ(exact->getItemHeight(), 16);

    // What cannot be a cell size is logged and read as 0; the label is still made.
    fixture.clearLogs();
    engine::Label* bad = KolTools::createLabelNum("num_props.png", Vec2(), Size(std::nanf(""), -4.5f));
    ASSERT_NE(bad, nullptr);
    EXPECT_EQ(bad->getItemWidth(), 0);
    EXPECT_EQ(bad->getItemHeight(), 0);
    EXPECT_EQ(bad->getString(), "0");
    EXPECT_TRUE(fixture.logged("bad cell width"));
    EXPECT_TRUE(fixture.logged("bad cell height"));
}

TEST_F(KolToolsTest, HitPointBarGrowsInWidthFromItsMidpointAndStartsEmpty) {
    engine::ProgressTimer* bar = KolTools::createProgressBar("blood.png", Vec2(0, 38), 0);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getType(), engine::ProgressTimer::Type::BAR);
    EXPECT_EQ(bar->getMidpoint(), Vec2(0, 0));
    EXPECT_EQ(bar->getBarChangeRate(), Vec2(1, 0));
    EXPECT_EQ(bar->getPercentage(), 0.0f);
    EXPECT_EQ(bar->getPosition(), Vec2(0, 38));
    EXPECT_EQ(bar->getParent(), nullptr);
    ASSERT_NE(bar->getSprite(), nullptr);
}

}  // namespace
