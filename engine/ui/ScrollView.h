// A scrolling view: a box that shows part of a larger inner container and
// moves it with a finger drag (vertical, horizontal or both), kept inside its
// limits. Children added to the view go into the inner container. A drag
// that starts on a button inside still scrolls: once the finger has moved
// more than a few points the button's press is cancelled.
#pragma once

#include <functional>

#include "ui/Layout.h"

namespace engine {
namespace ui {

class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        AUTOSCROLL_ENDED
    };
    using EventCallback = std::function<void(Ref*, EventType)>;

    // How far (in points) a finger moves before a drag that began on a child
    // widget takes over from it.
    static constexpr float kChildFocusCancelOffset = 8.0f;

    ENGINE_CREATE_FUNC(ScrollView)
    ~ScrollView() override;
    bool init() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    Layout* getInnerContainer() const { return _innerContainer; }
    // Never smaller than the view; the content's top edge stays where it was.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    // Kept inside the limits: x from (view - inner) width to 0, y likewise.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    void jumpToTop();
    void jumpToBottom();
    void jumpToLeft();
    void jumpToRight();
    // 0 is the top (left), 100 the bottom (right).
    void jumpToPercentVertical(float percent);
    void jumpToPercentHorizontal(float percent);
    // The same over `time` seconds; `attenuated` slows down towards the end.
    void scrollToTop(float time, bool attenuated);
    void scrollToBottom(float time, bool attenuated);
    void scrollToLeft(float time, bool attenuated);
    void scrollToRight(float time, bool attenuated);
    void scrollToPercentVertical(float percent, float time, bool attenuated);
    void scrollToPercentHorizontal(float percent, float time, bool attenuated);
    bool isAutoScrolling() const { return _autoScrolling; }
    void stopAutoScroll() { _autoScrolling = false; }
    // A finger is dragging the content.
    bool isDragging() const { return _trackingTouchId != -1; }

    // Kept for the game's calls: no bounce, inertia or scroll bar.
    void setBounceEnabled(bool) {}
    void setInertiaScrollEnabled(bool) {}
    void setScrollBarEnabled(bool) {}

    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int localZOrder) override;
    // The inner container's children (a walk of the tree through Node sees
    // the inner container itself).
    Node* getChildByName(const std::string& name) const;
    Node* getChildByTag(int tag) const;
    const Vector<Node*>& getChildren() const;
    size_t getChildrenCount() const;

    void setContentSize(const Size& size) override;

    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;
    void onTouchClaimLost(Touch* touch) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

protected:
    ScrollView();
    virtual void handlePressLogic(Touch* touch);
    virtual void handleMoveLogic(Touch* touch);
    virtual void handleReleaseLogic(Touch* touch);
    virtual void onAutoScrollEnded() {}
    // Lowest allowed inner position (the highest is (0, 0)).
    Vec2 minInnerPosition() const;
    Vec2 clampInnerPosition(const Vec2& position) const;
    // Moves the content by a delta, clamped.
    void moveInnerContainer(const Vec2& delta);
    void startAutoScroll(const Vec2& target, float time, bool attenuated);
    void notify(EventType type);
    // The drag now ending moved the content (a tap does not).
    bool hasDragMoved() const { return _dragMoved; }

    Layout* _innerContainer = nullptr;
    Direction _direction = Direction::VERTICAL;
    int _trackingTouchId = -1;

private:
    void placeInner(const Vec2& position);
    void startTracking(Touch* touch);
    void endTracking(Touch* touch);
    void forgetTrackedTouch();
    void releaseEndedTracking();

    Touch* _trackedTouch = nullptr;  // retained while tracked
    bool _dragMoved = false;

    Size _requestedInnerSize;
    bool _childDragStarted = false;
    Vec2 _childTouchStart;
    bool _autoScrolling = false;
    Vec2 _autoStart;
    Vec2 _autoTarget;
    float _autoDuration = 0.0f;
    float _autoElapsed = 0.0f;
    bool _autoAttenuated = false;
    EventCallback _eventCallback;
};

}  // namespace ui
}  // namespace engine
