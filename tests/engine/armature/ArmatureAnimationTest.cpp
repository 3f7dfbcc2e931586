// Movement timing, completion and loop events, frame events at other speeds,
// pausing with the node, and handlers that replace themselves or remove
// their armature.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Fixture.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"

using namespace engine;

namespace {

// One movement event as it arrived, stamped with the director's frame so tests can check when it
// came as well as how often.
struct MovementRecord {
    long frame;
    MovementEventType type;
    std::string name;
};

// One frame event as it arrived. The origin is the frame the event was placed on, and current is
// the frame the animation had reached when reporting it; they differ when a fast animation steps
// over the origin. The bone is a bare pointer, so it may be compared only while its armature
// lives.
struct FrameRecord {
    long frame;
    Bone* bone;
    std::string event;
    int origin;
    int current;
};

// A 60 fps armature with the movements given.
ArmatureDataPtr makeData(const std::vector<MovementData>& movements) {
    auto data = std::make_shared<ArmatureData>();
    data->name = "test_armature";
    // This bone exists even for movements without events. Others, such as "Layer2", are named only
    // by an event and still have to be found on the armature.
    data->ensureBone("Layer1");
    data->movements = movements;
    // Called last, once the bones and movements are filled in.
    data->finish();
    return data;
}

// Builds a movement whose length is in frames. They count from 0, so a movement of 30 frames ends
// on frame 29, and an event meant for its end belongs there.
MovementData movement(const std::string& name, int frames, bool loop, std::vector<FrameEventData> events = {}) {
    MovementData m;
    m.name = name;
    m.duration = frames;
    m.loop = loop;
    m.events = std::move(events);
    return m;
}

// Runs armatures in a real scene and collects what they report. A test adds an armature, plays a
// movement, steps whole frames and then reads the two record lists, which gather events from all
// armatures added until they are cleared.
class ArmatureAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager's state is static and would outlive a test, so it is reset before and after
        // each one.
        ArmatureDataManager::reset();
        scene = fixture.runScene();
    }
    void TearDown() override { ArmatureDataManager::reset(); }

    // Adds an armature to the running scene and records its events.
    Armature* add(ArmatureDataPtr data) {
        Armature* armature = Armature::createWithData(std::move(data));
        scene->addChild(armature);
        // Listening starts before the caller can play anything, so the START event is recorded
        // too.
        listen(armature);
        return armature;
    }
    // An animation holds one handler of each kind. A test that sets its own replaces the recorder
    // for that kind, while the other kind goes on being recorded.
    void listen(Armature* armature) {
        armature->getAnimation()->setMovementEventCallFunc(
            [this](Armature*, MovementEventType type, const std::string& name) {
                movements.push_back({Director::currentFrame(), type, name});
            });
        armature->getAnimation()->setFrameEventCallFunc(
            [this](Bone* bone, const std::string& event, int origin, int current) {
                frames.push_back({Director::currentFrame(), bone, event, origin, current});
            });
    }
    int count(MovementEventType type) const {
        int n = 0;
        for (const auto& m : movements) n += m.type == type;
        return n;
    }
    // Gives absolute director frames in order of arrival; tests compare them with the frame noted
    // around the call to play.
    std::vector<long> framesOf(MovementEventType type) const {
        std::vector<long> result;
        for (const auto& m : movements)
            if (m.type == type) result.push_back(m.frame);
        return result;
    }

    engine::test::Fixture fixture;
    Scene* scene = nullptr;
    std::vector<MovementRecord> movements;
    std::vector<FrameRecord> frames;
};

