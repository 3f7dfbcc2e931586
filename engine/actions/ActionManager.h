// Runs every node's actions, target by target in the order targets got their
// first action, and within a target in the order actions were added.
#pragma once

#include <unordered_map>
#include <vector>

#include "base/Vector.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager();
    ~ActionManager();

    // `paused` applies only when the target has no actions; otherwise the new
    // action joins the target's current state. The target is retained while
    // it has actions.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    // Steps every action that was added before this frame.
    void update(float dt, long frame);
    // The frame now running: actions added from here on first step in the next.
    void beginFrame(long frame) { _frame = frame; }

private:
    struct Entry {
        Action* action;
        long sinceFrame;
        bool removed;
    };
    struct Element {
        Node* target;
        std::vector<Entry> actions;
        bool paused;
        bool hasRemoved = false;  // entries marked removed wait for compact()
    };
    Element* find(const Node* target) const;
    void markRemoved(Element& element, size_t index);
    void compact();

    std::vector<Element*> _elements;
    std::unordered_map<const Node*, Element*> _byTarget;
    long _frame = 0;
    bool _updating = false;
    bool _needsCompact = false;  // an entry or an element waits to be dropped
};

}  // namespace engine
