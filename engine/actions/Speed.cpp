/*
 * Wraps another action and passes it scaled time, keeping no clock of its own. Start, stop and
 * completion are forwarded to the inner action, and _innerStarted records whether it was started,
 * so step does nothing before a start with a real target.
 */
#include "actions/Speed.h"

#include <new>

#include "base/Log.h"

namespace engine {

Speed* Speed::create(ActionInterval* action, float speed) {
    auto* s = new (std::nothrow) Speed();
    if (s && s->initWithAction(action, speed)) {
        s->autorelease();
        return s;
    }
    delete s;
    return nullptr;
}

bool Speed::initWithAction(ActionInterval* action, float speed) {
    if (!action) {
        ENGINE_LOG_WARN("Speed: no action to run");
        return false;
    }
    // Retained before the old one is released, so passing the same action again cannot free it.
    action->retain();
    if (_inner) _inner->release();
    _inner = action;
    setSpeed(speed);
    return true;
}

Speed::~Speed() {
    if (_inner) _inner->release();
}

Speed* Speed::clone() const {
    return Speed::create(_inner->clone(), _speed);
}

Speed* Speed::reverse() const {
    ActionInterval* r = _inner->reverse();
    if (!r) {
        ENGINE_LOG_WARN("Speed: the inner action has no reverse");
        return nullptr;
    }
    return Speed::create(r, _speed);
}

void Speed::setSpeed(float speed) {
    // Written as a negated test so that NaN, too, becomes 0.
    if (!(speed >= 0.0f)) {
        ENGINE_LOG_WARN("Speed: bad speed %g, using 0", static_cast<double>(speed));
        speed = 0.0f;
    }
    _speed = speed;
}

void Speed::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    _innerStarted = target != nullptr;
    if (target) _inner->startWithTarget(target);
}

void Speed::stop() {
    if (_innerStarted) {
        // Cleared first, so a nested stop does not stop the inner action twice.
        _innerStarted = false;
        _inner->stop();
    }
    Action::stop();
}

void Speed::step(float dt) {
    if (!_innerStarted) return;
    RefGuard guard(this);
    RefGuard innerGuard(_inner);
    _inner->step(dt * _speed);
}

bool Speed::isDone() const {
    return _inner->isDone();
}

}  // namespace engine