TEST_F(ArmatureAnimationTest, OnceCompletesExactlyOnceAndLoopNeverCompletes) {
    // The loop argument overrides the movement's own flag only when given.
    struct Case {
        // A loop argument of -1 keeps the movement's own flag, 0 forces a single run and 1 forces
        // looping. The two counts exclude each other: a run reports either one COMPLETE or a
        // LOOP_COMPLETE per lap.
        const char* movementName;
        int loopArgument;
        int completes;
        int loopCompletes;
    };
    const Case cases[] = {
        {"once", -1, 1, 0},   // own flag: once
        {"loop", -1, 0, 10},  // own flag: loop, 300 frames / 30
        {"loop", 0, 1, 0},    // forced once
        {"once", 1, 0, 10},   // forced loop
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.movementName) + " loop=" + std::to_string(c.loopArgument));
        movements.clear();
        Armature* armature = add(makeData({movement("once", 30, false), movement("loop", 30, true)}));
        long start = Director::currentFrame();
        armature->getAnimation()->play(c.movementName, -1, c.loopArgument);
        fixture.step(300);
        // START belongs to the call to play, not to a lap, so ten loops still give one.
        EXPECT_EQ(count(MovementEventType::START), 1);
        EXPECT_EQ(count(MovementEventType::COMPLETE), c.completes);
        EXPECT_EQ(count(MovementEventType::LOOP_COMPLETE), c.loopCompletes);
        for (const auto& m : movements) EXPECT_EQ(m.name, c.movementName);
        if (c.completes) {
            // 30 frames: frame 0 on the first step, frame 29 (the end) on the 30th.
            EXPECT_EQ(framesOf(MovementEventType::COMPLETE).front(), start + 30);
            EXPECT_TRUE(armature->getAnimation()->isComplete());
            EXPECT_FALSE(armature->getAnimation()->isPlaying());
            // A finished movement stays on its last frame and keeps its name, rather than falling
            // back to nothing.
            EXPECT_EQ(armature->getAnimation()->getCurrentFrameIndex(), 29);
            EXPECT_EQ(armature->getAnimation()->getCurrentMovementID(), c.movementName);
        } else {
            auto loops = framesOf(MovementEventType::LOOP_COMPLETE);
            // Laps end at start + 30, + 60 and so on up to + 300. An error of even one frame per
            // lap would add up and fail here.
            for (size_t i = 0; i < loops.size(); ++i) EXPECT_EQ(loops[i], start + 30 * static_cast<long>(i + 1));
            EXPECT_TRUE(armature->getAnimation()->isPlaying());
            EXPECT_FALSE(armature->getAnimation()->isComplete());
        }
        // A looping armature left in the scene would keep adding LOOP_COMPLETE events to the
        // counts of the next case.
        armature->removeFromParent();
    }
}

TEST_F(ArmatureAnimationTest, ByIndexAndByNameUseTheMovementsOwnSettings) {
    Armature* armature = add(makeData({movement("idle", 40, true), movement("hit", 10, false)}));
    ArmatureAnimation* animation = armature->getAnimation();
    EXPECT_EQ(animation->getMovementCount(), 2);
    // Before the first play there is no current movement, which reads as an empty name.
    EXPECT_EQ(animation->getCurrentMovementID(), "");

    animation->playWithIndex(1);
    fixture.step(10);
    EXPECT_EQ(count(MovementEventType::COMPLETE), 1);
    EXPECT_EQ(animation->getCurrentMovementID(), "hit");

    animation->play("idle");
    fixture.step(200);
    // The counts run over the whole test, so this is still the one completion of "hit". The 200
    // steps of "idle" add 200 / 40 = 5 loops.
    EXPECT_EQ(count(MovementEventType::COMPLETE), 1);
    EXPECT_EQ(count(MovementEventType::LOOP_COMPLETE), 5);
    EXPECT_EQ(animation->getCurrentMovementID(), "idle");

    // Unknown movements change nothing and say so once.
    fixture.clearLogs();
    animation->playWithIndex(7);
    animation->playWithIndex(7);
    animation->play("nope");
    EXPECT_EQ(animation->getCurrentMovementID(), "idle");
    EXPECT_TRUE(animation->isPlaying());
    // Three bad calls give two messages, because the repeated index 7 is reported once and the
    // unknown name once.
    EXPECT_EQ(fixture.logs().size(), 2u);
    // Only movements that were really started enter the history.
    EXPECT_EQ(animation->getPlayHistory(), (std::vector<std::string>{"hit", "idle"}));
}

