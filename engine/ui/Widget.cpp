// Touch handling shared by every widget: the listener's life, the hit test
// and the BEGAN / MOVED / ENDED / CANCELED protocol.
#include "ui/Widget.h"

#include <cmath>

#include "base/Log.h"
#include "director/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"
#include "scene/Sprite.h"
#include "ui/Layout.h"

namespace engine {
namespace ui {

// Turns the touches of one finger at a time into press events for a widget. A listener made in
// onEnter or setTouchEnabled carries them from the dispatcher to the onTouch handlers, which share
// _activeTouchId: it holds the finger of the current press, or -1 when there is none, and later
// calls for other fingers are dropped. BEGAN, MOVED, ENDED and CANCELED first update that state,
// then go to the widgets above, and last to the widget's own call-back. The highlight doubles as
// the record of whether the press would count if released now.
Widget::Widget() = default;

// The listener's lambdas hold a plain pointer to this widget, so the listener must leave the
// dispatcher before the object goes.
Widget::~Widget() {
    unregisterTouchListener();
}

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

void Widget::setEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    // Cleared directly so that refreshState runs once. The finger stays tracked, so a press under
    // way still ends, as CANCELED, if the widget is disabled at the release.
    if (!enabled) _highlighted = false;
    refreshState();
}

void Widget::setTouchEnabled(bool enabled) {
    if (_touchEnabled == enabled) return;
    _touchEnabled = enabled;
    if (!enabled) {
        // Forgetting the finger drops a press under way with neither ENDED nor CANCELED. A widget
        // that is not running only keeps the flag, and onEnter makes the listener later.
        _activeTouchId = -1;
        setHighlighted(false);
        unregisterTouchListener();
    } else if (isRunning()) {
        registerTouchListener();
    }
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_touchListener) _touchListener->setSwallowTouches(swallow);
}

void Widget::setHighlighted(bool highlighted) {
    if (_highlighted == highlighted) return;
    _highlighted = highlighted;
    refreshState();
}

void Widget::refreshState() {
    // Disabled wins over highlighted: a disabled widget keeps its disabled look even if
    // setHighlighted(true) is called on it.
    if (!_enabled)
        onPressStateChangedToDisabled();
    else if (_highlighted)
        onPressStateChangedToPressed();
    else
        onPressStateChangedToNormal();
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    // Written as a negated comparison so that a NaN size is refused too. Without this an empty box
    // would still be hit at its corner, since edges count.
    if (!(size.width > 0.0f) || !(size.height > 0.0f)) return false;
    Vec2 local = convertToNodeSpace(worldPoint);
    return Rect(0.0f, 0.0f, size.width, size.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        // Containers that do not clip are passed over, so a child that sticks out of one can still
        // be touched there.
        auto* layout = dynamic_cast<Layout*>(node);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) return false;
    }
    return true;
}

bool Widget::isShownOnScreen() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (node->getScaleX() == 0.0f || node->getScaleY() == 0.0f) return false;
    }
    return true;
}

void Widget::ignoreContentAdaptWithSize(bool ignore) {
    _ignoreContentAdaptWithSize = ignore;
    // Turning the flag off leaves the current size as it is until someone sets another.
    if (ignore) updateContentSizeFromRenderer();
}

void Widget::setContentSize(const Size& size) {
    // Each side is cleaned on its own: (-5, 20) becomes (0, 20), and NaN or infinity also become
    // 0. A widget with such a side fails hitTest, so it takes no touch.
    Size clean(std::isfinite(size.width) && size.width > 0.0f ? size.width : 0.0f,
               std::isfinite(size.height) && size.height > 0.0f ? size.height : 0.0f);
    Node::setContentSize(clean);
    onSizeChanged();
}

void Widget::updateContentSizeFromRenderer() {
    if (_ignoreContentAdaptWithSize) setContentSize(getVirtualRendererSize());
}

Widget* Widget::getWidgetParent() const {
    for (Node* node = getParent(); node; node = node->getParent()) {
        if (auto* widget = dynamic_cast<Widget*>(node)) return widget;
    }
    return nullptr;
}

// ------------------------------------------------------------------ touches

bool Widget::takesTouchAt(const Vec2& point) const {
    if (!_enabled || !_touchEnabled || !isRunning() || !isShownOnScreen()) return false;
    return hitTest(point) && isClippingParentContainsPoint(point);
}

bool Widget::swallowsRefusedTouch(Touch* touch) const {
    // True claims the second finger without recording it; its later events then fail the id check
    // in the handlers. With swallowing off the touch is refused and may reach what lies behind.
    return _swallowTouches && takesTouchAt(touch->getLocation());
}

