// Walks over children hold what they walk: a hook that removes a sibling
// only the parent holds, while the parent enters, leaves, is emptied, is
// cleaned up or is drawn, leaves nothing dangling (ASan catches the rest).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Fixture.h"

using namespace engine;

namespace {

// A node whose hooks run a function (once) before doing their usual work.
class Hooks : public Node {
public:
    ENGINE_CREATE_FUNC(Hooks)
    void onEnter() override {
        fire("enter");
        Node::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        fire("finished");
        Node::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        fire("exitStart");
        Node::onExitTransitionDidStart();
    }
    void onExit() override {
        fire("exit");
        Node::onExit();
    }
    void cleanup() override {
        fire("cleanup");
        Node::cleanup();
    }
    void draw(Renderer* renderer, const AffineTransform& transform) override {
        fire("draw");
        Node::draw(renderer, transform);
    }
    ~Hooks() override {
        if (destroyed) *destroyed = true;
    }
    std::string when;
    std::function<void()> action;
    bool* destroyed = nullptr;

private:
    void fire(const char* hook) {
        if (when != hook || !action) return;
        auto once = std::move(action);
        action = nullptr;
        once();
    }
};

struct WalkCase {
    const char* hook;  // the first child's hook that removes the second child
    // What the test does to the parent, which holds the only reference to the
    // second child; the parent is not in the scene to begin with.
    std::function<void(Scene*, Node*)> walk;
};

TEST(ChangingWalksTest, AHookThatRemovesASiblingOnlyTheParentHoldsLeavesNothingDangling) {
    const WalkCase cases[] = {
        {"enter", [](Scene* scene, Node* parent) { scene->addChild(parent); }},
        {"finished", [](Scene* scene, Node* parent) { scene->addChild(parent); }},
        {"exitStart",
         [](Scene* scene, Node* parent) {
             scene->addChild(parent);
             parent->removeFromParent();
         }},
        {"exit",
         [](Scene* scene, Node* parent) {
             scene->addChild(parent);
             parent->removeFromParent();
         }},
        {"exit",
         [](Scene* scene, Node* parent) {
             scene->addChild(parent);
             parent->removeAllChildren();
         }},
        {"cleanup", [](Scene*, Node* parent) { parent->cleanup(); }},
        {"draw",
         [](Scene* scene, Node* parent) {
             scene->addChild(parent);
             scene->visit(nullptr, AffineTransform::IDENTITY);
         }},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.hook);
        test::Fixture fx;
        Scene* scene = fx.runScene();
        Node* parent = Node::create();
        parent->retain();
        auto* first = Hooks::create();
        auto* second = Hooks::create();
        bool secondGone = false;
        second->destroyed = &secondGone;
        parent->addChild(first);
        parent->addChild(second);
        fx.step();  // the pool lets go: the parent alone holds the children
        first->when = c.hook;
        first->action = [second] { second->removeFromParent(); };
        c.walk(scene, parent);
        EXPECT_TRUE(secondGone);
        parent->release();
    }
}

}  // namespace
