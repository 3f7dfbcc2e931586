// The base of the touchable UI widgets: a node with a touch listener of its
// own, enabled / touch-enabled / swallow flags, touch-event and click
// call-backs, and a hit test on its content box in world space.
//
// A widget claims a touch that begins inside its box (and inside every
// clipping container above it) while it is enabled and touch-enabled. The
// dispatcher already keeps touches from hidden, zero-scale and paused nodes;
// the widget checks its ancestors too, so a hidden or zero-scale parent also
// stops it. A press that leaves the box, or that a scrolling container takes
// over, ends as CANCELED; ENDED (and the click) fires only for a release
// inside the box.
#pragma once

#include <functional>
#include <string>

#include "base/Types.h"
#include "scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Event;
class Touch;
class Sprite;

namespace ui {

class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    // Where a widget's image comes from: a file, or a frame of a loaded sheet.
    enum class TextureResType { LOCAL, PLIST };

    using TouchCallback = std::function<void(Ref*, TouchEventType)>;
    using ClickCallback = std::function<void(Ref*)>;

    ENGINE_CREATE_FUNC(Widget)
    ~Widget() override;
    bool init() override;

    // A disabled widget takes no touch (a button also shows its disabled image).
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    // Off: the widget lets every touch through to what lies behind it.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    // On (the default): a claimed touch is hidden from the nodes behind.
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    // On (the default): touches on the widget are also reported to the
    // scrolling container it sits in, so a drag that starts on a button still
    // scrolls the view (and cancels the button's press).
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    // Pressed look while a finger is down inside the box.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    // Replaces the call-back (an empty function removes it). It may replace or
    // remove itself, or remove the widget, while it runs.
    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }
    void addClickEventListener(const ClickCallback& callback) { _clickCallback = callback; }
    // A member function of an object (usually the screen that holds the
    // widget) as the touch call-back.
    template <class T>
    void addTouchEventListener(T* target, void (T::*method)(Ref*, TouchEventType)) {
        addTouchEventListener(
            TouchCallback([target, method](Ref* sender, TouchEventType type) { (target->*method)(sender, type); }));
    }

    // The world point lies in the content box (edges count).
    virtual bool hitTest(const Vec2& worldPoint) const;
    // Every clipping container above the widget contains the point.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    // The widget and all its ancestors are visible and not at scale 0.
    bool isShownOnScreen() const;

    // True (the default for image widgets): the content size follows the
    // image. False: the content size is set by the caller and the image is
    // stretched over it.
    virtual void ignoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreContentAdaptWithSize; }
    void setContentSize(const Size& size) override;

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    // The touch handlers; subclasses extend them.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    // The press ended where its end could not reach the widget (it was
    // hidden, paused or its listener turned off meanwhile): back to waiting,
    // with no event.
    virtual void onTouchClaimLost(Touch* touch);

    // A touch on a descendant, reported upwards; scrolling containers use it.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);
    // Called by a scrolling container that took over this widget's touch: the
    // press ends as CANCELED whatever happens next.
    void cancelTouchFocus();

    // The nearest widget above this one, or null.
    Widget* getWidgetParent() const;

    void onEnter() override;
    void onExit() override;
    // Tracked so that a listener made while paused starts paused too.
    void pause() override;
    void resume() override;
    void draw(Renderer* renderer, const AffineTransform& transform) override;

protected:
    Widget();
    // Hooks for the look of each state.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    // A press released inside the box, before the ENDED and click call-backs.
    virtual void onReleasedInside() {}
    // The content size changed; image widgets refit their pictures.
    virtual void onSizeChanged() {}
    // The size the widget's image wants (zero without an image).
    virtual Size getVirtualRendererSize() const { return Size::ZERO; }
    // Content size from the image when the widget adapts to it.
    void updateContentSizeFromRenderer();
    void refreshState();
    // Enabled, on screen and hit at the point (inside every clipping parent).
    bool takesTouchAt(const Vec2& point) const;
    // A touch refused because another finger is down, which the widget
    // claims (and ignores) so that it does not reach what lies behind.
    bool swallowsRefusedTouch(Touch* touch) const;

    // A picture that belongs to the widget but is not one of its children: it
    // is drawn under the children, centred on the content box, and a walk of
    // the tree never meets it.
    static Sprite* makeRenderer(const std::string& file, TextureResType type);
    void drawRenderer(Sprite* sprite, Renderer* renderer, const AffineTransform& transform, bool stretch);

    void registerTouchListener();
    void unregisterTouchListener();

    bool _enabled = true;
    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _highlighted = false;
    bool _ignoreContentAdaptWithSize = true;
    bool _focusCancelled = false;
    bool _paused = false;
    int _activeTouchId = -1;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;

private:
    void propagate(TouchEventType type, Touch* touch);
    void pushTouchEvent(TouchEventType type);
    void releaseUpEvent();
    void cancelUpEvent();

    EventListenerTouchOneByOne* _touchListener = nullptr;
    bool _listenerRegistered = false;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
};

}  // namespace ui
}  // namespace engine
