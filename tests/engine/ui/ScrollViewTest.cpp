// Scroll views: the inner container, clamped drags by direction, jumps, and
// drags that begin on a button inside.
#include <functional>

#include "UiTestSupport.h"

using namespace engine;
using uitest::UiTest;

namespace {

class ScrollViewTest : public UiTest {
protected:
    // A 200 x 300 view at (100, 100) over a 600 x 900 inner container.
    ui::ScrollView* view = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        view = ui::ScrollView::create();
        view->setContentSize(Size(200, 300));
        view->setPosition(100, 100);
        view->setInnerContainerSize(Size(600, 900));
        scene->addChild(view);
    }
    Vec2 inner() const { return view->getInnerContainerPosition(); }
};

TEST_F(ScrollViewTest, StartsAtTheTopAndKeepsTheInnerContainerAtLeastTheView) {
    EXPECT_EQ(inner(), Vec2(0, -600));  // top edge of the content at the view's top
    view->setInnerContainerSize(Size(50, 50));
    EXPECT_EQ(view->getInnerContainerSize(), Size(200, 300));
    EXPECT_EQ(inner(), Vec2(0, 0));
}

TEST_F(ScrollViewTest, VerticalDragMovesByTheFingerAndClamps) {
    drag(Vec2(200, 200), Vec2(260, 300));  // up by 100, sideways ignored
    EXPECT_EQ(inner(), Vec2(0, -500));
    drag(Vec2(200, 150), Vec2(200, 390));
    EXPECT_EQ(inner(), Vec2(0, -260));
    drag(Vec2(200, 110), Vec2(200, 1000), 10);  // far past the bottom edge of the content
    EXPECT_EQ(inner(), Vec2(0, 0));
    drag(Vec2(200, 390), Vec2(200, -900), 10);
    EXPECT_EQ(inner(), Vec2(0, -600));
}

TEST_F(ScrollViewTest, DirectionTable) {
    struct Case {
        ui::ScrollView::Direction direction;
        Vec2 expected;
    };
    // From the top-left position, a drag by (-150, +120).
    const Case cases[] = {{ui::ScrollView::Direction::VERTICAL, {0, -480}},
                          {ui::ScrollView::Direction::HORIZONTAL, {-150, -600}},
                          {ui::ScrollView::Direction::BOTH, {-150, -480}},
                          {ui::ScrollView::Direction::NONE, {0, -600}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        view->jumpToTop();
        view->jumpToLeft();
        view->setDirection(c.direction);
        drag(Vec2(250, 150), Vec2(100, 270));
        EXPECT_EQ(inner(), c.expected);
    }
    // Horizontal clamp at the right end.
    view->setDirection(ui::ScrollView::Direction::HORIZONTAL);
    drag(Vec2(290, 200), Vec2(-900, 200), 10);
    EXPECT_EQ(inner().x, -400.0f);
}

TEST_F(ScrollViewTest, JumpsAndTimedScrolls) {
    view->jumpToBottom();
    EXPECT_EQ(inner(), Vec2(0, 0));
    view->jumpToTop();
    EXPECT_EQ(inner(), Vec2(0, -600));
    view->jumpToPercentVertical(50);
    EXPECT_EQ(inner(), Vec2(0, -300));
    view->jumpToRight();
    EXPECT_EQ(inner(), Vec2(-400, -300));

    view->scrollToBottom(0.5f, true);
    fx.step(15);
    EXPECT_TRUE(view->isAutoScrolling());
    EXPECT_GT(inner().y, -300.0f);
    EXPECT_LT(inner().y, 0.0f);
    fx.step(15);
    EXPECT_FALSE(view->isAutoScrolling());
    EXPECT_EQ(inner(), Vec2(-400, 0));  // exactly on the target
}

TEST_F(ScrollViewTest, ChildrenGoIntoTheInnerContainerAndMoveWithIt) {
    Node* item = Node::create();
    view->addChild(item, 3, "item");
    EXPECT_EQ(item->getParent(), view->getInnerContainer());
    EXPECT_EQ(view->getChildByName("item"), item);
    EXPECT_EQ(ui::Helper::seekNodeByName(view, "item"), item);
    item->setPosition(10, 890);
    EXPECT_EQ(item->convertToWorldSpace(Vec2::ZERO), Vec2(110, 390));
    view->jumpToBottom();
    EXPECT_EQ(item->convertToWorldSpace(Vec2::ZERO), Vec2(110, 990));
    view->removeChild(item);
    EXPECT_EQ(view->getChildrenCount(), 0u);
}

TEST_F(ScrollViewTest, DragStartingOnAButtonScrollsAndCancelsThePress) {
    auto* button = ui::Button::create("test/ui_item.png");
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(100, 100));
    button->setPosition(100, 750);  // world (200, 250) at the top position
    view->addChild(button);
    watch(button, "b");

    // A tap on the button still clicks, and does not scroll.
    fx.tap(Vec2(200, 250));
    EXPECT_EQ(count("b.click"), 1);
    EXPECT_EQ(inner(), Vec2(0, -600));

    // A small wobble is still a click.
    log.clear();
    fx.touchDown(Vec2(200, 250));
    fx.touchMove(Vec2(203, 254));
    fx.touchUp(Vec2(203, 254));
    EXPECT_EQ(count("b.click"), 1);

    // A real drag scrolls and the press ends cancelled.
    log.clear();
    drag(Vec2(200, 250), Vec2(200, 350), 10);
    EXPECT_EQ(count("b.click"), 0);
    EXPECT_EQ(log.back(), "b.canceled");
    EXPECT_EQ(inner().y, -500.0f);

    // A button outside the view's box takes no touch (clipping).
    log.clear();
    view->jumpToBottom();
    button->setPosition(100, 350);  // world (200, 450): above the view, whose box ends at y 400
    fx.tap(Vec2(200, 440));
    EXPECT_EQ(count("b.click"), 0);
    view->setClippingEnabled(false);
    fx.tap(Vec2(200, 440));
    EXPECT_EQ(count("b.click"), 1);
}

