// Menus: the tap area of an item is its picture's box at its scale; disabled
// and hidden items take no tap; the selected picture shows while pressed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssetFiles.h"
#include "assets/Texture2D.h"
#include "assets/TextureCache.h"
#include "director/Director.h"
#include "input/EventDispatcher.h"
#include "input/EventListener.h"
#include "scene/Menu.h"
#include "scene/Sprite.h"

namespace engine {
namespace {

// Drives menus with simulated fingers and checks which item is selected, which callback runs and
// what passes through to nodes behind. Each test starts with a running scene that holds one menu
// with one item, whose callback counts taps and keeps the sender. A touch goes down, may move and
// goes up, and the tests read the item's pictures and the menu's state between those steps.
// Listeners on a node placed behind the menu show whether a touch was swallowed.
class MenuTest : public test::ResourceTest {
protected:
    void SetUp() override {
        ResourceTest::SetUp();
        // The scene has to run before the menu is added, since the simulated touches are meant for
        // the running scene.
        scene = fixture.runScene();
        normal = picture("btn.png");
        selectedPicture = picture("btn_down.png");
        selectedPicture->setColor(Color3B(166, 166, 166));
        disabled = picture("btn_off.png");
        item = MenuItemSprite::create(normal, selectedPicture, disabled, [this](Ref* sender) {
            ++taps;
            lastSender = sender;
        });
        // The item's box is 100 x 40 around (240, 400), so at full scale it covers x 190 to 290
        // and y 380 to 420. The touch points in the tests are chosen against these edges.
        item->setPosition(Vec2(240, 400));
        item->setTag(7);
        menu = Menu::create(item, nullptr);
        // A new menu starts at the screen's centre, (240, 400). Left there, it would shift the
        // item to (480, 800) and every touch point below would miss.
        menu->setPosition(Vec2::ZERO);
        scene->addChild(menu);
    }
    static Sprite* picture(const char* name) {
        // The picture is made in memory with a fixed size, so the tap area does not depend on an
        // image file.
        return Sprite::createWithTexture(Texture2D::createPlaceholder(name, Size(100, 40)));
    }

    Scene* scene = nullptr;
    Sprite* normal = nullptr;
    Sprite* selectedPicture = nullptr;
    Sprite* disabled = nullptr;
    MenuItemSprite* item = nullptr;
    Menu* menu = nullptr;
    int taps = 0;
    Ref* lastSender = nullptr;
};

TEST_F(MenuTest, TapAreaIsThePictureBoxAtTheItemsScale) {
    EXPECT_EQ(item->getContentSize(), Size(100, 40));
    // The tap area becomes x 192 to 288 and y 380.8 to 419.2. The cases step just inside and just
    // outside each edge, and the last one misses on both axes.
    item->setScale(0.96f);  // half extents 48 x 19.2
    struct Case {
        float x, y;
        bool hit;
    } cases[] = {
        {240, 400, true},    {287.9f, 400, true},  {288.5f, 400, false}, {192.1f, 400, true},  {191.5f, 400, false},
        {240, 419.1f, true}, {240, 419.6f, false}, {240, 380.9f, true},  {240, 380.4f, false}, {289.9f, 419.9f, false},
    };
    for (const Case& c : cases) {
        // The counter runs on through the whole loop, so each case compares it with its value
        // before the tap.
        int before = taps;
        fixture.tap(Vec2(c.x, c.y));
        EXPECT_EQ(taps - before, c.hit ? 1 : 0) << "(" << c.x << ", " << c.y << ")";
    }
    // The same points at full scale: the edge ones now hit.
    item->setScale(1.0f);
    int before = taps;
    fixture.tap(Vec2(288.5f, 400));
    fixture.tap(Vec2(240, 419.6f));
    // Both points missed at 0.96 but lie within the full-size limits of 290 and 420.
    EXPECT_EQ(taps - before, 2);
    EXPECT_EQ(lastSender, item);
    EXPECT_EQ(static_cast<MenuItem*>(lastSender)->getTag(), 7);
}

TEST_F(MenuTest, DisabledItemTakesNoTapAndLetsItThrough) {
    int behind = 0;
    Node* back = Node::create();
    // The order of -1 puts this node behind the menu, so its listener is asked only after the menu
    // has had its chance to claim the touch.
    scene->addChild(back, -1);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++behind;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, back);

    item->setEnabled(false);
    EXPECT_FALSE(item->isEnabled());
    // Disabling swaps the pictures as well as refusing taps, and enabling swaps them back. Just
    // one of the two is visible at a time.
    EXPECT_TRUE(disabled->isVisible());
    EXPECT_FALSE(normal->isVisible());
    fixture.tap(Vec2(240, 400));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(behind, 1);  // not claimed, so the node behind gets it

    item->setEnabled(true);
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(disabled->isVisible());
    fixture.tap(Vec2(240, 400));
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(behind, 1);  // swallowed by the menu

