// The scrolling view: clamped drags, jumps and timed scrolls of the inner
// container, and the take-over of drags that begin on child widgets.
#include "ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "input/Touch.h"

namespace engine {
namespace ui {

ScrollView::ScrollView() = default;

// Both pointers are held by a reference of their own, taken in init and startTracking.
ScrollView::~ScrollView() {
    if (_innerContainer) _innerContainer->release();
    if (_trackedTouch) _trackedTouch->release();
}

bool ScrollView::init() {
    if (!Layout::init()) return false;
    _innerContainer = Layout::create();
    if (!_innerContainer) return false;
    // A second reference besides the parent's, so the pointer stays valid until the destructor.
    _innerContainer->retain();
    // Calls Layout's version on purpose: this class's own addChild puts nodes into the inner
    // container, which cannot be put into itself.
    Layout::addChild(_innerContainer, 1);
    _touchEnabled = true;
    setClippingEnabled(true);
    return true;
}

// ------------------------------------------------------------ sizes, limits

const Size& ScrollView::getInnerContainerSize() const {
    return _innerContainer->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return _innerContainer->getPosition();
}

// The lowest position allowed; the highest is 0 on both axes. A view 300 high over content 800
// high gives y = -500, where the content's top shows, while y = 0 shows its bottom. If the content
// fits, the result is 0 and that axis cannot scroll.
Vec2 ScrollView::minInnerPosition() const {
    const Size& view = getContentSize();
    const Size& inner = _innerContainer->getContentSize();
    return {std::min(0.0f, view.width - inner.width), std::min(0.0f, view.height - inner.height)};
}

Vec2 ScrollView::clampInnerPosition(const Vec2& position) const {
    Vec2 low = minInnerPosition();
    // A NaN or infinite coordinate counts as 0, so it cannot spread into the container's position.
    float x = std::isfinite(position.x) ? position.x : 0.0f;
    float y = std::isfinite(position.y) ? position.y : 0.0f;
    return {std::clamp(x, low.x, 0.0f), std::clamp(y, low.y, 0.0f)};
}

void ScrollView::setInnerContainerSize(const Size& size) {
    // The size as asked for is kept, not the fitted one, so that setContentSize can fit it again
    // when the view grows or shrinks.
    _requestedInnerSize = size;
    if (!_innerContainer) return;
    const Size& view = getContentSize();
    // The container is never smaller than the view on either axis, which is why the lowest
    // position is 0 or less.
    Size fitted(std::max(std::isfinite(size.width) ? size.width : 0.0f, view.width),
                std::max(std::isfinite(size.height) ? size.height : 0.0f, view.height));
    Size old = _innerContainer->getContentSize();
    Vec2 position = _innerContainer->getPosition();
    _innerContainer->setContentSize(fitted);
    // Keep the content's top edge in place.
    position.y += old.height - fitted.height;
    // With content growing from 800 to 1000 at y = -500, y becomes -700 and the top edge stays
    // where it was. The new size must be set before this, because placeInner clamps against it.
    placeInner(position);
}

void ScrollView::setContentSize(const Size& size) {
    // The size can be set before init has made the container; then there is nothing to fit.
    if (!_innerContainer) {
        Layout::setContentSize(size);
        return;
    }
    // Keep the distance scrolled from the top.
    float fromTop = getContentSize().height - (_innerContainer->getPositionY() + getInnerContainerSize().height);
    Layout::setContentSize(size);
    setInnerContainerSize(_requestedInnerSize);
    Vec2 position = _innerContainer->getPosition();
    // Worked out anew, since setInnerContainerSize may have moved the container. With content 800
    // high at y = -400, a view growing from 300 to 400 gives y = -300: 100 below the top, as
    // before.
    position.y = getContentSize().height - getInnerContainerSize().height - fromTop;
    placeInner(position);
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    placeInner(position);
}

// Jumps, drags and timed scrolls all move the container through here, so limits and events are the
// same for each. A move that clamps to the present position sends nothing.
void ScrollView::placeInner(const Vec2& position) {
    Vec2 before = _innerContainer->getPosition();
    Vec2 after = clampInnerPosition(position);
    if (after == before) return;
    _innerContainer->setPosition(after);
    notify(EventType::SCROLLING);
    Vec2 low = minInnerPosition();
    // An edge event is sent on arrival only, not while the container rests there. Comparing floats
    // exactly works because the clamp returns the limit itself.
    if (after.y == low.y && before.y != low.y) notify(EventType::SCROLL_TO_TOP);
    if (after.y == 0.0f && before.y != 0.0f) notify(EventType::SCROLL_TO_BOTTOM);
    if (after.x == 0.0f && before.x != 0.0f) notify(EventType::SCROLL_TO_LEFT);
    if (after.x == low.x && before.x != low.x) notify(EventType::SCROLL_TO_RIGHT);
}

void ScrollView::moveInnerContainer(const Vec2& delta) {
    placeInner(_innerContainer->getPosition() + delta);
}

// -------------------------------------------------------------- jumps, scrolls

void ScrollView::jumpToTop() {
    // Without this a running scroll would overwrite the jump on the next update; the other jumps
    // stop it for the same reason.
    stopAutoScroll();
    placeInner({_innerContainer->getPositionX(), minInnerPosition().y});
}

void ScrollView::jumpToBottom() {
    stopAutoScroll();
    placeInner({_innerContainer->getPositionX(), 0.0f});
}

void ScrollView::jumpToLeft() {
    stopAutoScroll();
    placeInner({0.0f, _innerContainer->getPositionY()});
}

void ScrollView::jumpToRight() {
    stopAutoScroll();
    placeInner({minInnerPosition().x, _innerContainer->getPositionY()});
}

namespace {
// Turns 0 to 100 into 0 to 1, cutting what lies outside; NaN and infinity give 0.
float percentFactor(float percent) {
    if (!std::isfinite(percent)) return 0.0f;
    return std::clamp(percent, 0.0f, 100.0f) / 100.0f;
}
}  // namespace

void ScrollView::jumpToPercentVertical(float percent) {
    stopAutoScroll();
    // Percent counts from the top, where y is lowest, hence the 1 minus: with a lowest y of -500,
    // 25 percent gives -375 and 100 gives 0.
    placeInner({_innerContainer->getPositionX(), minInnerPosition().y * (1.0f - percentFactor(percent))});
}

void ScrollView::jumpToPercentHorizontal(float percent) {
    stopAutoScroll();
    // Here 0 percent is the left edge at x = 0, so the factor is used directly.
    placeInner({minInnerPosition().x * percentFactor(percent), _innerContainer->getPositionY()});
}

void ScrollView::scrollToTop(float time, bool attenuated) {
    startAutoScroll({_innerContainer->getPositionX(), minInnerPosition().y}, time, attenuated);
}

void ScrollView::scrollToBottom(float time, bool attenuated) {
    startAutoScroll({_innerContainer->getPositionX(), 0.0f}, time, attenuated);
}

void ScrollView::scrollToLeft(float time, bool attenuated) {
    startAutoScroll({0.0f, _innerContainer->getPositionY()}, time, attenuated);
}

void ScrollView::scrollToRight(float time, bool attenuated) {
    startAutoScroll({minInnerPosition().x, _innerContainer->getPositionY()}, time, attenuated);
}

void ScrollView::scrollToPercentVertical(float percent, float time, bool attenuated) {
    startAutoScroll({_innerContainer->getPositionX(), minInnerPosition().y * (1.0f - percentFactor(percent))}, time,
                    attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float time, bool attenuated) {
    startAutoScroll({minInnerPosition().x * percentFactor(percent), _innerContainer->getPositionY()}, time, attenuated);
}

// Sets up a scroll that update carries out step by step. Starting another one replaces it from the
// present position, with no end event for the old one.
void ScrollView::startAutoScroll(const Vec2& target, float time, bool attenuated) {
    Vec2 clamped = clampInnerPosition(target);
    // A time that is zero, negative, NaN or infinite, or a view that is not running, makes the
    // scroll a jump. The end is still announced, so a caller waiting for it is not left hanging.
    if (!(time > 0.0f) || !std::isfinite(time) || !isRunning()) {
        _autoScrolling = false;
        placeInner(clamped);
        onAutoScrollEnded();
        notify(EventType::AUTOSCROLL_ENDED);
        return;
    }
    _autoScrolling = true;
    _autoStart = _innerContainer->getPosition();
    _autoTarget = clamped;
    _autoDuration = time;
    _autoElapsed = 0.0f;
    _autoAttenuated = attenuated;
}

void ScrollView::update(float dt) {
    releaseEndedTracking();
    if (!_autoScrolling) return;
    // A handler called below may drop the last reference to the view.
    RefGuard guard(this);
    _autoElapsed += dt;
    // The small allowance ends the scroll when the summed frame times fall just short of the
    // duration through rounding.
    if (_autoElapsed + 1e-5f >= _autoDuration) {
        // Cleared before the calls below, so a handler may start a new scroll without having it
        // switched off again.
        _autoScrolling = false;
        placeInner(_autoTarget);  // lands exactly on the target
        onAutoScrollEnded();
        notify(EventType::AUTOSCROLL_ENDED);
        return;
    }
    float t = _autoElapsed / _autoDuration;
    // Starts fast and slows down towards the end: at half the time, t becomes 1 - 0.125 = 0.875.
    if (_autoAttenuated) t = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    // Measured from the stored start each time and not from the last position, so rounding errors
    // do not add up.
    placeInner(_autoStart + (_autoTarget - _autoStart) * t);
}

void ScrollView::notify(EventType type) {
    // Works on a copy, so a handler can replace the listener while it runs.
    EventCallback callback = _eventCallback;
    if (callback) callback(this, type);
}

// ------------------------------------------------------------------ children

void ScrollView::addChild(Node* child) {
    // Content goes into the inner container so that it moves with the scroll. The lookups and
    // getChildren below read from there too, so callers never see the container among the
    // children.
    _innerContainer->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    _innerContainer->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _innerContainer->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _innerContainer->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Content is taken from the inner container, any other child from the view itself. A request
    // to remove the inner container is ignored, since nearly every method here needs it.
    if (child && child->getParent() == _innerContainer)
        _innerContainer->removeChild(child, cleanup);
    else if (child != _innerContainer)
        Layout::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren() {
    // Empties the inner container but leaves it in place.
    _innerContainer->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    _innerContainer->removeAllChildrenWithCleanup(cleanup);
}

void ScrollView::reorderChild(Node* child, int localZOrder) {
    if (child && child->getParent() == _innerContainer)
        _innerContainer->reorderChild(child, localZOrder);
    else
        Layout::reorderChild(child, localZOrder);
}

Node* ScrollView::getChildByName(const std::string& name) const {
    return _innerContainer->getChildByName(name);
}

Node* ScrollView::getChildByTag(int tag) const {
    return _innerContainer->getChildByTag(tag);
}

const Vector<Node*>& ScrollView::getChildren() const {
    return _innerContainer->getChildren();
}

size_t ScrollView::getChildrenCount() const {
    return _innerContainer->getChildrenCount();
}

// ------------------------------------------------------------------ touches

void ScrollView::handlePressLogic(Touch* /*touch*/) {
    // Putting a finger down catches a running scroll where it is, without an end event.
    stopAutoScroll();
    _dragMoved = false;
}

void ScrollView::handleMoveLogic(Touch* touch) {
    // Both points are taken into the view's own space, so a drag follows the finger in a scaled
    // view too: at scale 2, 20 units on screen are 10 here.
    Vec2 now = convertToNodeSpace(touch->getLocation());
    Vec2 before = convertToNodeSpace(touch->getPreviousLocation());
    Vec2 delta = now - before;
    switch (_direction) {
        case Direction::VERTICAL:
            delta.x = 0.0f;
            break;
        case Direction::HORIZONTAL:
            delta.y = 0.0f;
            break;
        case Direction::NONE:
            return;
        case Direction::BOTH:
            break;
    }
    // Set even when the container is already at its limit and cannot move. PageView reads it on
    // release to tell a tap from a drag.
    if (delta.x != 0.0f || delta.y != 0.0f) _dragMoved = true;
    moveInnerContainer(delta);
}

// Nothing to do on release here; PageView overrides it to settle on a page.
void ScrollView::handleReleaseLogic(Touch* /*touch*/) {}

bool ScrollView::onTouchBegan(Touch* touch, Event* event) {
    releaseEndedTracking();
    // Already following a finger (perhaps through a child): another one is
    // refused, and swallowed when it lands inside.
    if (_trackingTouchId != -1) return swallowsRefusedTouch(touch);
    if (!Layout::onTouchBegan(touch, event)) return false;
    // Layout can answer true without making this its active touch; such a touch must not drive the
    // scroll.
    if (_activeTouchId != touch->getId()) return true;
    startTracking(touch);
    handlePressLogic(touch);
    return true;
}

void ScrollView::onTouchMoved(Touch* touch, Event* event) {
    // Handlers run by the base class may drop the view, and members are still used after that
    // call. The other touch methods hold it for the same reason.
    RefGuard guard(this);
    Layout::onTouchMoved(touch, event);
    if (touch->getId() == _trackingTouchId) handleMoveLogic(touch);
}

void ScrollView::onTouchEnded(Touch* touch, Event* event) {
    RefGuard guard(this);
    Layout::onTouchEnded(touch, event);
    endTracking(touch);
}

void ScrollView::onTouchCancelled(Touch* touch, Event* event) {
    RefGuard guard(this);
    Layout::onTouchCancelled(touch, event);
    endTracking(touch);
}

void ScrollView::onTouchClaimLost(Touch* touch) {
    RefGuard guard(this);
    Layout::onTouchClaimLost(touch);
    endTracking(touch);
}

void ScrollView::startTracking(Touch* touch) {
    // Retained before the old one is released, so passing the same touch again cannot free it.
    touch->retain();
    if (_trackedTouch) _trackedTouch->release();
    _trackedTouch = touch;
    _trackingTouchId = touch->getId();
}

// Drops the touch without running the release logic; endTracking is the way to end a drag
// properly.
void ScrollView::forgetTrackedTouch() {
    _trackingTouchId = -1;
    _childDragStarted = false;
    if (_trackedTouch) _trackedTouch->release();
    _trackedTouch = nullptr;
}

void ScrollView::endTracking(Touch* touch) {
    if (touch->getId() != _trackingTouchId) return;
    // Cleared before the release logic runs, so a second end for the same touch fails the id test
    // above and is ignored.
    forgetTrackedTouch();
    handleReleaseLogic(touch);
}

// The finger followed has lifted although no end reached the view (the child
// it began on was removed, hidden or turned off): let go of it now.
void ScrollView::releaseEndedTracking() {
    if (!_trackedTouch || !_trackedTouch->hasEnded()) return;
    // endTracking gives up the view's reference and then still passes the touch on, so it is held
    // here meanwhile.
    RefGuard guard(_trackedTouch);
    endTracking(_trackedTouch);
}

// Child widgets report their touches here, which lets a drag that starts on a button scroll the
// view. Small moves are left to the child; once the finger is far enough from its start, the child
// loses the touch and the view follows it.
void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    RefGuard guard(this);
    bool last = type == TouchEventType::ENDED || type == TouchEventType::CANCELED;
    if (!_touchEnabled || !_enabled) {
        // Turned off mid-drag: the drag still ends with its touch.
        if (last) endTracking(touch);
        Layout::interceptTouchEvent(type, sender, touch);
        return;
    }
    switch (type) {
        case TouchEventType::BEGAN:
            releaseEndedTracking();
            // One finger at a time: a second one on another child is ignored until the first is
            // let go.
            if (_trackingTouchId != -1) return;
            startTracking(touch);
            _childDragStarted = false;
            _childTouchStart = touch->getLocation();
            handlePressLogic(touch);
            break;
        case TouchEventType::MOVED:
            if (touch->getId() != _trackingTouchId) return;
            // The straight distance from the start counts, not the path. Once passed, the drag
            // stays on even if the finger comes back.
            if (!_childDragStarted && touch->getLocation().distance(_childTouchStart) > kChildFocusCancelOffset)
                _childDragStarted = true;
            if (_childDragStarted) {
                if (sender) sender->cancelTouchFocus();
                // Only this event's own step is applied, so the distance covered before the
                // threshold does not make the content jump.
                handleMoveLogic(touch);
            }
            break;
        case TouchEventType::ENDED:
        case TouchEventType::CANCELED:
            endTracking(touch);
            break;
    }
}

void ScrollView::onEnter() {
    Layout::onEnter();
    // Timed scrolls and the check for lifted fingers both depend on update being called.
    scheduleUpdate();
}

void ScrollView::onExit() {
    // A view leaving the scene may get no end for its touch, so it is dropped here, without
    // release logic that could start a slide.
    forgetTrackedTouch();
    Layout::onExit();
}

}  // namespace ui
}  // namespace engine