TEST_F(ArmatureAnimationTest, FrameEventsAtDoubleSpeedReportOriginAndReachedFrame) {
    auto data = makeData(
        {movement("walk", 60, true,
                  {{0, "Layer1", "step"}, {7, "Layer2", "odd"}, {30, "Layer1", "half"}, {59, "Layer1", "last"}})});
    Armature* armature = add(data);
    // No setup call names this bone; it comes from the event placed on it.
    Bone* layer2 = armature->getBone("Layer2");
    ASSERT_NE(layer2, nullptr);
    EXPECT_EQ(armature->getBone("NoSuchBone"), nullptr);

    armature->getAnimation()->setSpeedScale(2.0f);
    armature->getAnimation()->play("walk");
    long start = Director::currentFrame();
    // At speed 2 a lap of 60 frames takes 30 steps. The first lap runs from step 1 to step 31 and
    // the second from there to step 61, so two lap ends are covered.
    fixture.step(61);

    // Shown frames 0, 2, 4, ...: the odd frame 7 is reached at 8, the last
    // frame when the step passes 59, then the next loop starts in that step.
    struct Expected {
        // Step k shows frame 2 * (k - 1). Frame 7 is therefore reported at step 5, where 8 is
        // shown. Step 31 would show 60, which is past the end, so the last event reports 59 and
        // frame 0 of the next lap follows in the same step.
        long step;
        const char* event;
        int origin;
        int current;
    };
    const Expected expected[] = {
        {1, "step", 0, 0}, {5, "odd", 7, 8},     {16, "half", 30, 30}, {31, "last", 59, 59}, {31, "step", 0, 0},
        {35, "odd", 7, 8}, {46, "half", 30, 30}, {61, "last", 59, 59}, {61, "step", 0, 0},
    };
    // Stops the test on a wrong count, since the loop below indexes the expected table by the
    // number of recorded events.
    ASSERT_EQ(frames.size(), std::size(expected));
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(frames[i].frame - start, expected[i].step);
        EXPECT_EQ(frames[i].event, expected[i].event);
        EXPECT_EQ(frames[i].origin, expected[i].origin);
        EXPECT_EQ(frames[i].current, expected[i].current);
        // The event has to arrive with the bone it was placed on, not simply with the first one.
        EXPECT_EQ(frames[i].bone, armature->getBone(frames[i].event == std::string("odd") ? "Layer2" : "Layer1"));
    }
    EXPECT_EQ(framesOf(MovementEventType::LOOP_COMPLETE), (std::vector<long>{start + 31, start + 61}));
}

TEST_F(ArmatureAnimationTest, TimeScaleSlowsTheAnimationLikeItsOwnSpeed) {
    // Speed 2 under the director's time scale 0.5 plays like speed 1.
    auto data = makeData({movement("walk", 20, false, {{7, "Layer1", "odd"}, {13, "Layer1", "odd2"}})});
    Armature* armature = add(data);
    // The two factors multiply: 0.5 * 2 moves one frame per step. No frame is skipped, so each
    // event reports its own frame: 7 at step 8 and 13 at step 14.
    Director::getInstance()->setTimeScale(0.5f);
    armature->getAnimation()->setSpeedScale(2.0f);
    armature->getAnimation()->play("walk");
    long start = Director::currentFrame();
    fixture.step(40);
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0].frame - start, 8);
    EXPECT_EQ(frames[0].current, 7);
    EXPECT_EQ(frames[1].frame - start, 14);
    EXPECT_EQ(frames[1].current, 13);
    EXPECT_EQ(framesOf(MovementEventType::COMPLETE), (std::vector<long>{start + 20}));
    // The director is shared, so its time scale is put back to normal.
    Director::getInstance()->setTimeScale(1.0f);
}

// There are two separate pauses, one on the node and one on the animation. Under either, time must
// stand still rather than pile up and be caught up on resuming.
TEST_F(ArmatureAnimationTest, PausesWithTheNodeAndOnItsOwn) {
    Armature* armature = add(makeData({movement("loop", 30, true), movement("once", 30, false)}));
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("loop");
    fixture.step(10);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 9);

    armature->pause();
    // A movement started on a paused node waits with the node.
    animation->play("once");
    fixture.step(100);
    EXPECT_EQ(count(MovementEventType::COMPLETE), 0);
    // The new movement is already the current one, at frame 0, but none of the 100 steps has moved
    // it.
    EXPECT_EQ(animation->getCurrentFrameIndex(), 0);
    armature->resume();
    // All 30 frames are still needed after resuming, which shows that the wait counted for
    // nothing.
    fixture.step(30);
    EXPECT_EQ(count(MovementEventType::COMPLETE), 1);

    animation->play("loop");
    fixture.step(5);
    animation->pause();
    // Pausing the animation itself shows in isPlaying, without the node being paused.
    EXPECT_FALSE(animation->isPlaying());
    fixture.step(100);
    EXPECT_EQ(animation->getCurrentFrameIndex(), 4);
    EXPECT_EQ(count(MovementEventType::LOOP_COMPLETE), 0);
    animation->resume();
    // With the 5 steps before the pause this makes 31, past the end of the first lap at 30 and
    // well short of the second at 60.
    fixture.step(26);
    EXPECT_EQ(count(MovementEventType::LOOP_COMPLETE), 1);
}

