// Shared pieces of the widget tests: a running scene, a catcher that shows
// whether a touch got past the widgets, and a log of widget events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Fixture.h"
#include "ui/UI.h"

namespace uitest {

inline const char* eventName(engine::ui::Widget::TouchEventType type) {
    switch (type) {
        case engine::ui::Widget::TouchEventType::BEGAN:
            return "began";
        case engine::ui::Widget::TouchEventType::MOVED:
            return "moved";
        case engine::ui::Widget::TouchEventType::ENDED:
            return "ended";
        case engine::ui::Widget::TouchEventType::CANCELED:
            return "canceled";
    }
    return "?";
}

class UiTest : public ::testing::Test {
protected:
    engine::test::Fixture fx;
    engine::Scene* scene = fx.runScene();
    std::vector<std::string> log;
    int caught = 0;  // touches that reached the node behind everything

    void SetUp() override {
        // Behind every widget: claims whatever reaches it.
        engine::Node* back = engine::Node::create();
        scene->addChild(back, -100);
        auto* listener = engine::EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++caught;
            return true;
        };
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, back);
    }

    // Logs "<tag>.<event>" for touch events and "<tag>.click" for clicks.
    void watch(engine::ui::Widget* widget, const std::string& tag) {
        widget->addTouchEventListener([this, tag](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            log.push_back(tag + "." + eventName(type));
        });
        widget->addClickEventListener([this, tag](engine::Ref*) { log.push_back(tag + ".click"); });
    }

    int count(const std::string& entry) const {
        int n = 0;
        for (const auto& e : log) n += e == entry;
        return n;
    }

    // A drag in `steps` moves with a frame after each.
    void drag(const engine::Vec2& from, const engine::Vec2& to, int steps = 5, int finger = 0) {
        fx.touchDown(from, finger);
        fx.step();
        for (int i = 1; i <= steps; ++i) {
            float t = static_cast<float>(i) / static_cast<float>(steps);
            fx.touchMove(from + (to - from) * t, finger);
            fx.step();
        }
        fx.touchUp(to, finger);
        fx.step();
    }
};

}  // namespace uitest
