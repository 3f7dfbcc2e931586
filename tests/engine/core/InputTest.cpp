// Touch and key dispatch: front-to-back order, claiming, swallowing, and the
// nodes that receive nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"

using namespace engine;

namespace {

// Each test builds nodes under a scene that is already running, hangs listeners on them through
// listen() and drives touches through fx. The callbacks append "name.phase" strings to log, so
// comparing log with an expected list checks who was called and in what order.
class InputTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    test::Fixture fx;
    // Initialised from fx, so it has to stay declared after fx: members are constructed in
    // declaration order.
    Scene* scene = fx.runScene();

    // A listener that logs and claims every touch.
    EventListenerTouchOneByOne* listen(Node* node, const std::string& name, bool swallow, bool claim = true) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // name is captured by value because the callbacks run long after the caller's string
        // argument is gone; this is captured only to reach log.
        l->onTouchBegan = [this, name, claim](Touch*, Event*) {
            log.push_back(name + ".began");
            // The return value is the claim. With claim=false the listener logs "began" and then
            // hears no more of that touch.
            return claim;
        };
        l->onTouchMoved = [this, name](Touch*, Event*) { log.push_back(name + ".moved"); };
        l->onTouchEnded = [this, name](Touch*, Event*) { log.push_back(name + ".ended"); };
        l->onTouchCancelled = [this, name](Touch*, Event*) { log.push_back(name + ".cancelled"); };
        // Priority follows the node's place in the scene graph, so z order and parentage decide
        // who is asked first.
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }
    Node* add(Node* parent, int z = 0) {
        Node* n = Node::create();
        parent->addChild(n, z);
        return n;
    }
};

// Drawing runs back, underFront, front, frontChild, and touches are offered in the reverse of
// that. Nothing swallows, so all four claim the touch, and the release reaches them in the same
// front-to-back order.
TEST_F(InputTest, FrontToBackInDrawingOrder) {
    Node* back = add(scene, 0);
    Node* front = add(scene, 1);
    Node* frontChild = add(front, 0);
    // A negative z puts a child behind its own parent, which is why underFront is asked after
    // front but still before back.
    Node* underFront = add(front, -1);
    listen(back, "back", false);
    listen(front, "front", false);
    listen(frontChild, "frontChild", false);
    listen(underFront, "underFront", false);
    fx.tap(Vec2(10, 10));
    EXPECT_EQ(log, (std::vector<std::string>{"frontChild.began", "front.began", "underFront.began", "back.began",
                                             "frontChild.ended", "front.ended", "underFront.ended", "back.ended"}));
}

// The claim in front's began also covers the rest of the touch: back sees neither the start nor
// the later move and release.
TEST_F(InputTest, SwallowingHidesTheTouchFromNodesBehind) {
    Node* back = add(scene, 0);
    Node* front = add(scene, 1);
    listen(back, "back", false);
    listen(front, "front", true);
    fx.touchDown(Vec2(1, 1));
    fx.touchMove(Vec2(2, 2));
    fx.touchUp(Vec2(2, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"front.began", "front.moved", "front.ended"}));
}

// Swallowing is switched on, yet began returns false, so the move and the release are not
// delivered to a either.
TEST_F(InputTest, OnlyAClaimedTouchGetsItsMovesAndEnd) {
    Node* a = add(scene, 0);
    listen(a, "a", true, /*claim=*/false);
    fx.touchDown(Vec2(1, 1));
    fx.touchMove(Vec2(2, 2));
    fx.touchUp(Vec2(2, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"a.began"}));
}

TEST_F(InputTest, EachFingerHasItsOwnTouch) {
    Node* a = add(scene);
    std::vector<int> ids;
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        ids.push_back(t->getId());
        return true;
    };
    // Overwritten by every move, so after the single move below it holds that move's delta.
    Vec2 delta;
    l->onTouchMoved = [&](Touch* t, Event*) { delta = t->getDelta(); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, a);
    fx.touchDown(Vec2(0, 0), 0);
    fx.touchDown(Vec2(50, 50), 1);
    // Finger 1 goes from (50, 50) to (53, 46), giving (3, -4). Finger 0 stays at the origin;
    // measuring against its position would give (53, 46) instead.
    fx.touchMove(Vec2(53, 46), 1);
    EXPECT_EQ(ids, (std::vector<int>{0, 1}));
    EXPECT_EQ(delta, Vec2(3, -4));
}

