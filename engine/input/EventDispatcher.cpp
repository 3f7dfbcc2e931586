/*
 * Routes touches and keys to registered listeners whose nodes are in the running scene and can
 * receive input. A dispatch collects listeners by walking the scene tree, retains them for its
 * duration and rechecks each just before its callback, because callbacks may remove listeners or
 * nodes. A touch is tracked by finger id from touchBegan until it ends or is cancelled. Listeners
 * that claim it in the began phase hear its later phases, and dropClaims closes claims left over.
 * Moves and ends of an unknown id are ignored.
 */
#include "input/EventDispatcher.h"

#include <algorithm>
#include <functional>
#include <unordered_map>

#include "base/Log.h"
#include "director/Director.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "scene/Scene.h"

namespace engine {

EventDispatcher::EventDispatcher() = default;

EventDispatcher::~EventDispatcher() {
    removeAllEventListeners();
    // Gives up the reference each touch has held since touchBegan created it.
    for (auto& entry : _touches) entry.second->release();
    _touches.clear();
}

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        ENGINE_LOG_WARN("EventDispatcher: listener or node is null; not added");
        return;
    }
    if (listener->_registered) {
        ENGINE_LOG_WARN("EventDispatcher: listener is already registered; not added again");
        return;
    }
    // Balanced by the release in removeEventListener. The node is stored below without being
    // retained.
    listener->retain();
    listener->_node = node;
    listener->_registered = true;
    listener->_paused = false;
    listener->_order = ++_nextOrder;
    _listeners.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    // Compares pointers only, so a listener that is not registered is not touched.
    auto it = std::find(_listeners.begin(), _listeners.end(), listener);
    if (it == _listeners.end()) return;
    _listeners.erase(it);
    listener->_registered = false;
    // Without this, a listener added again while the finger is still down would go on hearing the
    // old touch.
    if (listener->getType() == EventListener::Type::TouchOneByOne)
        static_cast<EventListenerTouchOneByOne*>(listener)->_claimed.clear();
    listener->_node = nullptr;
    // Comes last because it may destroy the listener.
    listener->release();
}

namespace {
// A node counts as its own descendant here.
bool isDescendantOf(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->getParent())
        if (n == ancestor) return true;
    return false;
}
}  // namespace

void EventDispatcher::removeEventListenersForTarget(Node* node, bool recursive) {
    // Collected first, because removeEventListener erases from _listeners and would upset a loop
    // over it.
    std::vector<EventListener*> doomed;
    for (EventListener* l : _listeners)
        if (l->_node == node || (recursive && isDescendantOf(l->_node, node))) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> all = _listeners;
    for (EventListener* l : all) removeEventListener(l);
}

void EventDispatcher::pauseEventListenersForTarget(Node* node, bool recursive) {
    // Marks the listeners registered now; one added to the node later starts unpaused.
    for (EventListener* l : _listeners)
        if (l->_node == node || (recursive && isDescendantOf(l->_node, node))) l->_paused = true;
}

void EventDispatcher::resumeEventListenersForTarget(Node* node, bool recursive) {
    for (EventListener* l : _listeners)
        if (l->_node == node || (recursive && isDescendantOf(l->_node, node))) l->_paused = false;
}

bool EventDispatcher::hasListenersFor(const Node* node) const {
    for (const EventListener* l : _listeners)
        if (l->_node == node) return true;
    return false;
}

bool EventDispatcher::canReceive(const EventListener* listener) {
    // Asked again before each callback, since an earlier one in the same dispatch may have
    // removed, disabled or paused this listener.
    if (!listener->_registered || !listener->_enabled || listener->_paused) return false;
    const Node* node = listener->_node;
    if (!node || !node->isRunning()) return false;
    Scene* running = Director::getInstance()->getRunningScene();
    bool inRunningScene = false;
    // Goes all the way up, so a hidden or zero-scaled ancestor silences the whole subtree. Finding
    // the running scene does not end the walk, because the scene's own visibility counts too.
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0.0f || n->getScaleY() == 0.0f) return false;
        if (n == running) inRunningScene = true;
    }
    return inRunningScene;
}

