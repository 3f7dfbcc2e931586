// Single timed actions: exact end values, "by" arithmetic and stacking, zero
// and tiny durations, blinking, instant actions, clone and reverse.
#include <cmath>
#include <functional>
#include <string>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionTest;

namespace {

// One timed action with its start state, its expected length and its end check. The frame count is
// the duration times 60, rounded up: 0.37 s is 22.2 frames, so the action ends on frame 23.
struct EndCase {
    const char* name;
    std::function<void(Node*)> prepare;
    std::function<Action*()> make;
    int frames;  // the frame of the last step
    std::function<void(Node*)> check;
};

// Shared runner for the tables of "to" and "by" actions. Each case gets its own node, so leftover
// state or actions from one case cannot reach the next.
class EndValues : public ActionTest {
protected:
    // Runs the action and checks that it is still running one frame before
    // its end and has landed on its end at the expected frame.
    void runCase(const EndCase& c) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        // The start state has to be in place before the action is run, because the end values of
        // "by" actions are counted from it.
        c.prepare(n);
        n->runAction(c.make());
        // Stopping one frame short separates an action that ends early from one that ends on time;
        // checking only the last frame would accept both.
        frames(c.frames - 1);
        EXPECT_EQ(n->getNumberOfRunningActions(), 1u) << "ended early";
        frames();
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u) << "did not end at its last frame";
        c.check(n);
        frames(3);  // nothing moves afterwards
        // The end check runs twice, so an action that lands and then drifts or is undone in the
        // next three frames fails too.
        c.check(n);
    }
};

// A "to" action has to leave the target value itself on the node, not a sum that comes close to
// it. RotateTo shows the difference: from 350 it turns forward through 360, yet must read 10 at
// the end and not 370.
TEST_F(EndValues, ToActionsLandExactlyOnTheirTargets) {
    const EndCase cases[] = {
        // Start and end values for which start + (end - start) * 1 misses the end in float.
        {"MoveTo", [](Node* n) { n->setPosition(123.4f, 5.3f); },
         [] { return MoveTo::create(0.37f, Vec2(0.3f, 0.1f)); }, 23,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f, 0.1f)); }},
        {"ScaleTo 1", [](Node* n) { n->setScale(0.3f); }, [] { return ScaleTo::create(0.3f, 1.0f); }, 18,
         [](Node* n) {
             // One scale argument has to reach both axes, so each is checked.
             EXPECT_EQ(n->getScaleX(), 1.0f);
             EXPECT_EQ(n->getScaleY(), 1.0f);
         }},
        {"ScaleTo x/y", [](Node* n) { n->setScale(7.77f, 5.3f); }, [] { return ScaleTo::create(0.25f, 0.13f, 0.1f); },
         15,
         [](Node* n) {
             // With two arguments each axis runs to its own target. Both shrink here, from 7.77 to
             // 0.13 and from 5.3 to 0.1, so a mix-up of the axes would show.
             EXPECT_EQ(n->getScaleX(), 0.13f);
             EXPECT_EQ(n->getScaleY(), 0.1f);
         }},
        {"RotateTo", [](Node* n) { n->setRotation(350.0f); }, [] { return RotateTo::create(0.4f, 10.0f); }, 24,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 10.0f); }},
        {"FadeTo", [](Node* n) { n->setOpacity(255); }, [] { return FadeTo::create(0.8f, 36); }, 48,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 36); }},
        {"FadeIn", [](Node* n) { n->setOpacity(0); }, [] { return FadeIn::create(0.2f); }, 12,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 255); }},
        {"FadeOut", [](Node* n) { n->setOpacity(200); }, [] { return FadeOut::create(0.1f); }, 6,
         [](Node* n) { EXPECT_EQ(n->getOpacity(), 0); }},
        {"TintTo", [](Node* n) { n->setColor(Color3B::WHITE); },
         [] { return TintTo::create(0.33f, Color3B(10, 200, 77)); }, 20,
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(10, 200, 77)); }},
        {"JumpTo", [](Node* n) { n->setPosition(0.3f, 0.0f); },
         [] { return JumpTo::create(0.6f, Vec2(200.7f, 100.1f), 50.0f, 3); }, 36,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(200.7f, 100.1f)); }},
        {"BezierTo", [](Node* n) { n->setPosition(1.0f, 2.0f); },
         [] {
             // The last point is where the curve ends and the first two bend it. For BezierTo that
             // end is a position in its own right, whatever the start of (1, 2).
             BezierConfig c{Vec2(10, 80), Vec2(90, 80), Vec2(100.3f, 0.7f)};
             return BezierTo::create(0.45f, c);
         },
         27, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(100.3f, 0.7f)); }},
        {"one third of a second", [](Node* n) { n->setPosition(0, 0); },
         [] { return MoveTo::create(1.0f / 3.0f, Vec2(0.1f, 0.7f)); }, 20,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.1f, 0.7f)); }},
    };
    for (const EndCase& c : cases) runCase(c);
}

