/*
 * Makes the actions that do their work in a single update and ignore the time passed to it. Each
 * create returns an autoreleased object, or null if the allocation fails, and clone and reverse
 * build new objects from the stored settings. The call-back actions share one path: CallFunc's
 * update calls the virtual execute, which CallFuncN replaces to pass the target along. Those and
 * RemoveSelf guard themselves and the target, because their work can release either one.
 */
#include "actions/ActionInstant.h"

#include <new>

#include "scene/Node.h"

namespace engine {
namespace {

// There is no init step that could fail, so null here just means that the allocation failed, and
// it is passed on to the caller.
template <class T>
T* autoreleased(T* action) {
    if (action) action->autorelease();
    return action;
}

}  // namespace

// ===================================================================== Show

Show* Show::create() {
    return autoreleased(new (std::nothrow) Show());
}

Show* Show::clone() const {
    return Show::create();
}

// The reverse hides the node whatever its state was before Show ran; no earlier visibility is
// recorded.
ActionInstant* Show::reverse() const {
    return Hide::create();
}

void Show::update(float t) {
    (void)t;
    if (_target) _target->setVisible(true);
}

// ===================================================================== Hide

Hide* Hide::create() {
    return autoreleased(new (std::nothrow) Hide());
}

Hide* Hide::clone() const {
    return Hide::create();
}

ActionInstant* Hide::reverse() const {
    return Show::create();
}

void Hide::update(float t) {
    (void)t;
    if (_target) _target->setVisible(false);
}

// ========================================================= ToggleVisibility

ToggleVisibility* ToggleVisibility::create() {
    return autoreleased(new (std::nothrow) ToggleVisibility());
}

ToggleVisibility* ToggleVisibility::clone() const {
    return ToggleVisibility::create();
}

// Toggling twice restores the first state, so the action is its own reverse.
ToggleVisibility* ToggleVisibility::reverse() const {
    return ToggleVisibility::create();
}

void ToggleVisibility::update(float t) {
    (void)t;
    if (_target) _target->setVisible(!_target->isVisible());
}

// ==================================================================== Place

Place* Place::create(const Vec2& position) {
    Place* action = new (std::nothrow) Place();
    if (action) action->_position = position;
    return autoreleased(action);
}

Place* Place::clone() const {
    return Place::create(_position);
}

// The position before the move is not recorded, so the reverse places the node at the same point.
Place* Place::reverse() const {
    return Place::create(_position);
}

void Place::update(float t) {
    (void)t;
    if (_target) _target->setPosition(_position);
}

// =============================================================== RemoveSelf

RemoveSelf* RemoveSelf::create(bool cleanup) {
    RemoveSelf* action = new (std::nothrow) RemoveSelf();
    if (action) action->_cleanup = cleanup;
    return autoreleased(action);
}

RemoveSelf* RemoveSelf::clone() const {
    return RemoveSelf::create(_cleanup);
}

RemoveSelf* RemoveSelf::reverse() const {
    return RemoveSelf::create(_cleanup);
}

void RemoveSelf::update(float t) {
    (void)t;
    if (!_target) return;
    // Removal can drop the parent's reference to the target and, with cleanup, the target's
    // actions, this one among them.
    RefGuard selfGuard(this);
    RefGuard targetGuard(_target);
    _target->removeFromParentAndCleanup(_cleanup);
}

// ================================================================= CallFunc

CallFunc* CallFunc::create(const std::function<void()>& callback) {
    CallFunc* action = new (std::nothrow) CallFunc();
    if (action) action->_callback = callback;
    return autoreleased(action);
}

CallFunc* CallFunc::clone() const {
    return CallFunc::create(_callback);
}

// A call cannot be undone, so the reverse makes the same call.
CallFunc* CallFunc::reverse() const {
    return clone();
}

void CallFunc::update(float t) {
    (void)t;
    execute();
}

void CallFunc::execute() {
    if (!_callback) return;
    // The call may release this action and the target; both live until it returns.
    RefGuard selfGuard(this);
    RefGuard targetGuard(_target);
    // Runs a copy, so that the callable and what it captured live on even if _callback is replaced
    // during the call.
    std::function<void()> callback = _callback;
    callback();
}

// ================================================================ CallFuncN

CallFuncN* CallFuncN::create(const std::function<void(Node*)>& callback) {
    CallFuncN* action = new (std::nothrow) CallFuncN();
    // The inherited _callback stays empty, so execute has to be replaced as well.
    if (action) action->_callbackN = callback;
    return autoreleased(action);
}

CallFuncN* CallFuncN::clone() const {
    return CallFuncN::create(_callbackN);
}

CallFuncN* CallFuncN::reverse() const {
    return clone();
}

void CallFuncN::execute() {
    if (!_callbackN) return;
    RefGuard selfGuard(this);
    // Read once, so that the node that is guarded is also the one passed on, even if the action
    // loses its target meanwhile.
    Node* target = _target;
    RefGuard targetGuard(target);
    std::function<void(Node*)> callback = _callbackN;
    callback(target);
}

}  // namespace engine
