/*
 * Turns frame time into progress: starting sets the target and clears the done flag, and stepping
 * calls update().
 */
#include "actions/Action.h"

#include <algorithm>

#include "scene/Node.h"

namespace engine {

void Action::startWithTarget(Node* target) {
    _originalTarget = target;
    _target = target;
}

void Action::stop() {
    // _originalTarget stays set after a stop.
    _target = nullptr;
}

bool ActionInterval::initWithDuration(float duration) {
    _duration = duration;
    _elapsed = 0.0;
    _done = false;
    return true;
}

void ActionInterval::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // Lets a finished action run again.
    _elapsed = 0.0;
    _done = false;
}

void ActionInterval::step(float dt) {
    _elapsed += dt;
    double t = 1.0;
    // A duration of 2 with 0.5 elapsed gives t = 0.25; a zero duration finishes on the first step.
    if (_duration > 0.0f && _elapsed + ACTION_TIME_EPSILON < _duration) t = std::max(0.0, _elapsed / _duration);
    if (t >= 1.0) _done = true;
    update(static_cast<float>(t));
}

bool ActionInterval::isDone() const {
    return _done;
}

void ActionInstant::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    _done = false;
}

void ActionInstant::step(float dt) {
    (void)dt;
    // Set first, so isDone() is already true inside update().
    _done = true;
    update(1.0f);
}

}  // namespace engine
