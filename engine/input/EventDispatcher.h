// Dispatches touches and keys to listeners front to back in drawing order:
// the node drawn last is asked first.
#pragma once

#include <map>
#include <vector>

#include "base/Types.h"
#include "input/Event.h"

namespace engine {

class EventListener;
class Node;
class Touch;

class EventDispatcher {
public:
    EventDispatcher();
    ~EventDispatcher();

    // The listener lives as long as it is registered; it is removed with its
    // node (when the node is destroyed or cleaned up).
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node, bool recursive = false);
    void removeAllEventListeners();
    void pauseEventListenersForTarget(Node* node, bool recursive = false);
    void resumeEventListenersForTarget(Node* node, bool recursive = false);
    bool hasListenersFor(const Node* node) const;

    // Off during scene transitions.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }

    // Input from the backend, in design-space points.
    void touchBegan(int id, const Vec2& point);
    void touchMoved(int id, const Vec2& point);
    void touchEnded(int id, const Vec2& point);
    void touchCancelled(int id, const Vec2& point);
    void keyPressed(KeyCode code);
    void keyReleased(KeyCode code);
    // Ends every finger that is down (as a cancel), for example on a scene reset.
    void cancelAllTouches();

private:
    std::vector<EventListener*> listenersInDrawingOrder(int type) const;
    void dispatchTouch(EventTouch::Phase phase, Touch* touch);
    // Ends every claim on the touch's finger id, telling each claimant's
    // onClaimLost.
    void dropClaims(Touch* touch);
    static bool canReceive(const EventListener* listener);

    std::vector<EventListener*> _listeners;
    std::map<int, Touch*> _touches;
    unsigned long _nextOrder = 0;
    bool _enabled = true;
};

}  // namespace engine
