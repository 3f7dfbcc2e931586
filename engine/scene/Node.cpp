/*
 * Implements the scene-graph node: a tree in which parents hold their children and children point
 * back with a bare pointer. Adding a child to a running parent enters it at once; otherwise it
 * enters when the parent does, and detaching runs the exit hooks before the link is cut.
 * Transforms are computed on demand by walking up the parents, while displayed opacity and colour
 * are stored and pushed down the tree on change. Actions, timers and listeners live in managers
 * reached through the Director, keyed by node and paused while the node is not running. Child
 * order is sorted lazily, behind a dirty flag.
 */
#include "scene/Node.h"

#include <algorithm>
#include <cstring>

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "director/Director.h"
#include "input/EventDispatcher.h"
#include "input/Touch.h"
#include "scene/Renderer.h"
#include "scheduler/Scheduler.h"

namespace engine {
namespace {

// One counter serves all nodes, so a higher number means a later creation, insertion or
// reordering. It breaks ties between siblings with equal z.
unsigned int nextOrderOfArrival() {
    static unsigned int counter = 0;
    return ++counter;
}

// A timer key for a member-function selector: its bytes, in hex.
std::string selectorKey(SEL_SCHEDULE selector) {
    unsigned char bytes[sizeof(SEL_SCHEDULE)];
    // A member-function pointer cannot be cast to an integer, so its bytes are copied out.
    // Scheduling and unscheduling build the key the same way, which is how unschedule() finds the
    // timer.
    std::memcpy(bytes, &selector, sizeof(bytes));
    static const char* hex = "0123456789abcdef";
    std::string key = "sel:";
    for (unsigned char b : bytes) {
        // High half first: the byte 0x4f appends '4' and then 'f'.
        key += hex[b >> 4];
        key += hex[b & 15];
    }
    return key;
}

// The children as a walk starts, each held until the walk ends (a hook may
// remove a sibling): a Vector copy, without its allocation for the few
// children most nodes have.
class ChildSnapshot {
public:
    explicit ChildSnapshot(const Vector<Node*>& children) : _count(children.size()) {
        // Up to 8 children fit in the inline array; a ninth moves the whole list to the heap
        // vector.
        if (_count > kInline) {
            _heap.assign(children.begin(), children.end());
            _list = _heap.data();
        } else {
            std::copy(children.begin(), children.end(), _inline);
        }
        // Each child is retained here and released in the destructor, so one detached by a hook
        // stays valid until the walk is over. Walkers still check _parent to skip it.
        for (size_t i = 0; i < _count; ++i) _list[i]->retain();
    }
    ~ChildSnapshot() {
        for (size_t i = 0; i < _count; ++i) _list[i]->release();
    }
    // A copy would release the children a second time, and its _list could point into the other
    // object's inline array.
    ChildSnapshot(const ChildSnapshot&) = delete;
    ChildSnapshot& operator=(const ChildSnapshot&) = delete;
    Node* const* begin() const { return _list; }
    Node* const* end() const { return _list + _count; }

private:
    static constexpr size_t kInline = 8;
    size_t _count;
    Node* _inline[kInline];
    std::vector<Node*> _heap;
    Node** _list = _inline;
};

Scheduler* scheduler() {
    return Director::getInstance()->getScheduler();
}
ActionManager* actionManager() {
    return Director::getInstance()->getActionManager();
}
EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

}  // namespace

// This number is provisional; insertChild() gives the node a new one when it joins a parent.
Node::Node() : _orderOfArrival(nextOrderOfArrival()) {}

Node::~Node() {
    // A child retained elsewhere outlives this node, so its bare parent pointer has to be cleared
    // before the list lets go of it.
    for (Node* child : _children) child->_parent = nullptr;
    _children.clear();
    if (dispatcher()->hasListenersFor(this)) dispatcher()->removeEventListenersForTarget(this);
}

bool Node::init() {
    return true;
}

// ---------------------------------------------------------------- children

void Node::addChild(Node* child) {
    // The null test only protects the read of the z order; the overload it calls logs and ignores
    // a null child.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        ENGINE_LOG_WARN("Node::addChild: null child ignored");
        return;
    }
    if (child->_parent) {
        ENGINE_LOG_WARN("Node::addChild: child already has a parent; ignored");
        return;
    }
    insertChild(child, localZOrder);
    // A parent that is already running will not walk its children again, so the child's entry
    // hooks run now. Under a parent that is not running, they wait for its onEnter().
    if (_running) {
        child->onEnter();
        child->onEnterTransitionDidFinish();
    }
    // A cascading parent has to push its current values once here, or the new child would keep its
    // old ones until the next change.
    if (_cascadeOpacity) child->updateDisplayedOpacity(_displayedOpacity);
    if (_cascadeColor) child->updateDisplayedColor(_displayedColor);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Set before the insertion, so the child's onEnter() already sees its tag.
    if (child) child->_tag = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->_name = name;
    addChild(child, localZOrder);
}