// Front to back: the node drawn last comes first.
std::vector<EventListener*> EventDispatcher::listenersInDrawingOrder(int type) const {
    std::vector<EventListener*> result;
    Scene* running = Director::getInstance()->getRunningScene();
    if (!running || _listeners.empty()) return result;

    // Listeners of one node keep their order of registration here, which the final reversal turns
    // into newest first.
    std::unordered_map<const Node*, std::vector<EventListener*>> byNode;
    for (EventListener* l : _listeners)
        if (static_cast<int>(l->getType()) == type) byNode[l->_node].push_back(l);
    if (byNode.empty()) return result;

    // Walk in drawing order (children below zero, the node, the rest).
    std::vector<EventListener*> drawn;
    std::function<void(const Node*)> walk = [&](const Node* node) {
        const auto& children = node->getChildren();
        size_t i = 0;
        // Relies on children being sorted by z order, as it stops at the first one not below zero.
        // Children at -1, 0 and 2 give the order -1, node, 0, 2, which is reversed to 2, 0, node,
        // -1.
        for (; i < children.size() && children.at(i)->getLocalZOrder() < 0; ++i) walk(children.at(i));
        auto it = byNode.find(node);
        if (it != byNode.end()) drawn.insert(drawn.end(), it->second.begin(), it->second.end());
        for (; i < children.size(); ++i) walk(children.at(i));
    };
    walk(running);
    // Reversed: the last drawn first and, on one node, the newest listener first.
    result.assign(drawn.rbegin(), drawn.rend());
    return result;
}

void EventDispatcher::dispatchTouch(EventTouch::Phase phase, Touch* touch) {
    const int id = touch->getId();
    const bool last = phase == EventTouch::Phase::Ended || phase == EventTouch::Phase::Cancelled;
    // A finger id starts afresh: no claim of an earlier touch survives.
    if (phase == EventTouch::Phase::Began) dropClaims(touch);
    std::vector<EventListener*> listeners =
        listenersInDrawingOrder(static_cast<int>(EventListener::Type::TouchOneByOne));
    // A callback may remove any listener in this list, and removal gives up the dispatcher's
    // reference. The release after the loop covers the whole list, also after a break.
    for (EventListener* l : listeners) l->retain();
    EventTouch event(phase);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (!canReceive(l)) continue;
        RefGuard nodeGuard(l->_node);
        event.setCurrentTarget(l->_node);
        if (phase == EventTouch::Phase::Began) {
            // Without a began callback a listener cannot claim, so it hears nothing of this touch.
            if (!l->onTouchBegan) continue;
            bool claimed = l->onTouchBegan(touch, &event);
            if (claimed) {
                // Removal inside the callback has already cleared the claims; inserting now would
                // leave a stale id on an unregistered listener.
                if (l->_registered) l->_claimed.insert(id);
                // Swallowed even when the listener removed itself inside "began".
                if (l->_swallow) break;
            }
        } else {
            // Only claimants hear the rest of a touch, each of them.
            if (l->_claimed.count(id) == 0) continue;
            // Erased before the callback, so that dropClaims below does not also report the claim
            // as lost to a listener that heard the end.
            if (last) l->_claimed.erase(id);
            if (phase == EventTouch::Phase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &event);
            if (phase == EventTouch::Phase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &event);
            if (phase == EventTouch::Phase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &event);
        }
        // Claimants not reached because an end was stopped are told through onClaimLost by
        // dropClaims.
        if (event.isStopped()) break;
    }
    for (EventListener* l : listeners) l->release();
    // The claims the end could not reach (a node hidden, paused or detached, a
    // listener disabled) end with the touch all the same.
    if (last) dropClaims(touch);
}

