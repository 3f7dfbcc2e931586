// Children, lifecycle hooks, removal inside callbacks, scene replacement.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Fixture.h"
#include "TestActions.h"
#include "actions/ActionInterval.h"

using namespace engine;

namespace {

// A node that reports its lifecycle. Hooks append "name.hook" to log and the destructor raises
// destroyed. Both pointers are optional and borrowed, so whatever they point to must outlive the
// node.
class Hooked : public Node {
public:
    ENGINE_CREATE_FUNC(Hooked)
    void onEnter() override {
        Node::onEnter();
        if (log) log->push_back(getName() + ".enter");
    }
    void onEnterTransitionDidFinish() override {
        Node::onEnterTransitionDidFinish();
        if (log) log->push_back(getName() + ".finished");
    }
    void onExit() override {
        // Logged before the base call, whereas the entry hooks log after theirs: each line is
        // written while the node is still, or already, entered.
        if (log) log->push_back(getName() + ".exit");
        Node::onExit();
    }
    // Shows that the node was really freed, which leaving the scene alone does not prove.
    ~Hooked() override {
        if (destroyed) *destroyed = true;
    }
    std::vector<std::string>* log = nullptr;
    bool* destroyed = nullptr;
};

class SceneGraphTest : public ::testing::Test {
protected:
    std::vector<std::string> log;  // outlives the fixture: exit hooks write to it
    test::Fixture fx;
    // Taken from fx, so it must stay declared below it.
    Scene* scene = fx.runScene();
};

// b arrives second but its z of -1 puts it first; a and c share z 5 and keep their order of
// arrival, giving b, a, c. Setting a's z to 5 again counts as a new arrival and turns that into b,
// c, a.
TEST_F(SceneGraphTest, ChildrenSortByZThenArrival) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    scene->addChild(a, 5);
    scene->addChild(b, -1);
    scene->addChild(c, 5);
    const auto& children = scene->getChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children.at(0), b);
    EXPECT_EQ(children.at(1), a);
    EXPECT_EQ(children.at(2), c);
    a->setLocalZOrder(5);  // re-setting the same z moves it behind its equals
    EXPECT_EQ(scene->getChildren().at(2), a);
}

TEST_F(SceneGraphTest, LookupsByTagAndName) {
    Node* a = Node::create();
    // The third argument selects the overload: an integer is a tag, a string is a name.
    scene->addChild(a, 0, 7);
    Node* b = Node::create();
    scene->addChild(b, 0, "bee");
    EXPECT_EQ(scene->getChildByTag(7), a);
    EXPECT_EQ(scene->getChildByName("bee"), b);
    EXPECT_EQ(scene->getChildByName("none"), nullptr);
    scene->removeChildByTag(7);
    scene->removeChildByName("bee");
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// No frame is stepped here: both entry hooks run inside addChild, and the exit hook inside
// removeFromParent.
TEST_F(SceneGraphTest, AddingToARunningParentEntersAtOnce) {
    auto* n = Hooked::create();
    n->setName("n");
    n->log = &log;
    scene->addChild(n);
    EXPECT_EQ(log, (std::vector<std::string>{"n.enter", "n.finished"}));
    EXPECT_TRUE(n->isRunning());
    n->removeFromParent();
    // Reads the log and not n, since the removal may have dropped the last reference to the node.
    EXPECT_EQ(log.back(), "n.exit");
}

// Timer and action sit on the child while only the parent is removed, so cleanup has to walk down
// the subtree. No frame passes in between, so neither can have ended by itself.
TEST_F(SceneGraphTest, RemovalWithCleanupStopsActionsAndTimersOfTheSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    scene->addChild(parent);
    int fired = 0;
    child->schedule([&](float) { ++fired; }, "t");
    child->runAction(test::HoldAction::create(5.0f));
    parent->removeFromParent();
    EXPECT_FALSE(child->isScheduled("t"));
    EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

// The timer's callback removes the node that owns the timer as well as the nodes around it. All
// three must be freed afterwards, and the callback must not run again.
TEST_F(SceneGraphTest, NodeRemovesItselfItsParentAndASiblingInsideItsCallback) {
    bool selfGone = false, parentGone = false, siblingGone = false;
    auto* parent = Hooked::create();
    parent->destroyed = &parentGone;
    auto* self = Hooked::create();
    self->destroyed = &selfGone;
    auto* sibling = Hooked::create();
    sibling->destroyed = &siblingGone;
    parent->addChild(self);
    parent->addChild(sibling);
    scene->addChild(parent);
    int calls = 0;
    self->schedule(
        [&](float) {
            ++calls;
            sibling->removeFromParent();
            self->removeFromParent();
            // Still reads the captured parent after self was removed, so the running closure has
            // to outlive the removal of the node it was scheduled on.
            parent->removeFromParent();
        },
        "boom");
    fx.step();
    // A second frame would raise calls to 2 if the timer had survived the removal.
    fx.step();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(selfGone);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(siblingGone);
}

// The request comes from a timer inside the frame. For the rest of that frame the old scene is
// still the running one; the swap follows before step() returns.
TEST_F(SceneGraphTest, ReplaceSceneTakesEffectAtTheEndOfTheFrame) {
    auto* next = Scene::create();
    auto* layer = Hooked::create();
    layer->setName("next");
    layer->log = &log;
    next->addChild(layer);
    Scene* seenInsideFrame = nullptr;
    scene->scheduleOnce(
        [&](float) {
            Director::getInstance()->replaceScene(next);
            seenInsideFrame = Director::getInstance()->getRunningScene();
        },
        0.0f, "go");
    fx.step();
    EXPECT_EQ(seenInsideFrame, scene);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(log, (std::vector<std::string>{"next.enter", "next.finished"}));
    auto scenes = fx.events("scene");
    // Stops the test here, because back() on an empty vector is undefined.
    ASSERT_FALSE(scenes.empty());
    // next is a plain Scene, so the name in the event is that of its layer's class.
    EXPECT_EQ(scenes.back().details, "Hooked");
    EXPECT_EQ(scenes.back().frame, 1);
}

// The new scene enters when the fade starts but gets "finished" only when it ends. By then the
// director must report next itself as running, not the transition around it.
TEST_F(SceneGraphTest, FadeTransitionFinishesEntryWhenItEnds) {
    auto* next = Scene::create();
    auto* layer = Hooked::create();
    layer->setName("next");
    layer->log = &log;
    next->addChild(layer);
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, next));
    fx.step();
    EXPECT_EQ(log, (std::vector<std::string>{"next.enter"}));
    fx.stepSeconds(0.5);
    fx.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
    EXPECT_EQ(log, (std::vector<std::string>{"next.enter", "next.finished"}));
    EXPECT_EQ(fx.events("scene").size(), 2u);  // the first scene, then "next" once
}