void Node::insertChild(Node* child, int z) {
    child->_localZOrder = z;
    child->_orderOfArrival = nextOrderOfArrival();
    child->_parent = this;
    _children.pushBack(child);
    // Sorting is put off until the order is needed, so adding many children in a row costs one
    // sort at most.
    _reorderChildDirty = true;
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->_parent != this) return;
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool doCleanup) {
    // The order matters here. The guard keeps the child alive once the list drops it, and the exit
    // hooks and cleanup run while _parent is still set, so they can still reach the parent.
    RefGuard guard(child);
    if (_running) {
        child->onExitTransitionDidStart();
        child->onExit();
    }
    // Without cleanup the child keeps its actions and timers, paused by onExit(), and they go on
    // when it is added to a running parent again.
    if (doCleanup) child->cleanup();
    child->_parent = nullptr;
    _children.eraseObject(child);
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // This may release the last reference, so the caller must not touch the node afterwards unless
    // it holds one.
    if (_parent) _parent->removeChild(this, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    // Removes the first match only; further children with the same tag stay.
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    const Vector<Node*> children = _children;  // holds them: an exit hook may remove a sibling
    for (Node* child : children) {
        // Skips children that an earlier child's exit hook has already removed. Children added by
        // such a hook are not in the copy and stay.
        if (child->_parent == this) detachChild(child, cleanup);
    }
}

// Looks at direct children only, in the list's present order. With duplicate tags, the one
// returned can change after a sort.
Node* Node::getChildByTag(int tag) const {
    for (Node* child : _children)
        if (child->_tag == tag) return child;
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : _children)
        if (child->_name == name) return child;
    return nullptr;
}

// Returns the live list, not a copy. A caller that adds or removes children while iterating needs
// a copy of its own.
const Vector<Node*>& Node::getChildren() const {
    sortAllChildren();
    return _children;
}

void Node::sortAllChildren() const {
    if (!_reorderChildDirty) return;
    // Lower z comes first, then earlier arrival. Children given as (z, arrival) (0, 5), (0, 7) and
    // (-1, 9) end up as (-1, 9), (0, 5), (0, 7).
    auto before = [](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) return a->_localZOrder < b->_localZOrder;
        return a->_orderOfArrival < b->_orderOfArrival;
    };
    // Most additions land in order already (a new child arrives last).
    if (std::is_sorted(_children.begin(), _children.end(), before)) {
        _reorderChildDirty = false;
        return;
    }
    // Sorts plain pointers and then builds a new Vector from them. The old list still holds the
    // children until the swap, so none can be freed in between.
    std::vector<Node*> sorted = _children.snapshot();
    std::stable_sort(sorted.begin(), sorted.end(), before);
    Vector<Node*> reordered;
    reordered.reserve(sorted.size());
    for (Node* n : sorted) reordered.pushBack(n);
    _children.swap(reordered);
    _reorderChildDirty = false;
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) return;
    child->_localZOrder = localZOrder;
    // A new arrival number puts the child behind its siblings of equal z, even when the z it is
    // given is the one it had.
    child->_orderOfArrival = nextOrderOfArrival();
    _reorderChildDirty = true;
}

void Node::setLocalZOrder(int z) {
    // Goes through the parent so that its list is marked for sorting. Without a parent the value
    // is just stored, and addChild(child) uses it later.
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        _localZOrder = z;
    }
}

// --------------------------------------------------------------- transform

void Node::setPosition(const Vec2& position) {
    _position = position;
}
void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
}
void Node::setContentSize(const Size& size) {
    _contentSize = size;
}
void Node::setScale(float scale) {
    // Both scale overloads go through the per-axis virtual setters, so a subclass that overrides
    // those sees each change.
    setScaleX(scale);
    setScaleY(scale);
}
void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}
void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
}
void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
}
void Node::setRotation(float degrees) {
    _rotation = degrees;
}

