// Actions made of actions: sequences and their call-backs, spawns, repeats,
// speed, and call-backs that stop, remove or restart their own node.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "ActionTestSupport.h"

using namespace engine;
using actiontest::ActionTest;
using actiontest::CallLog;
using actiontest::TrackedNode;
using Lines = std::vector<std::string>;

namespace {

// Runs composite actions on nodes of a live scene and checks in which frame each part happens. A
// frame lasts 1/60 s and the first one already counts in full, so a part that ends after 0.5 s
// ends in frame 30. CallLog writes "name@frame" counted from its own creation, so it has to be
// made before any frames are stepped. The later tests let call-backs stop, remove or restart the
// node that runs them, and check what still runs and what has been destroyed.
TEST_F(ActionTest, SequenceCallbacksRunOnceInOrderAtTheirTimes) {
    CallLog log;
    // A start value the move never passes through, so the check below fails if the call-back does
    // not run.
    float xSeenInTheMiddle = -1.0f;
    node->runAction(Sequence::create(log.call("start"), MoveTo::create(0.5f, Vec2(30.1f, 0)),
                                     CallFuncN::create([&](Node* n) { xSeenInTheMiddle = n->getPositionX(); }),
                                     log.call("middle"), DelayTime::create(0.5f), log.call("end"), nullptr));
    EXPECT_EQ(framesUntilIdle(node), 60);
    EXPECT_EQ(log.lines, (Lines{"start@1", "middle@30", "end@60"}));
    // The move before the call-back has landed when it runs.
    EXPECT_EQ(xSeenInTheMiddle, 30.1f);
    // Half a second more shows that no call-back runs again once the sequence has ended.
    frames(30);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(ActionTest, SequenceOfNoLengthRunsEveryCallbackInTheFirstFrame) {
    CallLog log;
    // The zero delay in the middle must not cost a frame, or "c" would come later than frame 1.
    node->runAction(Sequence::create(log.call("a"), log.call("b"), DelayTime::create(0.0f), log.call("c")));
    frames(5);
    EXPECT_EQ(log.lines, (Lines{"a@1", "b@1", "c@1"}));
}

TEST_F(ActionTest, NestedSequencesAndSpawnsReachTheirCallbacksOnTime) {
    CallLog log;
    // The inner sequence lasts 0.1 s, or 6 frames, and "b" runs in the frame it ends. The spawn
    // lasts as long as its 0.2 s delay, 12 frames more, which puts "c" in frame 18.
    node->runAction(Sequence::create(Sequence::create(log.call("a"), DelayTime::create(0.1f)),
                                     Spawn::create(log.call("b"), DelayTime::create(0.2f)), log.call("c")));
    frames(30);
    EXPECT_EQ(log.lines, (Lines{"a@1", "b@6", "c@18"}));
}

TEST_F(ActionTest, SequenceFactoriesAgree) {
    FiniteTimeAction* a = DelayTime::create(0.1f);
    FiniteTimeAction* b = MoveBy::create(0.2f, Vec2(1, 1));
    Vector<FiniteTimeAction*> list;
    list.pushBack(a);
    list.pushBack(b);
    // NULL may be a plain integer constant where nullptr has a type of its own, so both endings
    // are tried. The actions are only inspected here and never run.
    const Sequence* forms[] = {Sequence::create(a, b, nullptr), Sequence::create(a, b, NULL),
                               Sequence::create(a, b),          Sequence::create(list),
                               Sequence::create({a, b}),        Sequence::createWithTwoActions(a, b)};
    for (const Sequence* s : forms) {
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getActions().size(), 2u);
        // Compared with a tolerance because 0.1f + 0.2f is subject to rounding.
        EXPECT_FLOAT_EQ(s->getDuration(), 0.3f);
    }
    // The list ends at the first null.
    EXPECT_EQ(Sequence::create(a, nullptr, b)->getActions().size(), 1u);
    // Members of a spawn run side by side, so the longer 0.2 s counts and not the sum of 0.3 s.
    EXPECT_EQ(Spawn::create(a, b, nullptr)->getDuration(), 0.2f);
}

TEST_F(ActionTest, SpawnEndsWithItsLongestMemberAndLeavesEndedOnesAlone) {
    CallLog log;
    node->runAction(Sequence::create(
        Spawn::create(MoveTo::create(0.25f, Vec2(50.3f, 0)), ScaleTo::create(0.5f, 2.0f), log.call("spawned")),
        log.call("after")));
    // The move takes 0.25 s and has just ended, while the 0.5 s scale is halfway.
    frames(15);
    EXPECT_EQ(node->getPositionX(), 50.3f);
    node->setPositionX(7.0f);  // the ended move must not pull it back
    // This makes 29 frames, one short of the end of the scale, so the sequence must still be
    // running. Frame 30 then ends the spawn and runs "after" in the same step.
    frames(14);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames();
    EXPECT_EQ(node->getPositionX(), 7.0f);
    EXPECT_EQ(node->getScaleX(), 2.0f);
    EXPECT_EQ(log.lines, (Lines{"spawned@1", "after@30"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, RepeatRunsItsActionExactlyNTimes) {
    struct Case {
        const char* name;
        std::function<Action*(CallLog&)> make;
        int frames;
        Lines expected;
    };
    // Each case runs for more frames than it needs, so a surplus call would show up in the log.
    // For the cycles shorter than a frame, 1/60 s holds three cycles of 0.005 s and leaves about
    // 0.0017 s over. After two frames 6 cycles are done, and the third frame reaches 0.05 s, which
    // makes all 10; hence 3, 3 and 4 calls.
    const Case cases[] = {
        {"instant call three times",
         [](CallLog& l) { return Repeat::create(l.call("x"), 3); },
         5,
         {"x@1", "x@1", "x@1"}},
        {"call at the end of each cycle",
         [](CallLog& l) { return Repeat::create(Sequence::create(DelayTime::create(0.1f), l.call("x")), 5); },
         40,
         {"x@6", "x@12", "x@18", "x@24", "x@30"}},
        {"call at the start of each cycle",
         [](CallLog& l) { return Repeat::create(Sequence::create(l.call("x"), DelayTime::create(0.1f)), 4); },
         40,
         {"x@1", "x@6", "x@12", "x@18"}},
        {"cycles shorter than a frame",
         [](CallLog& l) { return Repeat::create(Sequence::create(DelayTime::create(0.005f), l.call("x")), 10); },
         10,
         {"x@1", "x@1", "x@1", "x@2", "x@2", "x@2", "x@3", "x@3", "x@3", "x@3"}},
        {"zero times", [](CallLog& l) { return Repeat::create(l.call("x"), 0); }, 5, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CallLog log;
        // A fresh node for each case keeps the count of running actions free of earlier cases.
        Node* n = Node::create();
        scene->addChild(n);
        n->runAction(c.make(log));
        frames(c.frames);
        EXPECT_EQ(log.lines, c.expected);
        EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    }
}

TEST_F(ActionTest, RepeatedMovesByAddUpExactly) {
    node->runAction(Repeat::create(MoveBy::create(0.25f, Vec2(10, -2.5f)), 4));
    // Four moves of 0.25 s make 1 s, so no frame may be lost between cycles. The offsets add up to
    // 4 x 10 = 40 and 4 x -2.5 = -10.
    EXPECT_EQ(framesUntilIdle(node), 60);
    EXPECT_EQ(node->getPosition(), Vec2(40, -10));
}

TEST_F(ActionTest, RepeatForeverCarriesTheRestOfACycleIntoTheNext) {
    // A 0.025 s cycle is a frame and a half: without the carry it would take
    // two frames and run 30 times a second instead of 40.
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.025f), CallFunc::create([&calls] { ++calls; }))));
    Node* mover = Node::create();
    scene->addChild(mover);
    mover->runAction(RepeatForever::create(MoveBy::create(0.025f, Vec2(1, 0))));
    frames(60);
    // The 40th cycle ends right on frame 60 (40 x 0.025 s = 1 s), so a rounding error that pushed
    // it into the next frame would give 39.
    EXPECT_EQ(calls, 40);
    EXPECT_NEAR(mover->getPositionX(), 40.0f, 1e-3);
    // Now 600 frames, or 10 s, have passed. An error that builds up from cycle to cycle would show
    // here even if the first second looked right.
    frames(540);
    EXPECT_EQ(calls, 400);
    EXPECT_NEAR(mover->getPositionX(), 400.0f, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverStartsEachCycleInTheFrameTheLastOneEnded) {
    CallLog log;
    node->runAction(RepeatForever::create(Sequence::create(log.call("x"), DelayTime::create(0.5f))));
    Node* other = Node::create();
    scene->addChild(other);
    int calls = 0;
    // A cycle of no length runs once a frame rather than for ever.
    other->runAction(RepeatForever::create(Sequence::create(CallFunc::create([&calls] { ++calls; }))));
    frames(90);
    // Each 0.5 s cycle ends on a multiple of 30 frames, and the next "x" belongs to that same
    // frame, not to the one after.
    EXPECT_EQ(log.lines, (Lines{"x@1", "x@30", "x@60", "x@90"}));
    EXPECT_EQ(calls, 90);
}

TEST_F(ActionTest, SpeedScalesTheTimeOfItsAction) {
    node->runAction(Speed::create(MoveTo::create(1.0f, Vec2(60, 0)), 2.0f));
    EXPECT_EQ(framesUntilIdle(node), 30);
    EXPECT_EQ(node->getPosition(), Vec2(60, 0));

    CallLog log;
    node->runAction(Speed::create(Sequence::create(DelayTime::create(1.0f), log.call("slow")), 0.5f));
    // At half speed the 1 s delay takes 2 s, or 120 frames; the other 10 are a margin.
    frames(130);
    EXPECT_EQ(log.lines, (Lines{"slow@120"}));

    // The node still stands at (60, 0) from the first move, so this one has a way to go. The speed
    // is changed while the action is halfway, after 30 of its 60 frames.
    auto* speed = Speed::create(MoveTo::create(1.0f, Vec2(0, 0)), 1.0f);
    node->runAction(speed);
    frames(30);
    speed->setSpeed(3.0f);  // the remaining half second takes 10 frames
    EXPECT_EQ(framesUntilIdle(node), 10);
    EXPECT_EQ(node->getPosition(), Vec2(0, 0));
}

TEST_F(ActionTest, CallbackMayRemoveItsOwnNodeInsideASequence) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> remover;
        bool freed;  // with cleanup nothing holds the node any more
    };
    const Case cases[] = {
        {"call-back", [] { return CallFuncN::create([](Node* n) { n->removeFromParent(); }); }, true},
        {"RemoveSelf", [] { return RemoveSelf::create(); }, true},
        {"call-back without cleanup", [] { return CallFuncN::create([](Node* n) { n->removeFromParent(false); }); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool destroyed = false;
        auto* n = TrackedNode::create();
        n->destroyed = &destroyed;
        scene->addChild(n);
        // The remover runs in frame 6 with a call-back and a move still to come, so the sequence
        // has to cope with losing its node midway.
        n->runAction(Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), c.remover(), CallFunc::create([] {}),
                                      MoveBy::create(0.1f, Vec2(5, 0)), nullptr));
        // A second action, due to last 27 frames, is still running at the removal, so the node is
        // taken away from more than the action that removes it.
        n->runAction(Repeat::create(Sequence::create(DelayTime::create(0.05f), CallFuncN::create([](Node*) {})), 9));
        frames(20);
        EXPECT_EQ(destroyed, c.freed);
        // A destroyed node must not be touched, so the checks below are for the case that keeps
        // it.
        if (destroyed) continue;
        // Without cleanup the node keeps its (now paused) actions, which hold it.
        EXPECT_EQ(n->getParent(), nullptr);
        EXPECT_GT(n->getNumberOfRunningActions(), 0u);
        // The flag is a local of this loop pass and the node outlives it; its destructor would
        // otherwise write through a dangling pointer.
        n->destroyed = nullptr;
    }
}