// A scene whose layer logs its hooks and counts the ticks of a timer.
Scene* hookedScene(const std::string& name, std::vector<std::string>* log, int* ticks) {
    auto* scene = Scene::create();
    auto* layer = Hooked::create();
    layer->setName(name);
    layer->log = log;
    scene->addChild(layer);
    // Holds the bare pointer, so the counter must outlive the layer's timer.
    layer->schedule([ticks](float) { ++*ticks; }, "tick");
    // Returned without a reference of its own: the caller passes it to the director or retains it
    // before stepping on.
    return scene;
}

// Counts exact matches; a name without its hook suffix matches nothing.
int entries(const std::vector<std::string>& log, const std::string& entry) {
    int n = 0;
    for (const auto& e : log) n += e == entry;
    return n;
}

// The plain request arrives a quarter of the way into the fade. first has entered but not
// finished, so it gets its exit without ever getting "finished", and second then enters as in any
// plain replacement.
TEST_F(SceneGraphTest, AReplaceDuringAFadeEndsTheSceneTheFadeBroughtIn) {
    int firstTicks = 0, secondTicks = 0;
    Scene* first = hookedScene("first", &log, &firstTicks);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, first));
    fx.stepSeconds(0.25);
    Scene* second = hookedScene("second", &log, &secondTicks);
    Director::getInstance()->replaceScene(second);
    fx.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "first.exit", "second.enter", "second.finished"}));
    // Snapshot taken after the swap, so any later growth would mean a timer still running in a
    // scene that has exited.
    int ticks = firstTicks;
    fx.stepSeconds(2.0);
    EXPECT_EQ(firstTicks, ticks);  // its timers stopped with it
    // Two seconds are about 120 frames, so 100 leaves some margin.
    EXPECT_GT(secondTicks, 100);
    // A fade holds input back while it runs; one that is cut short must give it back too.
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
}