bool Widget::onTouchBegan(Touch* touch, Event* /*event*/) {
    // One finger at a time; a second one inside is claimed and ignored, so a
    // swallowing widget still hides it from what lies behind.
    if (_activeTouchId != -1) return swallowsRefusedTouch(touch);
    Vec2 point = touch->getLocation();
    if (!takesTouchAt(point)) return false;

    // The call-backs below may remove the widget from its parent; the guard keeps it alive until
    // the handler returns.
    RefGuard guard(this);
    _activeTouchId = touch->getId();
    _focusCancelled = false;
    _touchBeganPosition = point;
    _touchMovePosition = point;
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    pushTouchEvent(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (touch->getId() != _activeTouchId) return;
    RefGuard guard(this);
    Vec2 point = touch->getLocation();
    _touchMovePosition = point;
    // Worked out anew on each move, so a finger that slides out and back in lights the widget
    // again and its release can still count. After cancelTouchFocus it stays dark for the rest of
    // the press.
    setHighlighted(!_focusCancelled && _enabled && hitTest(point) && isClippingParentContainsPoint(point));
    propagate(TouchEventType::MOVED, touch);
    pushTouchEvent(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (touch->getId() != _activeTouchId) return;
    RefGuard guard(this);
    Vec2 point = touch->getLocation();
    _activeTouchId = -1;
    _touchEndPosition = point;
    // Must be read before setHighlighted(false) clears the flag it depends on. It is also settled
    // before the widgets above hear of the release, so what they do then no longer changes the
    // outcome.
    bool inside = _highlighted && !_focusCancelled && _enabled && isShownOnScreen() && hitTest(point) &&
                  isClippingParentContainsPoint(point);
    setHighlighted(false);
    propagate(TouchEventType::ENDED, touch);
    if (inside)
        releaseUpEvent();
    else
        cancelUpEvent();
}

void Widget::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (touch->getId() != _activeTouchId) return;
    RefGuard guard(this);
    _activeTouchId = -1;
    _touchEndPosition = touch->getLocation();
    setHighlighted(false);
    propagate(TouchEventType::CANCELED, touch);
    cancelUpEvent();
}

void Widget::onTouchClaimLost(Touch* touch) {
    if (touch->getId() != _activeTouchId) return;
    RefGuard guard(this);
    _activeTouchId = -1;
    _focusCancelled = false;
    setHighlighted(false);
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (!_propagateTouchEvents) return;
    // By default the report is passed on with its first sender unchanged. A widget on the way
    // whose propagate flag is off ends the chain.
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, sender, touch);
}

void Widget::cancelTouchFocus() {
    // The finger stays tracked, so its moves still reach the container through propagate. The next
    // BEGAN clears the flag.
    _focusCancelled = true;
    setHighlighted(false);
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!_propagateTouchEvents) return;
    if (Widget* parent = getWidgetParent()) parent->interceptTouchEvent(type, this, touch);
}

void Widget::pushTouchEvent(TouchEventType type) {
    TouchCallback callback = _touchCallback;  // the handler may replace itself
    if (callback) callback(this, type);
}

void Widget::releaseUpEvent() {
    RefGuard guard(this);
    onReleasedInside();
    pushTouchEvent(TouchEventType::ENDED);
    // Read after the ENDED call-back, so a click handler set there is the one that runs. The copy
    // keeps the function alive if it replaces itself.
    ClickCallback click = _clickCallback;
    if (click) click(this);
}

void Widget::cancelUpEvent() {
    pushTouchEvent(TouchEventType::CANCELED);
}

// ----------------------------------------------------------------- lifecycle

void Widget::onEnter() {
    Node::onEnter();
    if (_touchEnabled) registerTouchListener();
}

void Widget::onExit() {
    // A press under way ends here without an event, and the state is reset so that the widget can
    // take a new press when it enters a scene again.
    unregisterTouchListener();
    _activeTouchId = -1;
    _focusCancelled = false;
    if (_highlighted) setHighlighted(false);
    Node::onExit();
}

void Widget::registerTouchListener() {
    if (_touchListener) return;
    // A fresh listener each time: one that was removed is never reused.
    _touchListener = EventListenerTouchOneByOne::create();
    if (!_touchListener) return;
    // This is the widget's own reference; the autorelease in unregisterTouchListener gives it
    // back.
    _touchListener->retain();
    _touchListener->setSwallowTouches(_swallowTouches);
    _touchListener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    _touchListener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    _touchListener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    _touchListener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    _touchListener->onClaimLost = [this](Touch* t) { onTouchClaimLost(t); };
    EventDispatcher* dispatcher = Director::getInstance()->getEventDispatcher();
    dispatcher->addEventListenerWithSceneGraphPriority(_touchListener, this);
    if (_paused) dispatcher->pauseEventListenersForTarget(this);
}

void Widget::pause() {
    _paused = true;
    Node::pause();
}

void Widget::resume() {
    _paused = false;
    Node::resume();
}

void Widget::unregisterTouchListener() {
    if (!_touchListener) return;
    EventListenerTouchOneByOne* listener = _touchListener;
    // Cleared before the removal, so a nested call finds nothing left to remove.
    _touchListener = nullptr;
    Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
    // The listener may be the one being dispatched right now (a click that
    // removes its own button): let the pool drop it after the frame.
    listener->autorelease();
}

// ----------------------------------------------------------------- drawing

Sprite* Widget::makeRenderer(const std::string& file, TextureResType type) {
    if (file.empty()) return nullptr;
    Sprite* sprite = type == TextureResType::PLIST ? Sprite::createWithSpriteFrameName(file) : Sprite::create(file);
    // The caller gets a reference of its own and has to release it.
    if (sprite) sprite->retain();
    return sprite;
}

void Widget::drawRenderer(Sprite* sprite, Renderer* renderer, const AffineTransform& transform, bool stretch) {
    if (!sprite || !renderer) return;
    const Size& size = getContentSize();
    Size image = sprite->getContentSize();
    sprite->setPosition(size.width * 0.5f, size.height * 0.5f);
    // A 100 x 40 box over a 50 x 20 image gives a scale of 2 on both axes. An image with an empty
    // side keeps scale 1, which avoids a division by zero.
    if (stretch && image.width > 0.0f && image.height > 0.0f)
        sprite->setScale(size.width / image.width, size.height / image.height);
    else
        sprite->setScale(1.0f);
    // The sprite is not a child, so opacity and colour do not cascade to it and are handed over
    // before each draw.
    sprite->updateDisplayedOpacity(getDisplayedOpacity());
    sprite->updateDisplayedColor(getDisplayedColor());
    sprite->visit(renderer, transform);
}

void Widget::draw(Renderer* renderer, const AffineTransform& transform) {
    Node::draw(renderer, transform);
}

}  // namespace ui
}  // namespace engine