// The expected values are one float operation on start and change, compared exactly, so rounding
// errors gathered over the frames must not remain at the end. RotateBy also shows that the angle
// is not wrapped: 30.1 - 90.7 stays near -60.6. TintBy holds each channel within a byte: 0 + 300
// ends at 255, while 200 - 100 gives 100.
TEST_F(EndValues, ByActionsEndAtStartPlusChange) {
    const EndCase cases[] = {
        {"MoveBy", [](Node* n) { n->setPosition(0.3f, 0.7f); }, [] { return MoveBy::create(0.37f, Vec2(0.1f, 0.2f)); },
         23, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(0.3f + 0.1f, 0.7f + 0.2f)); }},
        {"ScaleBy", [](Node* n) { n->setScale(0.8f, 0.3f); }, [] { return ScaleBy::create(0.3f, 1.5f, 3.0f); }, 18,
         [](Node* n) {
             // ScaleBy multiplies where the other "by" actions add: 0.8 * 1.5 is about 1.2, not
             // 2.3.
             EXPECT_EQ(n->getScaleX(), 0.8f * 1.5f);
             EXPECT_EQ(n->getScaleY(), 0.3f * 3.0f);
         }},
        {"RotateBy", [](Node* n) { n->setRotation(30.1f); }, [] { return RotateBy::create(0.5f, -90.7f); }, 30,
         [](Node* n) { EXPECT_EQ(n->getRotation(), 30.1f + -90.7f); }},
        {"TintBy clamps", [](Node* n) { n->setColor(Color3B(200, 100, 0)); },
         [] { return TintBy::create(0.4f, -100, 50, 300); }, 24,
         [](Node* n) { EXPECT_EQ(n->getColor(), Color3B(100, 150, 255)); }},
        {"JumpBy", [](Node* n) { n->setPosition(5.5f, 5.25f); },
         [] { return JumpBy::create(0.5f, Vec2(30.0f, -10.0f), 40.0f, 2); }, 30,
         [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(35.5f, -4.75f)); }},
        {"BezierBy", [](Node* n) { n->setPosition(100.0f, 100.0f); },
         [] {
             // For BezierBy the end point is an offset from the start: (100 + 60.5, 100 - 20.25)
             // is (160.5, 79.75).
             BezierConfig c{Vec2(0, 50), Vec2(50, 50), Vec2(60.5f, -20.25f)};
             return BezierBy::create(0.3f, c);
         },
         18, [](Node* n) { EXPECT_EQ(n->getPosition(), Vec2(160.5f, 79.75f)); }},
    };
    for (const EndCase& c : cases) runCase(c);
}

TEST_F(ActionTest, RotateToTurnsTheShortWayRound) {
    // The halfway angle is what reveals the direction of the turn, since both ways round finish at
    // the same target.
    struct Turn {
        float from, to, halfway;
    };
    // The difference is brought to at most half a turn either way before it is halved. From 0 to
    // 270 that is -90, so halfway is -45; from -170 to 170 it is -20, so halfway is -180.
    const Turn turns[] = {{350.0f, 10.0f, 360.0f},
                          {10.0f, 350.0f, 0.0f},
                          {0.0f, 270.0f, -45.0f},
                          {720.0f, 90.0f, 765.0f},
                          {-170.0f, 170.0f, -180.0f}};
    for (const Turn& turn : turns) {
        SCOPED_TRACE(std::to_string(turn.from) + " -> " + std::to_string(turn.to));
        node->setRotation(turn.from);
        node->runAction(RotateTo::create(1.0f, turn.to));
        frames(30);
        EXPECT_NEAR(node->getRotation(), turn.halfway, 1e-3);
        frames(30);
        // The target is written as given, even when the turn ran past it in numbers: 720 turning
        // by +90 would be 810, but the node must read 90.
        EXPECT_EQ(node->getRotation(), turn.to);
    }
}

