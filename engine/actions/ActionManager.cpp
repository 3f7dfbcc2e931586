/*
 * Keeps one element per target, listing that target's actions, and steps them each frame.
 * _elements fixes the order of the walk, _byTarget finds the element for a node, and actions and
 * targets are held by reference count. Removal has two stages: markRemoved flags an entry, stops
 * its action and drops the references, then compact erases flagged entries and frees elements
 * without a target. During update the second stage waits, because a step may add or remove actions
 * while the walk still uses indexes into the vectors.
 */
#include "actions/ActionManager.h"

#include <algorithm>

#include "actions/Action.h"
#include "scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    removeAllActions();
    compact();
}

ActionManager::Element* ActionManager::find(const Node* target) const {
    auto it = _byTarget.find(target);
    return it == _byTarget.end() ? nullptr : it->second;
}

// Adding an action that is already live on this target changes nothing. The entry is stored and
// the action retained before startWithTarget runs, so the start sees an action that is already
// registered. The target is retained once per element, not once per action.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Element* element = find(target);
    if (!element) {
        element = new Element{target, {}, paused, false};
        target->retain();
        _elements.push_back(element);
        _byTarget[target] = element;
    }
    for (const Entry& e : element->actions)
        if (e.action == action && !e.removed) return;
    action->retain();
    // Stamped with the running frame: an action added in frame 7 is passed over by the update for
    // 7 and first steps in 8.
    element->actions.push_back(Entry{action, _frame, false});
    action->startWithTarget(target);
}

void ActionManager::markRemoved(Element& element, size_t index) {
    Entry& entry = element.actions[index];
    if (entry.removed) return;
    // The flags go up before stop() runs, so a call back into removal for the same entry returns
    // at the check above.
    entry.removed = true;
    element.hasRemoved = true;
    _needsCompact = true;
    // Taken out of the entry first, because stop() may add an action and so move the vector's
    // storage, leaving the reference dangling.
    Action* action = entry.action;
    // A stopped action hears of it at once, so that a sequence stopped by its
    // own call-back runs nothing more in that frame.
    if (action->getTarget()) action->stop();
    action->release();
    // An element with no live action is forgotten at once, so that a new
    // action on the target starts from the target's own running state.
    bool anyLeft =
        std::any_of(element.actions.begin(), element.actions.end(), [](const Entry& e) { return !e.removed; });
    if (!anyLeft) {
        _byTarget.erase(element.target);
        Node* target = element.target;
        element.target = nullptr;
        target->release();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    if (Element* element = find(action->getOriginalTarget())) {
        for (size_t i = 0; i < element->actions.size(); ++i) {
            if (element->actions[i].action == action && !element->actions[i].removed) {
                markRemoved(*element, i);
                break;
            }
        }
    }
    if (!_updating) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    if (Element* element = find(target)) {
        for (size_t i = 0; i < element->actions.size(); ++i) {
            if (!element->actions[i].removed && element->actions[i].action->getTag() == tag) {
                markRemoved(*element, i);
                break;
            }
        }
    }
    if (!_updating) compact();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    // Removing the last action releases the target, so the guard keeps the node alive until the
    // call ends.
    RefGuard guard(target);
    if (Element* element = find(target)) {
        for (size_t i = 0; i < element->actions.size() && element->target; ++i)
            if (!element->actions[i].removed && element->actions[i].action->getTag() == tag) markRemoved(*element, i);
    }
    if (!_updating) compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    RefGuard guard(target);
    if (Element* element = find(target)) {
        for (size_t i = 0; i < element->actions.size() && element->target; ++i)
            if (!element->actions[i].removed) markRemoved(*element, i);
    }
    if (!_updating) compact();
}

void ActionManager::removeAllActions() {
    for (Element* element : _elements)
        for (size_t i = 0; i < element->actions.size() && element->target; ++i)
            if (!element->actions[i].removed) markRemoved(*element, i);
    if (!_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Element* element = find(target);
    if (!element) return nullptr;
    for (const Entry& e : element->actions)
        if (!e.removed && e.action->getTag() == tag) return e.action;
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    Element* element = find(target);
    if (!element) return 0;
    return static_cast<size_t>(
        std::count_if(element->actions.begin(), element->actions.end(), [](const Entry& e) { return !e.removed; }));
}

void ActionManager::pauseTarget(Node* target) {
    // Without an element there is nothing to pause, and the call leaves no trace for actions added
    // later.
    if (Element* element = find(target)) element->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Element* element = find(target)) element->paused = false;
}

void ActionManager::update(float dt, long frame) {
    _frame = frame;
    // Set for the whole walk so that removals only flag entries; ei and ai would point at the
    // wrong items if compact ran in between.
    _updating = true;
    // Elements are only appended during the walk and freed in compact().
    size_t elementCount = _elements.size();
    for (size_t ei = 0; ei < elementCount; ++ei) {
        Element* element = _elements[ei];
        if (!element->target || element->paused) continue;
        RefGuard targetGuard(element->target);
        size_t actionCount = element->actions.size();
        // The count is fixed up front, but the target and the pause flag are read again for each
        // action, so a step that pauses the target also holds back its remaining actions this
        // frame.
        for (size_t ai = 0; ai < actionCount && element->target && !element->paused; ++ai) {
            // A copy, since a step that adds an action to this target can reallocate the vector.
            // Its removed flag can therefore go stale, and later checks read the vector again.
            Entry entry = element->actions[ai];
            if (entry.removed || entry.sinceFrame >= frame) continue;
            RefGuard actionGuard(entry.action);
            entry.action->step(dt);
            // The step may have removed the action (or all of the target's).
            if (!element->target || element->actions[ai].removed) continue;
            if (entry.action->isDone()) {
                entry.action->stop();
                if (element->target && !element->actions[ai].removed) markRemoved(*element, ai);
            }
        }
    }
    _updating = false;
    compact();
}

void ActionManager::compact() {
    if (!_needsCompact) return;
    _needsCompact = false;
    for (Element* element : _elements) {
        if (!element->hasRemoved) continue;
        element->hasRemoved = false;
        element->actions.erase(
            std::remove_if(element->actions.begin(), element->actions.end(), [](const Entry& e) { return e.removed; }),
            element->actions.end());
    }
    // remove_if asks the predicate once per element, so each dead one is deleted once; the stale
    // pointers left at the tail are cut off by the erase below.
    auto dead = std::remove_if(_elements.begin(), _elements.end(), [](Element* e) {
        if (e->target) return false;
        delete e;
        return true;
    });
    _elements.erase(dead, _elements.end());
}

}  // namespace engine
