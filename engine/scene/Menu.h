// A layer of menu items that takes taps: a swallowing one-by-one touch
// listener finds the front-most enabled, visible item under the finger,
// shows it selected while the finger stays on it, and runs its call-back
// when the finger lifts over it. One finger at a time: a second finger on an
// item meanwhile is claimed and ignored, so nothing behind the menu gets it.
#pragma once

#include <cstddef>
#include <type_traits>

#include "base/Vector.h"
#include "scene/MenuItem.h"
#include "scene/Scene.h"

namespace engine {

class EventListenerTouchOneByOne;
class Touch;
class Event;

namespace detail {
inline MenuItem* toMenuItem(MenuItem* item) {
    return item;
}
inline MenuItem* toMenuItem(std::nullptr_t) {
    return nullptr;
}
template <class I, std::enable_if_t<std::is_integral<I>::value, int> = 0>
MenuItem* toMenuItem(I) {
    return nullptr;
}
}  // namespace detail

class Menu : public Layer {
public:
    enum class State { WAITING, TRACKING_TOUCH };

    static Menu* create();
    // Menu::create(a, b, c) or Menu::create(a, b, c, nullptr): the list ends
    // at the first null.
    template <class... Rest>
    static Menu* create(MenuItem* first, Rest... rest) {
        Vector<MenuItem*> items;
        MenuItem* list[] = {first, detail::toMenuItem(rest)...};
        for (MenuItem* item : list) {
            if (!item) break;
            items.pushBack(item);
        }
        return createWithArray(items);
    }
    static Menu* createWithArray(const Vector<MenuItem*>& items);
    static Menu* createWithItem(MenuItem* item);
    bool initWithArray(const Vector<MenuItem*>& items);

    // A disabled menu takes no taps.
    void setEnabled(bool enabled) { _enabled = enabled; }
    bool isEnabled() const { return _enabled; }
    State getState() const { return _state; }
    MenuItem* getSelectedItem() const { return _selectedItem; }

    // Lines the items up through the menu's origin.
    void alignItemsVertically() { alignItemsVerticallyWithPadding(5.0f); }
    void alignItemsVerticallyWithPadding(float padding);
    void alignItemsHorizontally() { alignItemsHorizontallyWithPadding(5.0f); }
    void alignItemsHorizontallyWithPadding(float padding);

    // The front-most enabled, visible item under a design-space point.
    MenuItem* getItemAt(const Vec2& worldPoint) const;

    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void onExit() override;

    bool onTouchBegan(Touch* touch, Event* event);
    void onTouchMoved(Touch* touch, Event* event);
    void onTouchEnded(Touch* touch, Event* event);
    void onTouchCancelled(Touch* touch, Event* event);

protected:
    Menu() = default;
    void setSelected(MenuItem* item);

    bool _enabled = true;
    State _state = State::WAITING;
    MenuItem* _selectedItem = nullptr;  // a child; cleared when it leaves
    int _touchId = -1;                  // the finger followed while tracking
};

}  // namespace engine