    // Hidden items and a disabled menu take nothing either; opacity 0 does.
    item->setVisible(false);
    fixture.tap(Vec2(240, 400));
    item->setVisible(true);
    menu->setEnabled(false);
    fixture.tap(Vec2(240, 400));
    menu->setEnabled(true);
    // Both taps above, on the hidden item and on the disabled menu, left the count at 1.
    EXPECT_EQ(taps, 1);
    // Opacity affects drawing only. An item faded to 0 still counts as visible for touches, so
    // hiding it from taps needs setVisible(false) or setEnabled(false).
    item->setOpacity(0);
    fixture.tap(Vec2(240, 400));
    EXPECT_EQ(taps, 2);
}

TEST_F(MenuTest, SelectedPictureWhilePressedAndNoTapWhenMovedOff) {
    fixture.touchDown(Vec2(240, 400));
    EXPECT_TRUE(item->isSelected());
    EXPECT_TRUE(selectedPicture->isVisible());
    EXPECT_FALSE(normal->isVisible());
    // This point is far outside the item, so the selection is dropped at once, before the finger
    // lifts.
    fixture.touchMove(Vec2(400, 700));
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    fixture.touchUp(Vec2(400, 700));
    EXPECT_EQ(taps, 0);

    fixture.touchDown(Vec2(240, 400));
    fixture.touchMove(Vec2(400, 700));
    // The menu goes on following the finger after it leaves the item. Coming back selects the item
    // again, and the lift at (250, 405) counts as a tap.
    fixture.touchMove(Vec2(250, 405));  // back on it
    fixture.touchUp(Vec2(250, 405));
    EXPECT_EQ(taps, 1);
    // Activation also ends the selection, so the normal picture is back after a tap just as after
    // a cancelled press.
    EXPECT_FALSE(item->isSelected());
    EXPECT_TRUE(normal->isVisible());
    EXPECT_FALSE(selectedPicture->isVisible());
}

TEST_F(MenuTest, DisabledWhilePressedActivatesNothing) {
    fixture.touchDown(Vec2(240, 400));
    // Disabling in the middle of a press has to drop that press. Otherwise the release would still
    // activate the item, or the menu would stay in its tracking state and refuse the next finger.
    menu->setEnabled(false);
    fixture.touchUp(Vec2(240, 400));
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    menu->setEnabled(true);
    fixture.tap(Vec2(240, 400));
    EXPECT_EQ(taps, 1);
}

TEST_F(MenuTest, APressWhoseEndNeverArrivesLeavesTheMenuWaiting) {
    // Behind the menu: counts what the menu lets through.
    int behind = 0;
    Node* back = Node::create();
    scene->addChild(back, -1);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [&](Touch*, Event*) {
        ++behind;
        return true;
    };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, back);
    // Hiding and pausing are two ways for the menu to miss the release of a press it has already
    // claimed.
    for (const char* what : {"hidden", "paused"}) {
        SCOPED_TRACE(what);
        bool hide = std::string(what) == "hidden";
        fixture.touchDown(Vec2(240, 400));
        hide ? menu->setVisible(false) : menu->pause();
        // The finger lifts while the menu is hidden or paused, so its normal end-of-touch path
        // cannot be relied on to clear the press.
        fixture.touchUp(Vec2(240, 400));
        hide ? menu->setVisible(true) : menu->resume();
        EXPECT_EQ(menu->getState(), Menu::State::WAITING);
        EXPECT_EQ(menu->getSelectedItem(), nullptr);
        int before = taps;
        // A full tap afterwards shows that no old press is left: it activates the item once and
        // does not fall through to the node behind.
        fixture.tap(Vec2(240, 400));
        EXPECT_EQ(taps - before, 1);
        EXPECT_EQ(behind, 0);
    }
}