void EventDispatcher::dropClaims(Touch* touch) {
    // Works in two passes: claims are erased and their holders retained first, then the callbacks
    // run, as these may change _listeners.
    std::vector<EventListenerTouchOneByOne*> lost;
    for (EventListener* base : _listeners) {
        if (base->getType() != EventListener::Type::TouchOneByOne) continue;
        auto* l = static_cast<EventListenerTouchOneByOne*>(base);
        if (l->_claimed.erase(touch->getId()) == 0) continue;
        l->retain();
        lost.push_back(l);
    }
    for (EventListenerTouchOneByOne* l : lost) {
        // An earlier callback may have removed this listener, which also clears its node.
        if (l->_registered && l->onClaimLost) {
            RefGuard nodeGuard(l->_node);
            auto callback = l->onClaimLost;  // it may replace itself
            callback(touch);
        }
        l->release();
    }
}

void EventDispatcher::touchBegan(int id, const Vec2& point) {
    // A finger that goes down while input is off is not stored, so its later moves and end are
    // ignored even if input is on again by then.
    if (!_enabled) return;
    auto it = _touches.find(id);
    if (it != _touches.end()) {
        ENGINE_LOG_WARN("EventDispatcher: finger %d began twice; the first touch is cancelled", id);
        touchCancelled(id, it->second->getLocation());
    }
    auto* touch = new Touch(id, point);
    _touches[id] = touch;
    // A callback may cancel this very touch, which releases the reference held by the map.
    RefGuard guard(touch);
    dispatchTouch(EventTouch::Phase::Began, touch);
}

void EventDispatcher::touchMoved(int id, const Vec2& point) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    Touch* touch = it->second;
    RefGuard guard(touch);
    // Done even while input is off, so that the stored location stays current.
    touch->moveTo(point);
    if (_enabled) dispatchTouch(EventTouch::Phase::Moved, touch);
}

void EventDispatcher::touchEnded(int id, const Vec2& point) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    Touch* touch = it->second;
    // Taken out of the map before the dispatch, so a callback that cancels all touches or begins
    // the same id again does not meet this one. The map's reference passes to this method, which
    // releases it at the end. The dispatch ignores _enabled, so claims close even while input is
    // off.
    _touches.erase(it);
    touch->moveTo(point);
    touch->markEnded();
    dispatchTouch(EventTouch::Phase::Ended, touch);
    touch->release();
}

void EventDispatcher::touchCancelled(int id, const Vec2& point) {
    auto it = _touches.find(id);
    if (it == _touches.end()) return;
    Touch* touch = it->second;
    _touches.erase(it);
    touch->moveTo(point);
    touch->markEnded();
    dispatchTouch(EventTouch::Phase::Cancelled, touch);
    touch->release();
}

void EventDispatcher::cancelAllTouches() {
    // Copied because touchCancelled erases from the map. A finger that a callback has ended in the
    // meantime is not found there and is skipped.
    std::vector<std::pair<int, Vec2>> down;
    for (auto& entry : _touches) down.emplace_back(entry.first, entry.second->getLocation());
    for (auto& d : down) touchCancelled(d.first, d.second);
}

void EventDispatcher::keyPressed(KeyCode code) {
    if (!_enabled) return;
    // Keys have no claims: a key goes to each listener able to receive it until one stops the
    // event.
    auto listeners = listenersInDrawingOrder(static_cast<int>(EventListener::Type::Keyboard));
    for (EventListener* l : listeners) l->retain();
    EventKeyboard event(code, true);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!canReceive(l) || !l->onKeyPressed) continue;
        RefGuard nodeGuard(l->getNode());
        event.setCurrentTarget(l->getNode());
        l->onKeyPressed(code, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : listeners) l->release();
}

void EventDispatcher::keyReleased(KeyCode code) {
    if (!_enabled) return;
    // Collected anew and not tied to the press, so a listener may hear a release whose press it
    // did not get.
    auto listeners = listenersInDrawingOrder(static_cast<int>(EventListener::Type::Keyboard));
    for (EventListener* l : listeners) l->retain();
    EventKeyboard event(code, false);
    for (EventListener* base : listeners) {
        auto* l = static_cast<EventListenerKeyboard*>(base);
        if (!canReceive(l) || !l->onKeyReleased) continue;
        RefGuard nodeGuard(l->getNode());
        event.setCurrentTarget(l->getNode());
        l->onKeyReleased(code, &event);
        if (event.isStopped()) break;
    }
    for (EventListener* l : listeners) l->release();
}

}  // namespace engine