// The second fade starts while the first is under way. second enters before first exits, because a
// fade keeps the outgoing scene until the new one has come in. first never gets "finished", and
// its exit appears once.
TEST_F(SceneGraphTest, TheNewestFadeWinsAndEverySceneThatEnteredExitsOnce) {
    int firstTicks = 0, secondTicks = 0;
    Scene* first = hookedScene("first", &log, &firstTicks);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, first));
    fx.stepSeconds(0.25);
    Scene* second = hookedScene("second", &log, &secondTicks);
    Director::getInstance()->replaceScene(TransitionFade::create(1.0f, second));
    // Longer than both one-second fades together, so nothing is pending when the log is compared.
    fx.stepSeconds(3.0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), second);
    EXPECT_EQ(log, (std::vector<std::string>{"first.enter", "second.enter", "first.exit", "second.finished"}));
    int ticks = firstTicks;
    fx.stepSeconds(1.0);
    EXPECT_EQ(firstTicks, ticks);
    EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    EXPECT_EQ(fx.events("scene").back().details, "Hooked");
    // A scene asked for in the frame a fade ends, before the fade's own
    // hand-over, still wins.
    log.clear();
    int thirdTicks = 0, fourthTicks = 0;
    Scene* third = hookedScene("third", &log, &thirdTicks);
    Scene* fourth = hookedScene("fourth", &log, &fourthTicks);
    fourth->retain();  // held by the timer's call alone until then
    Director::getInstance()->replaceScene(TransitionFade::create(0.5f, third));
    // 31 frames: one in which the request takes effect, then the 30 frames of the 0.5 s fade. The
    // timer can still fire because second, the outgoing scene, keeps running during the fade.
    second->scheduleOnce([fourth](float) { Director::getInstance()->replaceScene(fourth); }, 31.0f / 60.0f, "early");
    fx.stepSeconds(2.0);
    EXPECT_EQ(Director::getInstance()->getRunningScene(), fourth);
    // third entered through the fade and therefore exits, but has no "finished", since fourth took
    // its place at the hand-over.
    EXPECT_EQ(
        log, (std::vector<std::string>{"third.enter", "second.exit", "third.exit", "fourth.enter", "fourth.finished"}));
    // Gives back the reference taken above; the director holds the running scene by now.
    fourth->release();
}