TEST_F(ArmatureAnimationTest, HandlerChainsPlayTheNextMovementFromTheCompleteEvent) {
    // The story pattern: each completion starts the next movement.
    Armature* armature = add(makeData({movement("a", 10, false), movement("b", 10, false), movement("c", 10, false)}));
    std::vector<std::string> completed;
    // This replaces the recorder, so completions are kept in the local list. Starting a movement
    // from inside the handler means the animation must have finished its own work on the old one
    // before calling out.
    armature->getAnimation()->setMovementEventCallFunc(
        [&](Armature* a, MovementEventType type, const std::string& name) {
            if (type != MovementEventType::COMPLETE) return;
            completed.push_back(name);
            // The two checks are not exclusive, so name must still read "a" after play has
            // switched to "b". If it followed the current movement, the second check would start
            // "c" at once and "b" would not complete.
            if (name == "a") a->getAnimation()->play("b");
            if (name == "b") a->getAnimation()->play("c");
        });
    armature->getAnimation()->play("a");
    fixture.step(100);
    EXPECT_EQ(completed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(armature->getAnimation()->getPlayHistory(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ArmatureAnimationTest, HandlersMayReplaceThemselves) {
    Armature* armature = add(makeData({movement("loop", 10, true, {{3, "Layer1", "tick"}})}));
    ArmatureAnimation* animation = armature->getAnimation();
    int first = 0, second = 0, firstFrame = 0, secondFrame = 0;
    // Large captures, so a handler destroyed while it runs would show up
    // under the address sanitizer.
    auto payload = std::make_shared<std::vector<int>>(1000, 7);
    // The first handler ignores START and acts on the first loop end, where it installs its
    // successor while it is still running itself.
    animation->setMovementEventCallFunc([&, payload](Armature* a, MovementEventType type, const std::string&) {
        if (type != MovementEventType::LOOP_COMPLETE) return;
        a->getAnimation()->setMovementEventCallFunc([&](Armature*, MovementEventType t, const std::string&) {
            second += t == MovementEventType::LOOP_COMPLETE;
        });
        // Reads the captured vector after the replacement, so the running handler has to stay
        // alive until it returns. Its elements are 7, so one call adds 7.
        first += (*payload)[999];
    });
    animation->setFrameEventCallFunc([&, payload](Bone* bone, const std::string&, int, int) {
        bone->getArmature()->getAnimation()->setFrameEventCallFunc(
            [&](Bone*, const std::string&, int, int) { ++secondFrame; });
        firstFrame += (*payload)[0];
    });
    // From here the handlers' own copies are the last owners, so destroying a running handler
    // could free the vector under it.
    payload.reset();
    animation->play("loop");
    fixture.step(40);
    // Forty steps are four loops: the first handler sees one and adds 7, its successor counts the
    // other three. The frame event at frame 3 divides in the same way.
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 3);
    EXPECT_EQ(firstFrame, 7);
    EXPECT_EQ(secondFrame, 3);
}

TEST_F(ArmatureAnimationTest, HandlersMayRemoveTheArmature) {
    // From the complete event, with clean-up: nothing more is reported.
    {
        Armature* armature = add(makeData({movement("once", 10, false, {{9, "Layer1", "end"}})}));
        // Takes the recorder's place and therefore records by itself, before removing the
        // armature.
        armature->getAnimation()->setMovementEventCallFunc(
            [&](Armature* a, MovementEventType type, const std::string& name) {
                movements.push_back({Director::currentFrame(), type, name});
                if (type == MovementEventType::COMPLETE) a->removeFromParent(true);
            });
        armature->getAnimation()->play("once");
        fixture.step(30);
        EXPECT_EQ(count(MovementEventType::COMPLETE), 1);
        // The event on the last frame comes before the completion of the same step; otherwise the
        // removal would have swallowed it.
        EXPECT_EQ(frames.size(), 1u);
        EXPECT_EQ(scene->getChildrenCount(), 0u);
    }
    // From a frame event with a second event on the same frame and the
    // complete still to come: neither is reported.
    frames.clear();
    movements.clear();
    {
        Armature* armature =
            add(makeData({movement("once", 10, false, {{4, "Layer1", "first"}, {4, "Layer1", "second"}})}));
        armature->getAnimation()->setFrameEventCallFunc([&](Bone* bone, const std::string& event, int o, int c) {
            // Recorded first, because the removal may end the life of the bone and of whatever the
            // event name refers to.
            frames.push_back({Director::currentFrame(), bone, event, o, c});
            bone->getArmature()->removeFromParent(true);
        });
        armature->getAnimation()->play("once");
        fixture.step(30);
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].event, "first");
        // The recorder for movement events is still in place here, so a zero means that no
        // completion was sent.
        EXPECT_EQ(count(MovementEventType::COMPLETE), 0);
    }
    // From a loop event, removing the parent of the armature.
    movements.clear();
    {
        Node* holder = Node::create();
        scene->addChild(holder);
        // Created directly instead of through add, because it has to hang below the holder. The
        // armature then goes away with its parent, without being removed by name.
        Armature* armature = Armature::createWithData(makeData({movement("loop", 5, true)}));
        holder->addChild(armature);
        int loops = 0;
        armature->getAnimation()->setMovementEventCallFunc(
            [&, holder](Armature*, MovementEventType type, const std::string&) {
                if (type != MovementEventType::LOOP_COMPLETE) return;
                ++loops;
                holder->removeFromParent(true);
            });
        armature->getAnimation()->play("loop");
        fixture.step(30);
        // In 30 steps a five-frame loop would end six times; only the end that led to the removal
        // may be reported.
        EXPECT_EQ(loops, 1);
    }
}

