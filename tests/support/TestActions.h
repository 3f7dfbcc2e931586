// Small actions for tests that need an action to be running.
#pragma once

#include "actions/Action.h"

namespace engine {
namespace test {

// Does nothing for its duration.
class HoldAction : public ActionInterval {
public:
    static HoldAction* create(float duration) {
        auto* a = new HoldAction();
        a->initWithDuration(duration);
        a->autorelease();
        return a;
    }
    HoldAction* clone() const override { return create(_duration); }
};

}  // namespace test
}  // namespace engine
