// The frame contract the game relies on: order within a frame, when new work
// first runs, time scale, and the pause rule.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "Fixture.h"
#include "actions/Actions.h"

using namespace engine;

namespace {

// An interval action that logs its updates.
class Probe : public ActionInterval {
public:
    // The probe is autoreleased like other created objects, but kept() holds a further reference.
    // A test may therefore create one now and run it frames later, or read its counts once the
    // action is over.
    static Probe* create(float duration, std::vector<std::string>* log, std::string name = "action") {
        auto* p = new Probe();
        p->initWithDuration(duration);
        p->_log = log;
        p->_name = std::move(name);
        p->autorelease();
        kept().pushBack(p);  // tests read a probe after its action has ended
        return p;
    }
    // One list for all the tests in this file, so the fixture's destructor has to empty it;
    // otherwise probes would outlive the test that made them.
    static Vector<Probe*>& kept() {
        static Vector<Probe*> probes;
        return probes;
    }
    // Goes through create, so a clone is held in kept() too and logs under the same name, but
    // starts with its own fresh counts.
    Probe* clone() const override { return create(_duration, _log, _name); }
    void update(float t) override {
        lastT = t;
        ++steps;
        if (_log) _log->push_back(_name);
    }
    // Progress passed to update lies between 0 and 1, so -1 means that the action has not been
    // stepped yet.
    float lastT = -1.0f;
    int steps = 0;

private:
    std::vector<std::string>* _log = nullptr;
    std::string _name;
};

class Counter : public Node {
public:
    ENGINE_CREATE_FUNC(Counter)
    void update(float dt) override {
        ++updates;
        lastDt = dt;
        if (log) log->push_back("update");
    }
    void tick(float) {
        ++ticks;
        if (log) log->push_back("timer");
    }
    int updates = 0;
    int ticks = 0;
    float lastDt = 0.0f;
    std::vector<std::string>* log = nullptr;
};

class FrameContractTest : public ::testing::Test {
protected:
    // This body runs before the members are destroyed, so the probes are let go while the engine
    // fixture still exists.
    ~FrameContractTest() override { Probe::kept().clear(); }
    // Has to be declared before scene: members are initialised in the order they are declared, and
    // scene is made by calling fx.
    test::Fixture fx;
    Scene* scene = fx.runScene();
    Counter* addCounter() {
        auto* c = Counter::create();
        scene->addChild(c);
        return c;
    }
};

TEST_F(FrameContractTest, ActionsThenUpdatesThenTimersWithinAFrame) {
    std::vector<std::string> log;
    Counter* c = addCounter();
    c->log = &log;
    // Scheduled in the reverse of the order they must run in.
    c->schedule(schedule_selector(Counter::tick), 0.0f);
    c->scheduleUpdate();
    c->runAction(Probe::create(10.0f, &log));
    fx.step();
    EXPECT_EQ(log, (std::vector<std::string>{"action", "update", "timer"}));
}

TEST_F(FrameContractTest, WorkStartedDuringAFrameFirstRunsInTheNext) {
    Counter* c = addCounter();
    Probe* late = Probe::create(1.0f, nullptr);
    int frameOfStart = -1;
    // An interval of 0 makes the timer due in the very next frame, so the action is added from
    // inside frame 1, in its timer phase.
    c->scheduleOnce(
        [&](float) {
            frameOfStart = static_cast<int>(Director::currentFrame());
            c->runAction(late);
        },
        0.0f, "start");
    fx.step();
    EXPECT_EQ(frameOfStart, 1);
    EXPECT_EQ(late->steps, 0);
    fx.step();
    EXPECT_EQ(late->steps, 1);
    // The action's time starts with the frame it first runs in: one step of 1/60 s out of 1 s,
    // with nothing added for the frame it was started in.
    EXPECT_FLOAT_EQ(late->lastT, 1.0f / 60.0f);
}

TEST_F(FrameContractTest, OneSecondActionEndsExactlyAtFrameSixty) {
    Counter* c = addCounter();
    Probe* p = Probe::create(1.0f, nullptr);
    c->runAction(p);
    fx.step(59);
    EXPECT_LT(p->lastT, 1.0f);
    EXPECT_EQ(c->getNumberOfRunningActions(), 1u);
    fx.step();
    // Compared exactly, not nearly: the sixtieth step has to land on 1 even though 1/60 is not
    // exact in floating point. The action is removed in that same frame.
    EXPECT_EQ(p->lastT, 1.0f);
    EXPECT_EQ(c->getNumberOfRunningActions(), 0u);
}

TEST_F(FrameContractTest, ZeroAndTinyDurationsCompleteAtTheFirstStep) {
    // All three are shorter than a frame of 1/60 s. The zero is the special case, as progress
    // cannot be had by dividing by it; each must still get a single update with exactly 1.
    for (float duration : {0.0f, 1e-7f, 0.001f}) {
        Counter* c = addCounter();
        Probe* p = Probe::create(duration, nullptr);
        c->runAction(p);
        fx.step();
        EXPECT_EQ(p->steps, 1) << duration;
        EXPECT_EQ(p->lastT, 1.0f) << duration;
        EXPECT_EQ(c->getNumberOfRunningActions(), 0u) << duration;
    }
}

TEST_F(FrameContractTest, TimeScaleSlowsActionsAndTimersButNotUpdates) {
    Director::getInstance()->setTimeScale(0.2f);
    Counter* c = addCounter();
    c->scheduleUpdate();
    c->schedule(schedule_selector(Counter::tick), 0.1f);
    Probe* p = Probe::create(1.0f, nullptr);
    c->runAction(p);
    fx.step(60);
    EXPECT_EQ(c->updates, 60);
    EXPECT_NEAR(p->lastT, 0.2f, 1e-4);
    EXPECT_EQ(c->ticks, 2);  // 60 frames at 0.2 are 0.2 s of timer time
    // 300 frames in all are 5 s, which at 0.2 make 1 s of scaled time: the end of the action and
    // ten intervals of 0.1 s.
    fx.step(240);
    EXPECT_EQ(p->lastT, 1.0f);
    EXPECT_EQ(c->ticks, 10);
}

TEST_F(FrameContractTest, IntervalTimerFiresOneIntervalAfterScheduling) {
    Counter* c = addCounter();
    c->schedule(schedule_selector(Counter::tick), 0.5f);
    // Half a second is 30 frames. The timer does not fire when scheduled, so frame 29 is still
    // silent and frame 30 is the first tick.
    fx.step(29);
    EXPECT_EQ(c->ticks, 0);
    fx.step();
    EXPECT_EQ(c->ticks, 1);
    fx.step(30);
    EXPECT_EQ(c->ticks, 2);
}

TEST_F(FrameContractTest, DelayRepeatAndOnce) {
    Counter* c = addCounter();
    c->schedule(schedule_selector(Counter::tick), 0.1f, 2, 1.0f);  // at 1.0, 1.1, 1.2
    fx.step(59);
    EXPECT_EQ(c->ticks, 0);
    fx.step();
    EXPECT_EQ(c->ticks, 1);
    // A repeat of 2 means two firings after the first, three in all. The timer then removes
    // itself, so the frames after 1.2 s add nothing.
    fx.step(60);
    EXPECT_EQ(c->ticks, 3);
    EXPECT_FALSE(c->isScheduled(schedule_selector(Counter::tick)));
}

TEST_F(FrameContractTest, SchedulingAgainOnlyRenewsTheInterval) {
    Counter* c = addCounter();
    c->schedule(schedule_selector(Counter::tick), 1.0f);
    fx.step(30);
    // Half-way: the timer keeps its elapsed time and takes the new interval.
    c->schedule(schedule_selector(Counter::tick), 0.75f);
    // 30 and 14 frames are 44, or about 0.733 s, just short of 0.75; the 45th reaches it. Had the
    // elapsed time started again from 0, the tick would come only after 45 further frames.
    fx.step(14);
    EXPECT_EQ(c->ticks, 0);
    fx.step(1);
    EXPECT_EQ(c->ticks, 1);
}

// Pausing freezes the actions a node has at that moment, and one added later joins the frozen
// ones. With none to freeze, as in the next test, a new action runs although the node was paused.
TEST_F(FrameContractTest, PausedNodeWithFrozenActionsHoldsNewOnes) {
    Counter* c = addCounter();
    Probe* old = Probe::create(5.0f, nullptr);
    c->runAction(old);
    fx.step();
    c->pause();
    Probe* added = Probe::create(1.0f, nullptr);
    c->runAction(added);
    fx.step(10);
    EXPECT_EQ(old->steps, 1);
    EXPECT_EQ(added->steps, 0);
    c->resume();
    fx.step();
    EXPECT_EQ(old->steps, 2);
    EXPECT_EQ(added->steps, 1);
}

TEST_F(FrameContractTest, PausedNodeWithNoActionsRunsANewOneAtOnce) {
    Counter* c = addCounter();
    c->pause();
    Probe* added = Probe::create(1.0f, nullptr);
    c->runAction(added);
    fx.step(3);
    EXPECT_EQ(added->steps, 3);
}

TEST_F(FrameContractTest, PausedNodeWhoseActionsEndedRunsANewOne) {
    Counter* c = addCounter();
    // A zero-length action is over after one step, so at the pause the node has none left and is
    // treated like one that never had any.
    c->runAction(Probe::create(0.0f, nullptr));
    fx.step();
    c->pause();
    Probe* added = Probe::create(1.0f, nullptr);
    c->runAction(added);
    fx.step();
    EXPECT_EQ(added->steps, 1);
}

TEST_F(FrameContractTest, TimersAndUpdateFollowThePauseRule) {
    Counter* frozen = addCounter();
    frozen->schedule(schedule_selector(Counter::tick), 0.0f);
    frozen->scheduleUpdate();
    frozen->pause();
    // Adds 100 rather than 1, so the total shows which timers ran: 101 after the resume is this
    // one and tick once each.
    frozen->scheduleOnce([&](float) { frozen->ticks += 100; }, 0.0f, "late");
    // Asking again while paused must not wake the update that was frozen before.
    frozen->scheduleUpdate();
    fx.step(5);
    EXPECT_EQ(frozen->ticks, 0);
    EXPECT_EQ(frozen->updates, 0);

    // The opposite order: paused before anything is scheduled, so there is nothing to freeze and
    // both the timer and the update run.
    Counter* idle = addCounter();
    idle->pause();
    idle->schedule(schedule_selector(Counter::tick), 0.0f);
    idle->scheduleUpdate();
    fx.step(2);
    EXPECT_EQ(idle->ticks, 2);
    EXPECT_EQ(idle->updates, 2);

    frozen->resume();
    fx.step();
    EXPECT_EQ(frozen->ticks, 101);
    EXPECT_EQ(frozen->updates, 1);
}

TEST_F(FrameContractTest, NodeEnteringTheRunningSceneResumes) {
    auto* popup = Counter::create();
    popup->scheduleUpdate();  // not running yet: frozen
    fx.step(2);
    EXPECT_EQ(popup->updates, 0);
    Node* pausedParent = Node::create();
    scene->addChild(pausedParent);
    pausedParent->pause();
    // Entering the running scene wakes the popup's frozen update. Its parent being paused makes no
    // difference, as a pause covers the node itself and not its children.
    pausedParent->addChild(popup);
    fx.step(2);
    EXPECT_EQ(popup->updates, 2);
}

TEST_F(FrameContractTest, StopAnimationFreezesEverything) {
    Counter* c = addCounter();
    c->scheduleUpdate();
    Probe* p = Probe::create(1.0f, nullptr);
    c->runAction(p);
    Director::getInstance()->stopAnimation();
    int ran = 0;
    Director::getInstance()->runOnEngineThread([&] { ++ran; });
    fx.step(10);
    EXPECT_EQ(c->updates, 0);
    EXPECT_EQ(p->steps, 0);
    // Work handed to the engine thread is still run while the animation is stopped, and once only,
    // though ten frames go by.
    EXPECT_EQ(ran, 1);
    Director::getInstance()->startAnimation();
    fx.step();
    EXPECT_EQ(c->updates, 1);
    EXPECT_EQ(p->steps, 1);
}

TEST_F(FrameContractTest, RunOnEngineThreadFromAnotherThreadKeepsOrderWhilePaused) {
    scene->pause();
    std::vector<int> order;
    std::thread worker([&] {
        // i is captured by value, so each function keeps its own number. They only run in the step
        // below, after the join, so order is touched by one thread alone.
        for (int i = 0; i < 100; ++i) Director::getInstance()->runOnEngineThread([&order, i] { order.push_back(i); });
    });
    worker.join();
    fx.step();
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
}

TEST_F(FrameContractTest, ASequenceStoppedByItsOwnCallbackRunsNothingMoreThatFrame) {
    std::vector<std::string> log;
    Counter* c = addCounter();
    c->runAction(Sequence::create(CallFunc::create([&] { log.push_back("a"); }),
                                  CallFuncN::create([](Node* n) { n->stopAllActions(); }),
                                  CallFunc::create([&] { log.push_back("b"); }), nullptr));
    // All the parts are instant and could finish in one frame. Stepping three times also shows
    // that "b" does not turn up later.
    fx.step(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a"}));
}

TEST_F(FrameContractTest, TimerScheduledByAnActionCallbackFirstFiresNextFrame) {
    Counter* c = addCounter();
    // Stays -1 until the timer fires, so the first check tells "not yet" apart from a frame
    // number.
    long firedAt = -1;
    c->runAction(
        CallFunc::create([&] { c->scheduleOnce([&](float) { firedAt = Director::currentFrame(); }, 0.0f, "late"); }));
    fx.step();
    EXPECT_EQ(firedAt, -1);
    fx.step();
    // Timers come after actions within a frame, so frame 1 could still have fired it; new timers
    // wait for the next frame all the same.
    EXPECT_EQ(firedAt, 2);
}

TEST_F(FrameContractTest, WorkHandedOverFromAnotherThreadStartsActionsForTheNextFrame) {
    Counter* c = addCounter();
    Probe* p = Probe::create(1.0f, nullptr);
    // The handed-over function runs during the first step, but the action it starts is not stepped
    // until the second, as with work started by a timer.
    Director::getInstance()->runOnEngineThread([&] { c->runAction(p); });
    fx.step();
    EXPECT_EQ(p->steps, 0);
    fx.step();
    EXPECT_EQ(p->steps, 1);
}

}  // namespace