AffineTransform Node::getNodeToParentTransform() const {
    // parent <- translate(position) * rotate(-rotation) * scale * translate(-anchor)
    Vec2 anchor = getAnchorPointInPoints();
    Vec2 position = _position;
    // Adding the anchor offset cancels the shift below at scale 1 without rotation, so the
    // lower-left corner lands on the position.
    if (_ignoreAnchorPointForPosition) position += anchor;
    // Rotation is given clockwise, while cos and sin turn counter-clockwise, hence the minus. At
    // 90 degrees the node's x axis (a, b) becomes (0, -1), pointing down.
    float radians = -degreesToRadians(_rotation);
    float c = std::cos(radians);
    float s = std::sin(radians);
    AffineTransform t;
    t.a = c * _scaleX;
    t.b = s * _scaleX;
    t.c = -s * _scaleY;
    t.d = c * _scaleY;
    // Chosen so that the anchor point maps exactly onto the position. For a 100x40 box with a
    // centre anchor at (200, 100) and scale 2, the anchor is (50, 20), tx is 200 - 100 = 100 and
    // ty is 100 - 40 = 60; the point (50, 20) then maps to (200, 100).
    t.tx = position.x - (t.a * anchor.x + t.c * anchor.y);
    t.ty = position.y - (t.b * anchor.x + t.d * anchor.y);
    return t;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor goes on the left, so the node's own transform applies first and the root's
    // last. Nothing is cached: the cost grows with the depth of the node.
    for (const Node* p = _parent; p; p = p->_parent) t = p->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const {
    // Needs non-zero scales on the node and its ancestors, as a collapsed transform has no
    // inverse.
    return getNodeToWorldTransform().inverse();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertToNodeSpaceAR(const Vec2& worldPoint) const {
    // In a 100x40 box with a centre anchor, the node point (50, 20) comes out as (0, 0).
    // convertToWorldSpaceAR() adds the same offset back before transforming.
    return convertToNodeSpace(worldPoint) - getAnchorPointInPoints();
}

Vec2 Node::convertToWorldSpaceAR(const Vec2& nodePoint) const {
    return convertToWorldSpace(nodePoint + getAnchorPointInPoints());
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return convertToNodeSpace(touch->getLocation());
}

Vec2 Node::convertTouchToNodeSpaceAR(const Touch* touch) const {
    return convertToNodeSpaceAR(touch->getLocation());
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyRect(Rect(0, 0, _contentSize.width, _contentSize.height));
}

// -------------------------------------------------------------- appearance

void Node::setOpacity(uint8_t opacity) {
    _realOpacity = opacity;
    // A parent that does not cascade counts as fully opaque, as does having no parent.
    uint8_t parentOpacity = (_parent && _parent->_cascadeOpacity) ? _parent->_displayedOpacity : 255;
    updateDisplayedOpacity(parentOpacity);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, so it cannot overflow, and the division rounds down: 128
    // under a parent at 128 gives 16384 / 255 = 64. _realOpacity is left alone, so repeated fades
    // do not add up rounding losses.
    _displayedOpacity = static_cast<uint8_t>(_realOpacity * parentOpacity / 255);
    if (_cascadeOpacity)
        for (Node* child : _children) child->updateDisplayedOpacity(_displayedOpacity);
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    _cascadeOpacity = enabled;
    // Turning the cascade off passes 255 down, which returns the children to their own opacity;
    // otherwise they would keep the last inherited value.
    for (Node* child : _children) child->updateDisplayedOpacity(enabled ? _displayedOpacity : 255);
}

void Node::setColor(const Color3B& color) {
    _realColor = color;
    Color3B parentColor = (_parent && _parent->_cascadeColor) ? _parent->_displayedColor : Color3B::WHITE;
    updateDisplayedColor(parentColor);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like opacity, so a white parent (255 in each) leaves the node's own
    // colour unchanged.
    _displayedColor = Color3B(static_cast<uint8_t>(_realColor.r * parentColor.r / 255),
                              static_cast<uint8_t>(_realColor.g * parentColor.g / 255),
                              static_cast<uint8_t>(_realColor.b * parentColor.b / 255));
    if (_cascadeColor)
        for (Node* child : _children) child->updateDisplayedColor(_displayedColor);
}

void Node::setCascadeColorEnabled(bool enabled) {
    _cascadeColor = enabled;
    for (Node* child : _children) child->updateDisplayedColor(enabled ? _displayedColor : Color3B::WHITE);
}

// --------------------------------------------------------------- lifecycle

void Node::onEnter() {
    RefGuard guard(this);
    // Set before the children are walked, so a child that a hook adds during entry is entered by
    // addChild().
    _running = true;
    // Resuming on entry lets a popup added over a paused screen run.
    resume();
    const ChildSnapshot children(_children);
    // A hook may remove a sibling, or remove it and add it again. The first fails the parent test;
    // the second has already entered through addChild() and must not enter twice.
    for (Node* child : children)
        if (child->_parent == this && !child->_running) child->onEnter();
}

void Node::onEnterTransitionDidFinish() {
    RefGuard guard(this);
    const ChildSnapshot children(_children);
    for (Node* child : children)
        if (child->_parent == this) child->onEnterTransitionDidFinish();
}

void Node::onExitTransitionDidStart() {
    RefGuard guard(this);
    const ChildSnapshot children(_children);
    for (Node* child : children)
        if (child->_parent == this) child->onExitTransitionDidStart();
}

void Node::onExit() {
    RefGuard guard(this);
    // The node stops itself before its children exit, the mirror of onEnter(), which resumes it
    // before they enter.
    pause();
    _running = false;
    const ChildSnapshot children(_children);
    for (Node* child : children)
        if (child->_parent == this && child->_running) child->onExit();
}

void Node::cleanup() {
    RefGuard guard(this);
    // Listeners are not dropped here: onExit() only pauses them, and the destructor removes them.
    stopAllActions();
    unscheduleAllCallbacks();
    const ChildSnapshot children(_children);
    for (Node* child : children)
        if (child->_parent == this) child->cleanup();
}

// ----------------------------------------------------------------- actions

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node that is not running is added paused and starts with the resume()
    // in onEnter().
    actionManager()->addAction(action, this, !_running);
    return action;
}

void Node::stopAllActions() {
    actionManager()->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    actionManager()->removeAction(action);
}

void Node::stopActionByTag(int tag) {
    actionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    actionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return actionManager()->getActionByTag(tag, this);
}

size_t Node::getNumberOfRunningActions() const {
    return actionManager()->getNumberOfRunningActionsInTarget(this);
}

// -------------------------------------------------------------- scheduling

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // Calls update() virtually, so a subclass override runs. The lambda captures a bare this and
    // adds no reference to the node.
    scheduler()->scheduleUpdate(this, priority, !_running, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    scheduler()->unscheduleUpdate(this);
}

void Node::update(float dt) {
    (void)dt;
}

void Node::schedule(SEL_SCHEDULE selector) {
    schedule(selector, 0.0f, REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval) {
    schedule(selector, interval, REPEAT_FOREVER, 0.0f);
}

void Node::schedule(SEL_SCHEDULE selector, float interval, unsigned int repeat, float delay) {
    // The lambda turns the selector into a plain callback, so both kinds of timer share one
    // scheduler path. The key stands in for the selector, as the lambda itself cannot be compared.
    scheduler()->schedule([this, selector](float dt) { (this->*selector)(dt); }, this, selectorKey(selector), interval,
                          repeat, delay, !_running);
}

void Node::scheduleOnce(SEL_SCHEDULE selector, float delay) {
    // A repeat count of 0 means no further calls after the first; the wait comes from the delay,
    // not the interval.
    schedule(selector, 0.0f, 0, delay);
}

void Node::unschedule(SEL_SCHEDULE selector) {
    scheduler()->unschedule(selectorKey(selector), this);
}

bool Node::isScheduled(SEL_SCHEDULE selector) const {
    return scheduler()->isScheduled(selectorKey(selector), this);
}

void Node::schedule(const std::function<void(float)>& callback, const std::string& key) {
    schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const std::function<void(float)>& callback, float interval, unsigned int repeat, float delay,
                    const std::string& key) {
    // String keys and selector timers are looked up by the same key and target pair, so a caller's
    // key should not begin with "sel:".
    scheduler()->schedule(callback, this, key, interval, repeat, delay, !_running);
}

void Node::scheduleOnce(const std::function<void(float)>& callback, float delay, const std::string& key) {
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    scheduler()->unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    return scheduler()->isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    scheduler()->unscheduleAllForTarget(this);
}

// Acts on this node alone and leaves _running as it is; pausing a whole subtree takes a walk over
// the children, as onExit() does.
void Node::pause() {
    scheduler()->pauseTarget(this);
    actionManager()->pauseTarget(this);
    dispatcher()->pauseEventListenersForTarget(this);
}

void Node::resume() {
    scheduler()->resumeTarget(this);
    actionManager()->resumeTarget(this);
    dispatcher()->resumeEventListenersForTarget(this);
}

// ----------------------------------------------------------------- drawing

void Node::visit(Renderer* renderer, const AffineTransform& parentTransform) {
    if (!_visible) return;
    AffineTransform transform = parentTransform.concat(getNodeToParentTransform());
    // Must precede the copy below, since the first loop relies on the negative z values standing
    // at the front.
    sortAllChildren();
    const Vector<Node*> children = _children;  // a draw may remove a sibling
    size_t i = 0;
    // Both loops share i. With children at z -1, 0 and 2, the first is visited, then the node
    // draws itself, then the other two follow on top. A sibling removed during the walk is still
    // visited this time, because the copy holds it.
    for (; i < children.size() && children.at(i)->_localZOrder < 0; ++i) children.at(i)->visit(renderer, transform);
    draw(renderer, transform);
    for (; i < children.size(); ++i) children.at(i)->visit(renderer, transform);
}

void Node::draw(Renderer* renderer, const AffineTransform& transform) {
    (void)renderer;
    (void)transform;
}

}  // namespace engine
