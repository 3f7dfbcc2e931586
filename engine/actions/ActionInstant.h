// Actions that take no time: call-backs, showing and hiding, placing, and a
// node removing itself. Each acts once, at its first step (or when a
// sequence reaches it), and keeps the target alive while it acts.
#pragma once

#include <functional>

#include "actions/Action.h"
#include "base/Types.h"

namespace engine {

class Show : public ActionInstant {
public:
    static Show* create();
    Show* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class Hide : public ActionInstant {
public:
    static Hide* create();
    Hide* clone() const override;
    ActionInstant* reverse() const override;
    void update(float t) override;
};

class ToggleVisibility : public ActionInstant {
public:
    static ToggleVisibility* create();
    ToggleVisibility* clone() const override;
    ToggleVisibility* reverse() const override;
    void update(float t) override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& position);
    Place* clone() const override;
    Place* reverse() const override;
    void update(float t) override;

protected:
    Vec2 _position;
};

// Removes the target from its parent; with `cleanup` (the default) its
// actions and timers, and those of its children, stop as well.
class RemoveSelf : public ActionInstant {
public:
    static RemoveSelf* create(bool cleanup = true);
    RemoveSelf* clone() const override;
    RemoveSelf* reverse() const override;
    void update(float t) override;

protected:
    bool _cleanup = true;
};

// Calls any callable. The call may stop this action, remove the target or run
// new actions on it.
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(const std::function<void()>& callback);
    CallFunc* clone() const override;
    CallFunc* reverse() const override;
    void update(float t) override;
    // Calls the call-back now (an empty one does nothing).
    virtual void execute();

protected:
    std::function<void()> _callback;
};

// Calls a callable with the target node.
class CallFuncN : public CallFunc {
public:
    static CallFuncN* create(const std::function<void(Node*)>& callback);
    CallFuncN* clone() const override;
    CallFuncN* reverse() const override;
    void execute() override;

protected:
    std::function<void(Node*)> _callbackN;
};

}  // namespace engine