TEST_F(ActionTest, MovesByAddUpWithOtherMovesAndDrags) {
    // Two moves at once, as when a second screen shake starts during the first.
    node->setPosition(10.0f, 10.0f);
    // Each move may add only its own change since its last step. A move that wrote start plus
    // progress would wipe out the other move, and the drag below as well.
    node->runAction(MoveBy::create(0.5f, Vec2(100.0f, 0.0f)));
    node->runAction(MoveBy::create(0.25f, Vec2(0.0f, 40.0f)));
    frames(15);
    // Someone else moves the node half way through (a drag).
    node->setPosition(node->getPositionX() + 1000.0f, node->getPositionY());
    // At frame 15 the node was at (60, 50) and the drag made it (1060, 50). The first move still
    // has 50 to go, which gives 1110; the second is already finished.
    frames(15);
    EXPECT_NEAR(node->getPositionX(), 1110.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, OverlappingShakesEndWhereTheyStarted) {
    // Three rounds of up, right, down and left, so the changes cancel out. Each move lasts 0.015
    // s, less than a frame of about 0.0167 s, so a single step may have to finish one move and
    // spend the rest of its time in the next.
    auto shake = [](float a) {
        Vector<FiniteTimeAction*> moves;
        for (int i = 0; i < 3; ++i) {
            moves.pushBack(MoveBy::create(0.015f, Vec2(0, a)));
            moves.pushBack(MoveBy::create(0.015f, Vec2(a, 0)));
            moves.pushBack(MoveBy::create(0.015f, Vec2(0, -a)));
            moves.pushBack(MoveBy::create(0.015f, Vec2(-a, 0)));
        }
        return Sequence::create(moves);
    };
    node->setPosition(240.0f, 400.0f);
    node->runAction(shake(10.0f));
    frames(4);
    // The second shake starts while the node is off its resting place. Were either shake to return
    // to the position it started from, the node would end away from (240, 400).
    node->runAction(shake(6.0f));
    // Twelve moves of 0.015 s are 10.8 frames, rounded up to 11. The first shake has only 7 of its
    // own left, so the second decides when the node is idle.
    EXPECT_EQ(framesUntilIdle(node), 11);  // 0.18 s from frame 5
    EXPECT_NEAR(node->getPositionX(), 240.0f, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 400.0f, 1e-3);
}

// A duration of zero invites a division by zero, and one below a frame is over before a second
// step. Both, and a negative duration too, have to reach the end state in one step and then leave
// the node.
TEST_F(ActionTest, ZeroAndTinyDurationsEndAtTheFirstStep) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        // Returns true outright for actions that leave nothing to see; for those the count of
        // running actions is the real check.
        std::function<bool(Node*)> landed;
    };
    const Case cases[] = {
        {"MoveTo 0", [] { return MoveTo::create(0.0f, Vec2(5, 6)); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
        {"MoveTo 0.001", [] { return MoveTo::create(0.001f, Vec2(5, 6)); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
        {"MoveBy 0", [] { return MoveBy::create(0.0f, Vec2(5, 6)); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
        {"ScaleTo 0", [] { return ScaleTo::create(0.0f, 3.0f); }, [](Node* n) { return n->getScaleY() == 3.0f; }},
        {"FadeOut 0.001", [] { return FadeOut::create(0.001f); }, [](Node* n) { return n->getOpacity() == 0; }},
        {"RotateBy 0", [] { return RotateBy::create(0.0f, 45.0f); }, [](Node* n) { return n->getRotation() == 45.0f; }},
        {"JumpTo 0", [] { return JumpTo::create(0.0f, Vec2(5, 6), 30.0f, 2); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
        {"Blink 0", [] { return Blink::create(0.0f, 3); }, [](Node* n) { return n->isVisible(); }},
        {"DelayTime 0", [] { return DelayTime::create(0.0f); }, [](Node*) { return true; }},
        {"Sequence of nothing", [] { return Sequence::create(nullptr); }, [](Node*) { return true; }},
        {"Spawn of zero-length moves",
         [] { return Spawn::create(MoveTo::create(0.0f, Vec2(5, 6)), ScaleTo::create(0.0f, 3.0f)); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6) && n->getScaleX() == 3.0f; }},
        {"negative duration", [] { return MoveTo::create(-1.0f, Vec2(5, 6)); },
         [](Node* n) { return n->getPosition() == Vec2(5, 6); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(c.make());
        // Running an action only registers it. Even with no duration, the change waits for the
        // next frame.
        EXPECT_EQ(n->getPosition(), Vec2::ZERO) << "moved before its first step";
        frames();
        EXPECT_TRUE(c.landed(n));
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

// Appearances are counted as changes from hidden to visible, which gives the same count of 5
// whether the node started visible or hidden.
TEST_F(ActionTest, BlinkTogglesAndRestoresVisibility) {
    for (bool visibleBefore : {true, false}) {
        SCOPED_TRACE(visibleBefore ? "visible" : "hidden");
        node->setVisible(visibleBefore);
        // Five blinks in 60 frames take 12 frames each, long enough for both states to be seen
        // when sampling once a frame.
        node->runAction(Blink::create(1.0f, 5));
        int shown = 0;
        bool last = visibleBefore;
        // Frame 60 is left out because it puts back the visibility from before the blink, which is
        // not a blink of its own.
        for (int i = 0; i < 59; ++i) {
            frames();
            if (node->isVisible() && !last) ++shown;
            last = node->isVisible();
        }
        EXPECT_EQ(shown, 5);
        frames();
        EXPECT_EQ(node->isVisible(), visibleBefore);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, InstantActionsActAtTheFirstStep) {
    // The acted check is asked three times: before the action is run, right after, and after one
    // frame. Show needs a hidden node to make a difference; the other cases start from a new node.
    struct Case {
        const char* name;
        std::function<void(Node*)> prepare;
        std::function<Action*()> make;
        std::function<bool(Node*)> acted;
    };
    const Case cases[] = {
        {"Show", [](Node* n) { n->setVisible(false); }, [] { return Show::create(); },
         [](Node* n) { return n->isVisible(); }},
        {"Hide", [](Node*) {}, [] { return Hide::create(); }, [](Node* n) { return !n->isVisible(); }},
        {"ToggleVisibility", [](Node*) {}, [] { return ToggleVisibility::create(); },
         [](Node* n) { return !n->isVisible(); }},
        {"Place", [](Node*) {}, [] { return Place::create(Vec2(7.5f, -3.0f)); },
         [](Node* n) { return n->getPosition() == Vec2(7.5f, -3.0f); }},
        {"Show reversed", [](Node*) {}, [] { return Show::create()->reverse(); },
         [](Node* n) { return !n->isVisible(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        scene->addChild(n);
        c.prepare(n);
        bool before = c.acted(n);
        n->runAction(c.make());
        // Comparing with the earlier answer proves that runAction itself did not act, so the
        // change seen below belongs to the frame.
        EXPECT_EQ(c.acted(n), before);
        frames();
        EXPECT_TRUE(c.acted(n));
    }
}

TEST_F(ActionTest, RemoveSelfStopsTheNodesActionsOnlyWithCleanup) {
    for (bool cleanup : {true, false}) {
        SCOPED_TRACE(cleanup ? "with cleanup" : "without cleanup");
        Node* n = Node::create();
        scene->addChild(n);
        // Removal drops the parent's reference, so the test holds its own to be able to ask the
        // node for its parent and actions afterwards.
        n->retain();
        n->runAction(MoveBy::create(10.0f, Vec2(100, 0)));
        // The delay of 0.1 s ends on frame 6, and the removal happens in that same frame because
        // it takes no time.
        n->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(cleanup)));
        frames(6);
        EXPECT_EQ(n->getParent(), nullptr);
        // The sequence has ended either way. Without cleanup the ten-second move is still
        // registered on the detached node, hence 1.
        EXPECT_EQ(n->getNumberOfRunningActions(), cleanup ? 0u : 1u);
        n->release();
        // One more frame after the last reference is given up steps the engine through the state
        // that each case leaves behind.
        frames();
    }
}

TEST_F(ActionTest, CallFuncNPassesTheTarget) {
    Node* seen = nullptr;
    // The lambda refers to a local variable, so the frame that calls it has to run before this
    // test returns.
    node->runAction(CallFuncN::create([&seen](Node* n) { seen = n; }));
    frames();
    EXPECT_EQ(seen, node);
}

TEST_F(ActionTest, ClonesRunApartFromTheirOriginal) {
    Node* other = Node::create();
    scene->addChild(other);
    node->setPosition(0, 0);
    other->setPosition(100, 0);
    auto* move = MoveBy::create(0.5f, Vec2(10, 10));
    auto* seq = Sequence::create(move, ScaleTo::create(0.5f, 2.0f));
    node->runAction(seq);
    // The clone is taken after the original was started and runs on a node 100 to the right. If
    // the two shared a start position or progress, one of the nodes would end in the wrong place.
    other->runAction(seq->clone());
    // Only the first node is waited for; the other started in the same frame with the same length,
    // so it is done as well.
    EXPECT_EQ(framesUntilIdle(node), 60);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
    EXPECT_EQ(other->getPosition(), Vec2(110, 10));
    EXPECT_EQ(other->getScaleX(), 2.0f);
}

// The forward part takes 0.6 s, or 36 frames, and the way back as many, which makes 72. It leads
// to (43, 33), scale 1 and opacity 0, and the reverse must undo all of it. A MoveTo knows its end
// but not its origin, so a sequence holding one has no reverse.
TEST_F(ActionTest, ReversedActionsGoBack) {
    node->setPosition(20, 30);
    node->setScale(2.0f);
    node->setOpacity(255);
    auto* forward = Sequence::create(MoveBy::create(0.2f, Vec2(15, -5)), ScaleBy::create(0.1f, 0.5f),
                                     JumpBy::create(0.2f, Vec2(8, 8), 20.0f, 1), FadeOut::create(0.1f));
    // The reverse is requested before the forward part has run, so it can rest only on the changes
    // given at creation, not on values read from the node.
    node->runAction(Sequence::create(forward, forward->reverse()));
    EXPECT_EQ(framesUntilIdle(node), 72);
    // Going there and back in float need not cancel to the last bit, hence the small tolerance.
    EXPECT_NEAR(node->getPositionX(), 20.0f, 1e-4);
    EXPECT_NEAR(node->getPositionY(), 30.0f, 1e-4);
    EXPECT_FLOAT_EQ(node->getScale(), 2.0f);
    EXPECT_EQ(node->getOpacity(), 255);
    // Actions with no reverse say so instead of running something wrong.
    EXPECT_EQ(Sequence::create(MoveTo::create(1.0f, Vec2(1, 1)), nullptr)->reverse(), nullptr);
}

TEST_F(ActionTest, BadArgumentsAreLoggedAndSafe) {
    // Wrappers have nothing to run without an inner action, so they give back null and the caller
    // must check before running the result.
    EXPECT_EQ(Repeat::create(nullptr, 3), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(EaseSineIn::create(nullptr), nullptr);
    EXPECT_EQ(Speed::create(nullptr, 2.0f), nullptr);
    // A negative jump count is treated differently from a missing inner action: the action is
    // still created and still covers its distance of 10 in 6 frames.
    Action* jump = JumpBy::create(0.1f, Vec2(10, 0), 5.0f, -2);
    ASSERT_NE(jump, nullptr);
    node->runAction(jump);
    // A negative blink count must not leave the node hidden when the time is up.
    node->runAction(Blink::create(0.1f, -1));
    frames(6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 0));
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(fixture.logged("Repeat"));
    EXPECT_TRUE(fixture.logged("JumpBy"));
}

}  // namespace