TEST_F(ArmatureAnimationTest, ZeroLengthAndHugeSpeedStaySane) {
    Armature* armature = add(makeData({movement("zero", 0, false), movement("zeroLoop", 0, true),
                                       movement("long", 100, true, {{50, "Layer1", "mid"}})}));
    ArmatureAnimation* animation = armature->getAnimation();
    animation->play("zero");
    fixture.step(1);
    // A movement without length has no frame to wait for, so it completes on its first step.
    EXPECT_EQ(count(MovementEventType::COMPLETE), 1);

    animation->play("zeroLoop");
    fixture.step(3);
    // Each lap takes no time, so this also shows that the step returns at all instead of looping
    // for ever.
    EXPECT_GT(count(MovementEventType::LOOP_COMPLETE), 0);

    movements.clear();
    animation->play("long");
    // At this speed one step covers a thousand million frames, or ten million laps of 100.
    // Reporting each of them would stall the frame.
    animation->setSpeedScale(1.0e9f);
    fixture.step(3);
    EXPECT_TRUE(animation->isPlaying());
    // The number of loop events is held to a bound that does not grow with the speed.
    EXPECT_LE(count(MovementEventType::LOOP_COMPLETE), 2 * 66);

    fixture.clearLogs();
    animation->setSpeedScale(-1.0f);
    // A negative speed is neither stored nor ignored: the huge value set before gives way to 1,
    // and one message is logged.
    EXPECT_EQ(animation->getSpeedScale(), 1.0f);
    EXPECT_EQ(fixture.logs().size(), 1u);
}

TEST_F(ArmatureAnimationTest, MovementListsPlayEachOnceInTurn) {
    Armature* armature = add(makeData({movement("a", 5, true), movement("b", 5, true)}));
    // Both movements loop by their own flag, but in a list each must complete once and hand over
    // to the next. With the last argument false the list itself is not repeated either.
    armature->getAnimation()->playWithNames({"a", "b"}, -1, false);
    fixture.step(30);
    std::vector<std::string> completed;
    for (const auto& m : movements)
        if (m.type == MovementEventType::COMPLETE) completed.push_back(m.name);
    EXPECT_EQ(completed, (std::vector<std::string>{"a", "b"}));
    // Two movements of 5 frames are over well within the 30 steps, and nothing may start again
    // after the last.
    EXPECT_FALSE(armature->getAnimation()->isPlaying());
}

}  // namespace