// A screen as init() leaves it before it ever runs: its layer has a running
// action (which retains the layer), a timer and a touch listener.
Scene* setUpScreen(const std::string& name, std::vector<std::string>* log, bool* destroyed) {
    auto* scene = Scene::create();
    auto* layer = Hooked::create();
    layer->setName(name);
    layer->log = log;
    layer->destroyed = destroyed;
    scene->addChild(layer);
    // It never ends by itself, so its hold on the layer lasts until a cleanup stops it. A scene
    // dropped without cleanup would leave destroyed at false.
    layer->runAction(RepeatForever::create(MoveBy::create(1.0f, Vec2(1, 0))));
    layer->schedule([](float) {}, "tick");
    auto* listener = EventListenerTouchOneByOne::create();
    // Takes the log pointer and the name by value, as both parameters are gone when a touch
    // arrives.
    listener->onTouchBegan = [log, name](Touch*, Event*) {
        log->push_back(name + ".touched");
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    return scene;
}

TEST_F(SceneGraphTest, AScenePassedOverBeforeItRanIsCleanedUpAndFreed) {
    // Two requests in one frame (a double tap, two fingers), plain or faded:
    // the newest wins and the one it displaced goes with all it set up.
    struct Case {
        const char* name;
        bool fadeFirst;
        bool fadeSecond;
    };
    for (const Case& c : {Case{"plain, plain", false, false}, Case{"fade, plain", true, false},
                          Case{"plain, fade", false, true}, Case{"fade, fade", true, true}}) {
        SCOPED_TRACE(c.name);
        bool firstGone = false, secondGone = false;
        Scene* first = setUpScreen("first", &log, &firstGone);
        Scene* second = setUpScreen("second", &log, &secondGone);
        Director* director = Director::getInstance();
        director->replaceScene(c.fadeFirst ? TransitionFade::create(0.2f, first) : first);
        // No step between the two requests, so first must never enter: the expected log has no
        // line from it.
        director->replaceScene(c.fadeSecond ? TransitionFade::create(0.2f, second) : second);
        // Long enough for a 0.2 s fade to end, so one check serves the plain and the faded cases.
        fx.stepSeconds(1.0);
        EXPECT_EQ(director->getRunningScene(), second);
        EXPECT_TRUE(firstGone);
        EXPECT_FALSE(secondGone);
        // Exactly one "touched" shows that input is enabled again and that the listener of the
        // discarded screen is gone.
        fx.tap(Vec2(240, 400));
        EXPECT_EQ(log, (std::vector<std::string>{"second.enter", "second.finished", "second.touched"}));
        // Puts an empty scene in place so that second is freed while secondGone, a local of this
        // iteration, still exists.
        director->replaceScene(Scene::create());
        fx.step();
        EXPECT_TRUE(secondGone);
        // Drops the exit line second has just written, so the next case starts from an empty log.
        log.clear();
    }
    // A request displaced by the same scene asked for again stays whole.
    bool gone = false;
    Scene* again = setUpScreen("again", &log, &gone);
    Director::getInstance()->replaceScene(again);
    // Here the displaced scene and the new one are the same object, so cleaning up the displaced
    // one would strip the scene about to run.
    Director::getInstance()->replaceScene(again);
    fx.step();
    EXPECT_EQ(Director::getInstance()->getRunningScene(), again);
    EXPECT_FALSE(gone);
    // The count of 1 is the repeating move from setUpScreen, which a cleanup would have stopped.
    EXPECT_EQ(
        Director::getInstance()->getActionManager()->getNumberOfRunningActionsInTarget(again->getChildren().at(0)), 1u);
    // Gone while the flag it writes to lives.
    Director::getInstance()->replaceScene(Scene::create());
    fx.step();
    EXPECT_TRUE(gone);
}

// NaN, a negative and an infinite duration must all end quickly. An endless fade would leave input
// disabled and the new scene without its "finished".
TEST_F(SceneGraphTest, AFadeWithABadDurationEndsAtItsFirstStepAndGivesInputBack) {
    int ticks = 0;
    for (float duration : {std::nanf(""), -1.0f, INFINITY}) {
        SCOPED_TRACE(duration);
        Scene* next = hookedScene("next", &log, &ticks);
        Director::getInstance()->replaceScene(TransitionFade::create(duration, next));
        fx.step(3);
        EXPECT_EQ(Director::getInstance()->getRunningScene(), next);
        // Counts single entries instead of comparing the whole log: from the second pass on, the
        // log also holds "next.exit" from the scene of the pass before.
        EXPECT_EQ(entries(log, "next.enter"), 1);
        EXPECT_EQ(entries(log, "next.finished"), 1);
        EXPECT_EQ(log.back(), "next.finished");
        log.clear();
        EXPECT_TRUE(Director::getInstance()->getEventDispatcher()->isEnabled());
    }
}

TEST_F(SceneGraphTest, ConversionsHonourAnchorScaleAndRotation) {
    Node* n = Node::create();
    n->setContentSize(Size(100, 50));
    n->setAnchorPoint(Vec2(0.5f, 0.5f));
    n->setPosition(240, 400);
    scene->addChild(n);
    // The anchor is the centre, so the lower left corner lies half the size away: 240 - 50 = 190
    // and 400 - 25 = 375.
    Vec2 corner = n->convertToWorldSpace(Vec2(0, 0));
    EXPECT_FLOAT_EQ(corner.x, 190);
    EXPECT_FLOAT_EQ(corner.y, 375);
    EXPECT_NEAR(n->convertToWorldSpaceAR(Vec2::ZERO).x, 240, 1e-4);
    n->setScale(2.0f);
    n->setRotation(90);  // clockwise: local +x points down
    // Scaling makes (10, 0) into (20, 0), and the clockwise quarter turn makes that (0, -20): 400
    // - 20 = 380. The way back must undo both.
    Vec2 p = n->convertToWorldSpaceAR(Vec2(10, 0));
    EXPECT_NEAR(p.x, 240, 1e-3);
    EXPECT_NEAR(p.y, 380, 1e-3);
    Vec2 back = n->convertToNodeSpaceAR(p);
    EXPECT_NEAR(back.x, 10, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    // The box is that of the transformed node: 100 x 50 doubles to 200 x 100, and the quarter turn
    // swaps the sides.
    Rect box = n->getBoundingBox();
    EXPECT_NEAR(box.size.width, 100, 1e-3);
    EXPECT_NEAR(box.size.height, 200, 1e-3);
}

// The parent's opacity is set before cascading is enabled, so enabling it has to push the existing
// value down to the child. With cascading off, the child shows its own 255.
TEST_F(SceneGraphTest, OpacityAndColourCascadeOnlyWhenEnabled) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->addChild(child);
    parent->setOpacity(128);
    EXPECT_EQ(child->getDisplayedOpacity(), 255);
    parent->setCascadeOpacityEnabled(true);
    EXPECT_EQ(child->getDisplayedOpacity(), 128);
    child->setOpacity(128);
    // The two values multiply on a scale of 255: 128 * 128 / 255 is about 64.25, shown as 64.
    EXPECT_EQ(child->getDisplayedOpacity(), 64);
    parent->setCascadeColorEnabled(true);
    parent->setColor(Color3B(255, 0, 128));
    EXPECT_EQ(child->getDisplayedColor(), Color3B(255, 0, 128));
}

}  // namespace
