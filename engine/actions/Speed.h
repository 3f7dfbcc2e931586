// Runs a timed action faster or slower: each frame the inner action steps by
// the frame's time times the speed (2 ends it in half the frames).
#pragma once

#include "actions/Action.h"

namespace engine {

class Speed : public Action {
public:
    static Speed* create(ActionInterval* action, float speed);
    bool initWithAction(ActionInterval* action, float speed);
    Speed* clone() const override;
    Speed* reverse() const override;

    void startWithTarget(Node* target) override;
    void stop() override;
    void step(float dt) override;
    bool isDone() const override;

    float getSpeed() const { return _speed; }
    // Takes effect from the next step; a negative speed is read as 0.
    void setSpeed(float speed);
    ActionInterval* getInnerAction() const { return _inner; }
    ~Speed() override;

protected:
    ActionInterval* _inner = nullptr;
    float _speed = 1.0f;
    bool _innerStarted = false;
};

}  // namespace engine
