/*
 * Turns touches into presses of menu items and lines the items up. A touch listener tied to the
 * menu's place in the scene graph drives a two-state machine: waiting, or tracking one finger by
 * its id. While tracking, the selected item follows the finger and may be null when the finger is
 * off the items. Release, cancel, leaving the scene and removal of the selected item all drop the
 * selection and go back to waiting.
 */
#include "scene/Menu.h"

#include <new>

#include "director/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "input/Touch.h"

namespace engine {

Menu* Menu::create() {
    return createWithArray(Vector<MenuItem*>());
}

Menu* Menu::createWithItem(MenuItem* item) {
    Vector<MenuItem*> items;
    items.pushBack(item);
    return createWithArray(items);
}

Menu* Menu::createWithArray(const Vector<MenuItem*>& items) {
    Menu* menu = new (std::nothrow) Menu();
    if (menu && menu->initWithArray(items)) {
        menu->autorelease();
        return menu;
    }
    delete menu;
    return nullptr;
}

bool Menu::initWithArray(const Vector<MenuItem*>& items) {
    if (!Layer::init()) return false;
    _enabled = true;
    _state = State::WAITING;
    _selectedItem = nullptr;
    // A screen-sized layer placed by its lower-left corner; it starts at the
    // screen's centre, so items at (0, 0) sit in the middle of the screen.
    Size win = Director::getInstance()->getWinSize();
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(win);
    setPosition(Vec2(win.width * 0.5f, win.height * 0.5f));
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    for (MenuItem* item : items) addChild(item, 0);

    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    // The call-backs hold a bare pointer to the menu, so the listener must not be used after the
    // menu is gone.
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchMoved = [this](Touch* t, Event* e) { onTouchMoved(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchCancelled(t, e); };
    // The press ended out of reach (the menu hidden, paused or detached): wait again.
    listener->onClaimLost = [this](Touch* t) { onTouchCancelled(t, nullptr); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
    return true;
}

MenuItem* Menu::getItemAt(const Vec2& worldPoint) const {
    // Children must be in drawing order first, so that the backward walk meets the front-most item
    // before those it covers.
    sortAllChildren();
    std::vector<Node*> children = _children.snapshot();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* item = dynamic_cast<MenuItem*>(*it);
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        if (item->containsWorldPoint(worldPoint)) return item;
    }
    return nullptr;
}

void Menu::setSelected(MenuItem* item) {
    // Moves within one item stop here, so selected() runs once per entry rather than on each move.
    if (item == _selectedItem) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = item;
    if (_selectedItem) _selectedItem->selected();
}

bool Menu::onTouchBegan(Touch* touch, Event*) {
    // Returning false leaves the touch unclaimed, free for other listeners.
    if (!_visible || !_enabled) return false;
    MenuItem* item = getItemAt(touch->getLocation());
    if (!item) return false;
    // One finger at a time; a second one on an item is claimed and ignored,
    // so that it does not reach what lies behind the menu.
    if (_state != State::WAITING) return true;
    _state = State::TRACKING_TOUCH;
    _touchId = touch->getId();
    setSelected(item);
    return true;
}

void Menu::onTouchMoved(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH || touch->getId() != _touchId) return;
    // Off the items this selects null but tracking goes on, so the finger can slide back, or onto
    // another item, and select it.
    setSelected(getItemAt(touch->getLocation()));
}

void Menu::onTouchEnded(Touch* touch, Event*) {
    if (_state != State::TRACKING_TOUCH || touch->getId() != _touchId) return;
    // The item's call-back may drop the last other reference to this menu while the method is
    // still running.
    RefGuard self(this);
    // Tested afresh at the point of release, which may differ from the last move; only the item
    // still selected can be activated.
    MenuItem* item = getItemAt(touch->getLocation());
    // Disabled (or hidden) while pressed: the release activates nothing.
    if (item != _selectedItem || !_enabled || !_visible) item = nullptr;
    // Selection and state are reset before activate, so a call-back that uses or removes the menu
    // finds it waiting.
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::WAITING;
    if (item) {
        // Keeps the item alive if its own call-back removes it from the menu.
        RefGuard held(item);
        item->activate();
    }
}

void Menu::onTouchCancelled(Touch* touch, Event*) {
    // A null touch cancels whichever finger is being tracked.
    if (_state != State::TRACKING_TOUCH || (touch && touch->getId() != _touchId)) return;
    if (_selectedItem) _selectedItem->unselected();
    _selectedItem = nullptr;
    _state = State::WAITING;
}

void Menu::removeChild(Node* child, bool cleanup) {
    // Forgotten before the base class may release it, so no stale pointer is left. Later moves and
    // the release of that finger are ignored, as the state is waiting.
    if (child == _selectedItem) {
        _selectedItem = nullptr;
        _state = State::WAITING;
    }
    Layer::removeChild(child, cleanup);
}

void Menu::removeAllChildrenWithCleanup(bool cleanup) {
    _selectedItem = nullptr;
    _state = State::WAITING;
    Layer::removeAllChildrenWithCleanup(cleanup);
}

void Menu::onExit() {
    // Without this an item held during the exit would still look pressed when the menu returns.
    if (_state == State::TRACKING_TOUCH) {
        if (_selectedItem) _selectedItem->unselected();
        _selectedItem = nullptr;
        _state = State::WAITING;
    }
    Layer::onExit();
}

void Menu::alignItemsVerticallyWithPadding(float padding) {
    // Starting at minus one padding cancels the extra one the loop adds. Three items 40 high with
    // padding 5 give 130, so y starts at 65 and the items land at 45, 0 and -45, first child on
    // top.
    float height = -padding;
    for (Node* child : _children) height += child->getContentSize().height * child->getScaleY() + padding;
    float y = height / 2.0f;
    for (Node* child : _children) {
        float h = child->getContentSize().height * child->getScaleY();
        child->setPosition(Vec2(0.0f, y - h / 2.0f));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontallyWithPadding(float padding) {
    // Same scheme from left to right: two items 100 wide with padding 10 give 210, so x starts at
    // -105 and they land at -55 and 55.
    float width = -padding;
    for (Node* child : _children) width += child->getContentSize().width * child->getScaleX() + padding;
    float x = -width / 2.0f;
    for (Node* child : _children) {
        float w = child->getContentSize().width * child->getScaleX();
        child->setPosition(Vec2(x + w / 2.0f, 0.0f));
        x += w + padding;
    }
}

}  // namespace engine