TEST_F(ActionTest, CallbackMayRemoveItsNodesParent) {
    bool parentGone = false, childGone = false;
    auto* parent = TrackedNode::create();
    parent->destroyed = &parentGone;
    auto* child = TrackedNode::create();
    child->destroyed = &childGone;
    scene->addChild(parent);
    parent->addChild(child);
    // Gives the parent an action of its own that is still running when the child's call-back
    // removes it in frame 6.
    parent->runAction(MoveBy::create(1.0f, Vec2(1, 1)));
    child->runAction(
        Sequence::create(DelayTime::create(0.1f), CallFunc::create([parent] { parent->removeFromParent(); }),
                         DelayTime::create(0.1f), CallFunc::create([] { FAIL() << "ran after removal"; })));
    // The failing call-back would be due in frame 12, well within these 20 frames.
    frames(20);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
}

TEST_F(ActionTest, CallbackThatStopsItsSequenceEndsIt) {
    CallLog log;
    node->runAction(Sequence::create(log.call("a"), CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                     DelayTime::create(0.1f), log.call("late")));
    // The tag is set on the outer sequence, so the call-back stops the very action that contains
    // it. That happens in frame 6; "late tagged" would follow in frame 12.
    auto* tagged = Sequence::create(DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->stopActionByTag(7); }),
                                    DelayTime::create(0.1f), log.call("late tagged"));
    tagged->setTag(7);
    Node* other = Node::create();
    scene->addChild(other);
    other->runAction(tagged);
    frames(30);
    EXPECT_EQ(log.lines, (Lines{"a@1"}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CallbackMayRunNewActionsOnItsNode) {
    node->runAction(Sequence::create(
        DelayTime::create(0.1f), CallFuncN::create([](Node* n) { n->runAction(MoveBy::create(0.1f, Vec2(10, 0))); }),
        MoveBy::create(0.1f, Vec2(0, 10))));
    frames(6);
    EXPECT_EQ(node->getPositionX(), 0.0f) << "an action started in a frame first steps in the next";
    // The new move and the rest of the sequence both run in frames 7 to 12. Each has to add its
    // own offset to the position, or one would wipe out the other and (10, 10) would not be
    // reached.
    EXPECT_EQ(framesUntilIdle(node), 6);
    EXPECT_EQ(node->getPosition(), Vec2(10, 10));
}

TEST_F(ActionTest, CallbackMayRestartItsNodesActions) {
    int rounds = 0;
    // Declared before it is assigned so that the lambda can call itself through the reference.
    // Both locals are captured by reference and have to outlive the frames stepped below.
    std::function<Action*()> round;
    round = [&]() -> Action* {
        return Sequence::create(DelayTime::create(0.1f), CallFuncN::create([&](Node* n) {
                                    // The call-backs come in frames 6, 12 and 18. The first two
                                    // stop the running sequence from inside and start a new one;
                                    // the third lets it end, so the node is idle well before frame
                                    // 40.
                                    if (++rounds < 3) {
                                        n->stopAllActions();
                                        n->runAction(round());
                                    }
                                }));
    };
    node->runAction(round());
    frames(40);
    EXPECT_EQ(rounds, 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

}  // namespace