// Every case blocks the node after its listener is attached, so the silence comes from the node's
// state and not from a missing listener. The tap is a full press and release, and neither half may
// be logged.
TEST_F(InputTest, InvisibleZeroScalePausedAndDetachedNodesReceiveNothing) {
    struct Case {
        const char* what;
        // Takes both nodes so that a case can block the listening node itself or only its parent.
        std::function<void(Node* parent, Node* node)> make;
    } cases[] = {
        {"invisible", [](Node*, Node* n) { n->setVisible(false); }},
        {"invisible ancestor", [](Node* p, Node*) { p->setVisible(false); }},
        {"scale 0", [](Node*, Node* n) { n->setScale(0.0f); }},
        {"x scale 0 on ancestor", [](Node* p, Node*) { p->setScaleX(0.0f); }},
        {"paused", [](Node*, Node* n) { n->pause(); }},
        {"removed",
         [](Node*, Node* n) {
             // The extra reference keeps the node alive through the removal, and autorelease gives
             // it up later instead of at once. Passing false removes the node without cleanup, so
             // being detached is what is tested here.
             n->retain();
             n->removeFromParent(false);
             n->autorelease();
         }},
    };
    for (const auto& c : cases) {
        log.clear();
        Node* parent = add(scene);
        Node* node = add(parent);
        listen(node, "node", false);
        c.make(parent, node);
        fx.tap(Vec2(5, 5));
        EXPECT_TRUE(log.empty()) << c.what;
        node->setOpacity(0);
        // Clears the case out of the scene, so the next tap meets only the next case's listener.
        parent->removeFromParent();
    }
    // Opacity 0 alone does not stop a touch.
    log.clear();
    Node* faded = add(scene);
    faded->setOpacity(0);
    listen(faded, "faded", false);
    fx.tap(Vec2(5, 5));
    // One "began" and one "ended": a fully transparent node is still touchable, unlike an
    // invisible one or one scaled to 0.
    EXPECT_EQ(log.size(), 2u);
}

// a is in front, so its callback runs first and removes b before b's turn comes. b's listener must
// then stay silent although it was attached when the touch started.
TEST_F(InputTest, ListenerMayRemoveItsNodeAndSiblingsWhileHandlingATouch) {
    Node* a = add(scene, 2);
    Node* b = add(scene, 1);
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch*, Event*) {
        b->removeFromParent();
        // The callback goes on to return a claim after its own node has left the tree, so the
        // dispatcher has to cope with a claim whose node is gone.
        a->removeFromParent();
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, a);
    listen(b, "b", false);
    fx.tap(Vec2(1, 1));
    fx.step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

// Here the removal happens in the move, one level above the listening node. The node behind
// claimed the same touch and must still get its move and its end.
TEST_F(InputTest, ListenerMayRemoveItsNodesParentWhileHandlingATouch) {
    Node* parent = add(scene, 1);
    Node* child = add(parent);
    Node* behind = add(scene, 0);
    auto* l = EventListenerTouchOneByOne::create();
    bool moved = false;
    l->onTouchBegan = [&](Touch*, Event*) { return true; };
    l->onTouchMoved = [&](Touch*, Event*) {
        moved = true;
        // child lies in front of behind, so the subtree disappears before behind has received this
        // same move.
        parent->removeFromParent();
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, child);
    listen(behind, "behind", false);
    fx.touchDown(Vec2(1, 1));
    fx.touchMove(Vec2(2, 2));
    fx.touchUp(Vec2(2, 2));
    fx.step();
    EXPECT_TRUE(moved);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"behind.began", "behind.moved", "behind.ended"}));
}