TEST_F(ScrollViewTest, ADragWhoseChildDropsOutMidwayLetsGoWhenTheTouchEnds) {
    struct Case {
        const char* what;
        std::function<void(ui::ScrollView*, ui::Button*, bool)> apply;  // true: mid-drag, false: undo
    };
    const Case cases[] = {
        {"child removed",
         [](ui::ScrollView*, ui::Button* b, bool on) {
             if (on) b->removeFromParent();
         }},
        {"child hidden", [](ui::ScrollView*, ui::Button* b, bool on) { b->setVisible(!on); }},
        {"child touch off", [](ui::ScrollView*, ui::Button* b, bool on) { b->setTouchEnabled(!on); }},
        {"view disabled", [](ui::ScrollView* v, ui::Button*, bool on) { v->setEnabled(!on); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->jumpToTop();
        auto* button = ui::Button::create("test/ui_item.png");
        button->retain();  // the case may remove it from the view mid-drag
        button->ignoreContentAdaptWithSize(false);
        button->setContentSize(Size(100, 100));
        button->setPosition(100, 750);  // world (200, 250)
        view->addChild(button);
        fx.touchDown(Vec2(200, 250));
        fx.touchMove(Vec2(200, 270));  // past the take-over distance: the view drags
        fx.step();
        c.apply(view, button, true);
        fx.touchMove(Vec2(200, 280));
        fx.touchUp(Vec2(200, 280));
        fx.step();
        c.apply(view, button, false);
        EXPECT_FALSE(view->isDragging());
        Vec2 before = inner();
        caught = 0;
        drag(Vec2(150, 150), Vec2(150, 200));  // beside the button
        EXPECT_EQ(inner().y, before.y + 50.0f);
        EXPECT_EQ(caught, 0);
        button->removeFromParent();
        button->release();
    }
}

TEST_F(ScrollViewTest, ASecondFingerInsideIsSwallowed) {
    fx.touchDown(Vec2(150, 150), 0);
    fx.touchDown(Vec2(160, 160), 1);
    EXPECT_EQ(caught, 0);
    fx.touchMove(Vec2(160, 260), 1);  // the second finger does not drag
    EXPECT_EQ(inner(), Vec2(0, -600));
    fx.touchUp(Vec2(160, 260), 1);
    fx.touchUp(Vec2(150, 150), 0);
}

}  // namespace
