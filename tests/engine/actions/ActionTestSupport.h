// A running scene with one node, frames driven one at a time, for the action tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "actions/Actions.h"
#include "director/Director.h"
#include "scene/Node.h"
#include "scene/Scene.h"

namespace actiontest {

class ActionTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Director::reset();
        scene = fixture.runScene();
        node = engine::Node::create();
        scene->addChild(node);
    }

    // One call is one frame of 1/60 s.
    static void frames(int count = 1) {
        for (int i = 0; i < count; ++i) engine::Director::getInstance()->mainLoop();
    }
    static long frameNumber() { return engine::Director::currentFrame(); }

    // Steps frames until the node has no running action; the number of frames
    // it took, or -1 when it still runs after `limit` frames.
    int framesUntilIdle(engine::Node* target, int limit = 2000) {
        for (int i = 1; i <= limit; ++i) {
            frames();
            if (target->getNumberOfRunningActions() == 0) return i;
        }
        return -1;
    }

    engine::test::Fixture fixture;
    engine::Scene* scene = nullptr;
    engine::Node* node = nullptr;
};

// Records "name@frame" lines from call-backs, frames counted from when the log was made.
struct CallLog {
    std::vector<std::string> lines;
    long origin = engine::Director::currentFrame();
    engine::CallFunc* call(const std::string& name) {
        return engine::CallFunc::create(
            [this, name] { lines.push_back(name + "@" + std::to_string(engine::Director::currentFrame() - origin)); });
    }
};

// A node that reports its own destruction.
class TrackedNode : public engine::Node {
public:
    ENGINE_CREATE_FUNC(TrackedNode)
    ~TrackedNode() override {
        if (destroyed) *destroyed = true;
    }
    bool* destroyed = nullptr;
};

}  // namespace actiontest