// The touch is claimed, then the listener is blocked before the finger lifts. The release cannot
// reach it, so the claim must end through onClaimLost. A claim left over would let the finger's
// next touch deliver "moved" and "ended" even though its began was refused.
TEST_F(InputTest, AClaimEndsWithItsTouchEvenWhenTheEndCannotBeDelivered) {
    struct Case {
        const char* what;
        // block runs between press and release, and unblock must undo it completely, since the
        // second touch has to reach began again.
        std::function<void(Node*, EventListener*)> block;
        std::function<void(Node*, EventListener*)> unblock;
    } cases[] = {
        {"hidden", [](Node* n, EventListener*) { n->setVisible(false); },
         [](Node* n, EventListener*) { n->setVisible(true); }},
        {"paused", [](Node* n, EventListener*) { n->pause(); }, [](Node* n, EventListener*) { n->resume(); }},
        {"detached",
         [](Node* n, EventListener*) {
             // This reference keeps the node alive while it has no parent. The matching release
             // comes only after addChild has given it a parent again.
             n->retain();
             n->removeFromParent(false);
         },
         [this](Node* n, EventListener*) {
             scene->addChild(n);
             n->release();
         }},
        {"listener disabled", [](Node*, EventListener* l) { l->setEnabled(false); },
         [](Node*, EventListener* l) { l->setEnabled(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        Node* node = add(scene);
        bool claim = true;
        int lost = 0;
        auto* l = EventListenerTouchOneByOne::create();
        // claim is captured by reference, so setting it to false further down changes the answer
        // to the second touch.
        l->onTouchBegan = [&](Touch*, Event*) {
            log.push_back("began");
            return claim;
        };
        l->onTouchMoved = [&](Touch*, Event*) { log.push_back("moved"); };
        l->onTouchEnded = [&](Touch*, Event*) { log.push_back("ended"); };
        l->onClaimLost = [&](Touch*) { ++lost; };
        Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, node);
        fx.touchDown(Vec2(5, 5));
        c.block(node, l);
        fx.touchUp(Vec2(5, 5));
        EXPECT_EQ(lost, 1);
        c.unblock(node, l);
        // The next touch of that finger is refused: none of it arrives.
        claim = false;
        fx.touchDown(Vec2(5, 5));
        fx.touchMove(Vec2(6, 6));
        fx.touchUp(Vec2(6, 6));
        // One "began" per press: the first was claimed and lost its end, the second was refused.
        EXPECT_EQ(log, (std::vector<std::string>{"began", "began"}));
        // Still 1, because a refused touch has no claim to lose.
        EXPECT_EQ(lost, 1);
        // The callbacks refer to locals of this iteration, so the node goes before those locals
        // do.
        node->removeFromParent();
    }
}

// Removing and re-adding the same listener object in mid-touch must not revive the claim from
// before. The finger is still down, yet its move and release are not delivered.
TEST_F(InputTest, ARemovedListenerAddedAgainHoldsNoOldClaim) {
    Node* node = add(scene);
    auto* l = listen(node, "a", false);
    // Held by the test so that the listener survives between its removal and being added again.
    l->retain();
    auto* dispatcher = Director::getInstance()->getEventDispatcher();
    fx.touchDown(Vec2(1, 1));
    dispatcher->removeEventListener(l);
    dispatcher->addEventListenerWithSceneGraphPriority(l, node);
    fx.touchMove(Vec2(2, 2));
    fx.touchUp(Vec2(2, 2));
    EXPECT_EQ(log, (std::vector<std::string>{"a.began"}));
    l->release();
}

// The listener leaves the dispatcher inside began and then returns true. That claim must still
// swallow the current touch, so the first tap leaves log empty: back is skipped, and the front
// listener logs nothing itself.
TEST_F(InputTest, ASwallowingListenerThatRemovesItselfInBeganStillSwallows) {
    Node* back = add(scene, 0);
    Node* front = add(scene, 1);
    listen(back, "back", false);
    auto* l = EventListenerTouchOneByOne::create();
    l->setSwallowTouches(true);
    l->onTouchBegan = [&](Touch*, Event*) {
        Director::getInstance()->getEventDispatcher()->removeEventListener(l);
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(l, front);
    fx.tap(Vec2(1, 1));
    EXPECT_TRUE(log.empty());
    fx.tap(Vec2(1, 1));  // gone now: the next touch reaches the back
    EXPECT_EQ(log, (std::vector<std::string>{"back.began", "back.ended"}));
}

TEST_F(InputTest, BackKeyReachesKeyboardListeners) {
    Node* a = add(scene);
    auto* keys = EventListenerKeyboard::create();
    std::vector<KeyCode> released;
    keys->onKeyReleased = [&](KeyCode code, Event*) { released.push_back(code); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, a);
    fx.pressBack();
    // One press of the back key gives exactly one release event with the Back code.
    EXPECT_EQ(released, (std::vector<KeyCode>{KeyCode::Back}));
}

}  // namespace