// While one finger holds an item, a second finger on another item of the
// menu is claimed and ignored: nothing behind the menu gets it, it selects
// and taps nothing, and the first finger's press goes on. Off every item it
// passes through as before.
TEST_F(MenuTest, ASecondFingerOnAnItemIsSwallowedAndIgnored) {
    // Records each event with its finger id, so a test can tell which finger got through and in
    // what order.
    std::vector<std::string> behind;
    Node* back = Node::create();
    scene->addChild(back, -1);
    auto* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [&](Touch* touch, Event*) {
        behind.push_back("began " + std::to_string(touch->getId()));
        return true;
    };
    listener->onTouchEnded = [&](Touch* touch, Event*) { behind.push_back("ended " + std::to_string(touch->getId())); };
    Director::getInstance()->getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, back);
    int otherTaps = 0;
    auto* other = MenuItemSprite::create(picture("b.png"), nullptr, [&](Ref*) { ++otherTaps; });
    // This item covers y 580 to 620 and the first one y 380 to 420, so each finger is on exactly
    // one of them.
    other->setPosition(Vec2(240, 600));
    menu->addChild(other);

    // Both orders of lifting are tried, because the end of the ignored finger must not end the
    // press of the first one, whether it comes before or after it.
    for (const bool firstLiftsFirst : {false, true}) {
        SCOPED_TRACE(firstLiftsFirst ? "the first finger lifts first" : "the second finger lifts first");
        behind.clear();
        const int before = taps;
        fixture.touchDown(Vec2(240, 400), 0);
        fixture.touchDown(Vec2(240, 600), 1);
        EXPECT_EQ(behind, std::vector<std::string>{});
        EXPECT_TRUE(item->isSelected());
        EXPECT_FALSE(other->isSelected());
        // The second finger moves while still on its own item. The selection must stay with the
        // first finger's item.
        fixture.touchMove(Vec2(240, 610), 1);
        EXPECT_EQ(menu->getSelectedItem(), item);
        if (firstLiftsFirst) {
            fixture.touchUp(Vec2(240, 400), 0);
            fixture.touchUp(Vec2(240, 600), 1);
        } else {
            fixture.touchUp(Vec2(240, 600), 1);
            EXPECT_EQ(menu->getState(), Menu::State::TRACKING_TOUCH) << "the first finger still holds its item";
            fixture.touchUp(Vec2(240, 400), 0);
        }
        EXPECT_EQ(taps - before, 1);
        EXPECT_EQ(otherTaps, 0);
        // An empty list here means that the end of the second touch was kept from the node behind
        // as well as its start.
        EXPECT_EQ(behind, std::vector<std::string>{});
        EXPECT_EQ(menu->getState(), Menu::State::WAITING);
    }

    // A second finger beside every item reaches the layer behind.
    behind.clear();
    fixture.touchDown(Vec2(240, 400), 0);
    // The point (60, 100) is outside both items, so the menu does not claim it even while it
    // tracks the first finger.
    fixture.touchDown(Vec2(60, 100), 1);
    fixture.touchUp(Vec2(60, 100), 1);
    fixture.touchUp(Vec2(240, 400), 0);
    EXPECT_EQ(behind, (std::vector<std::string>{"began 1", "ended 1"}));
    // Afterwards either item takes a finger again.
    fixture.tap(Vec2(240, 600), 1);
    EXPECT_EQ(otherTaps, 1);
}

TEST_F(MenuTest, FrontItemWinsAndACallbackMayRemoveTheMenu) {
    int backTaps = 0, frontTaps = 0;
    auto* under = MenuItemSprite::create(picture("a.png"), nullptr, [&](Ref*) { ++backTaps; });
    auto* over = MenuItemSprite::create(picture("b.png"), nullptr, [&](Ref*) {
        ++frontTaps;
        // The callback reads the member when the tap happens, not when the item is created, and by
        // then it points to the menu that owns this item. The menu is thus removed while it is
        // still handling its own touch.
        menu->removeFromParent();
    });
    under->setPosition(Vec2(100, 100));
    over->setPosition(Vec2(120, 100));
    Menu* pair = Menu::create(under, over, nullptr);
    pair->setPosition(Vec2::ZERO);
    // The fixture's menu leaves the scene first, so only the new pair can answer the tap.
    menu->removeFromParent();
    menu = pair;
    scene->addChild(pair);
    // The two boxes cover x 50 to 150 and x 70 to 170, so x = 110 lies on both. Only one callback
    // may run for one tap.
    fixture.tap(Vec2(110, 100));  // on both: the later-added item is in front
    EXPECT_EQ(frontTaps, 1);
    EXPECT_EQ(backTaps, 0);
    EXPECT_EQ(pair->getParent(), nullptr);
    // Frames run after the removal to show that the scene goes on without the menu. The second tap
    // then finds nothing to activate.
    fixture.step(2);
    fixture.tap(Vec2(110, 100));
    EXPECT_EQ(frontTaps, 1);
}

TEST_F(MenuTest, ImageItemsAndTheItemList) {
    test::writeTextFile(asset("placeholder_sizes.txt"), "go.png 80 30\n");
    // The size table is written before the cache is reset, so pictures asked for from here on can
    // take their size from it. That gives go.png its 80 x 30 although no such image is written.
    TextureCache::reset();
    MenuItemImage* image = MenuItemImage::create("go.png", "go_down.png", "go_off.png", nullptr);
    EXPECT_EQ(image->getContentSize(), Size(80, 30));
    ASSERT_NE(image->getDisabledImage(), nullptr);
    EXPECT_FALSE(image->getDisabledImage()->isVisible());
    MenuItemImage* noDisabled = MenuItemImage::create("go.png", "go_down.png");
    EXPECT_EQ(noDisabled->getDisabledImage(), nullptr);
    noDisabled->setEnabled(false);
    EXPECT_TRUE(noDisabled->getNormalImage()->isVisible());  // no disabled picture: the normal one

    MenuItem* a = MenuItemImage::create("go.png", "go.png");
    MenuItem* b = MenuItemImage::create("go.png", "go.png");
    EXPECT_EQ(Menu::create(a, b, nullptr)->getChildrenCount(), 2u);
    // The list ends at the first null. A null between items cuts off what follows, so b is not
    // added and the menu has one child.
    EXPECT_EQ(Menu::create(MenuItemImage::create("go.png", "go.png"), nullptr, b)->getChildrenCount(), 1u);
    Menu* fresh = Menu::create();
    EXPECT_EQ(fresh->getPosition(), Vec2(240, 400));  // starts at the screen's centre
}

}  // namespace
}  // namespace engine
