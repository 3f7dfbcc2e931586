// Page views: scrolling to a page, the index, drags that turn or return, and
// the turning event.
#include "UiTestSupport.h"

using namespace engine;
using uitest::UiTest;

namespace {

// Three pages of 480 x 800 in a view of the same size, so page n is on show when the inner
// container stands at x = -480 * n. The tests check that position together with the index and the
// number of turning events.
class PageViewTest : public UiTest {
protected:
    ui::PageView* pages = nullptr;
    std::vector<ui::Layout*> page;
    int turns = 0;

    void SetUp() override {
        UiTest::SetUp();
        pages = ui::PageView::create();
        pages->setContentSize(Size(480, 800));
        for (int i = 0; i < 3; ++i) {
            auto* p = ui::Layout::create();
            p->setName("page" + std::to_string(i));
            pages->addPage(p);
            page.push_back(p);
        }
        // Registered after the pages were added, so turns counts only what a test does.
        pages->addEventListener([this](Ref*, ui::PageView::EventType) { ++turns; });
        scene->addChild(pages);
    }
    float innerX() const { return pages->getInnerContainerPosition().x; }
};

TEST_F(PageViewTest, PagesSitSideBySideAtTheViewSize) {
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(page[i]->getContentSize(), Size(480, 800));
        EXPECT_EQ(page[i]->convertToWorldSpace(Vec2::ZERO), Vec2(480.0f * i, 0));
    }
    // Three pages side by side: 3 * 480 = 1440.
    EXPECT_EQ(pages->getInnerContainerSize(), Size(1440, 800));
}

TEST_F(PageViewTest, ScrollToPageAnimatesAndLandsExactly) {
    pages->scrollToPage(2);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);  // at once
    EXPECT_EQ(turns, 1);
    fx.step(9);  // half of the 0.3 s slide
    // Only bounds are checked halfway, so the easing curve may change without breaking the test.
    EXPECT_LT(innerX(), 0.0f);
    EXPECT_GT(innerX(), -960.0f);
    fx.step(9);
    // An exact comparison: the slide has to end on its target without a rounding remainder.
    EXPECT_EQ(innerX(), -960.0f);
    EXPECT_FALSE(pages->isAutoScrolling());
    EXPECT_EQ(page[2]->convertToWorldSpace(Vec2::ZERO), Vec2(0, 0));

    // Out of range is clamped; scrolling to the page on show is no turn.
    pages->scrollToPage(7);
    EXPECT_EQ(pages->getCurrentPageIndex(), 2);
    pages->scrollToPage(-3);
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    // The first call was one turn. 7 is clamped to page 2, already on show, and adds none; -3 is
    // clamped to page 0 and adds the second.
    EXPECT_EQ(turns, 2);
    fx.step(18);
    EXPECT_EQ(innerX(), 0.0f);

    // A silent jump.
    pages->setCurrentPageIndex(1);
    // Checked without a frame in between, so the jump has to move the container at once.
    EXPECT_EQ(innerX(), -480.0f);
    EXPECT_EQ(turns, 2);
}

// A quarter of 480 is 120: a drag of 100 returns and one of 130 turns. One drag turns one page at
// most, so 400 goes from page 1 to 0, and drags past either end stay on the last page there.
TEST_F(PageViewTest, DragTurnsPastAQuarterElseReturns) {
    struct Step {
        float dx;
        long page;
    };
    // Drags of the finger from x = 400 (negative: to the left, the next page).
    const Step steps[] = {{-100, 0}, {-130, 1}, {-300, 2}, {-300, 2}, {100, 2}, {200, 1}, {400, 0}, {200, 0}};
    long previous = 0;
    int expectedTurns = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "drag " << s.dx);
        // Leftward drags start near the right edge and rightward ones near the left, so the
        // longest ones still end within the width of the view.
        float from = s.dx < 0 ? 400.0f : 80.0f;
        drag(Vec2(from, 400), Vec2(from + s.dx, 400), 6);
        EXPECT_EQ(pages->getCurrentPageIndex(), s.page);
        if (s.page != previous) ++expectedTurns;
        previous = s.page;
        // The 20 frames are more than the 18 of a full slide, so the resting position is checked.
        // The next drag also needs a view at rest.
        fx.step(20);
        EXPECT_EQ(innerX(), -480.0f * static_cast<float>(s.page));
    }
    // The pages run 0, 1, 2, 2, 2, 1, 0, 0, which makes four changes. Drags that return must not
    // send an event.
    EXPECT_EQ(turns, expectedTurns);
}

TEST_F(PageViewTest, TouchOffMeansOnlyCallsTurn) {
    pages->setTouchEnabled(false);
    // Long enough to turn the page if touch were on.
    drag(Vec2(400, 400), Vec2(50, 400));
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    EXPECT_EQ(innerX(), 0.0f);
    EXPECT_EQ(caught, 1);  // the drag went on to what lies behind
    pages->scrollToPage(1);
    fx.step(18);
    EXPECT_EQ(innerX(), -480.0f);
}

TEST_F(PageViewTest, InsertAndRemoveKeepTheIndexInRange) {
    pages->setCurrentPageIndex(2);
    pages->removePage(page[2]);
    EXPECT_EQ(pages->getPageCount(), 2u);
    // The page on show was the last one, so its removal moves the index from 2 to 1 and the
    // container follows.
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(innerX(), -480.0f);
    EXPECT_EQ(page[2]->getParent(), nullptr);

    auto* first = ui::Layout::create();
    pages->insertPage(first, 0);
    EXPECT_EQ(pages->getPage(0), first);
    // The container still stands at -480, and the page moved to 2 * 480 = 960, so it appears at
    // 480, one page to the right of the view.
    EXPECT_EQ(page[1]->convertToWorldSpace(Vec2::ZERO).x, 480.0f * 2 - 480.0f);  // page[1] is now index 2

    pages->removeAllPages();
    // -1 stands for having no page at all.
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
    pages->scrollToPage(1);  // nothing to show: no crash, no turn
    EXPECT_EQ(pages->getCurrentPageIndex(), -1);
}

TEST_F(PageViewTest, ButtonOnAPageClicksUnlessTheDragTurns) {
    auto* button = ui::Button::create("test/ui_page_button.png");
    // Lets the size set next hold, instead of one that follows the picture.
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(200, 200));
    button->setPosition(240, 400);
    page[0]->addChild(button);
    watch(button, "b");
    fx.tap(Vec2(240, 400));
    EXPECT_EQ(count("b.click"), 1);
    // Starts on the button but moves 200, past the quarter: the view takes the touch over, and the
    // button must not click.
    drag(Vec2(300, 400), Vec2(100, 400), 8);
    EXPECT_EQ(count("b.click"), 1);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    fx.step(20);
    // The page is off the view now: its button takes no tap.
    fx.tap(Vec2(240, 400));
    EXPECT_EQ(count("b.click"), 1);
}

TEST_F(PageViewTest, ATapDuringASlideEndsTheTurnWhereItWasGoingWithOneEvent) {
    pages->scrollToPage(1);
    fx.step(5);  // about 60 % of the way, eased
    // -240 and -360 are half and three quarters of the way. They make sure that the tap lands in
    // mid-slide.
    EXPECT_LT(innerX(), -240.0f);
    EXPECT_GT(innerX(), -360.0f);
    fx.tap(Vec2(240, 400));
    fx.step(20);
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
    EXPECT_EQ(innerX(), -480.0f);
    // The index changed when the slide began, so finishing it after the tap must not count as a
    // second turn.
    EXPECT_EQ(turns, 1);
}

TEST_F(PageViewTest, ADragThatBeganOnARemovedPageLetsGoWhenTheTouchEnds) {
    auto* button = ui::Button::create("test/ui_page_button.png");
    button->ignoreContentAdaptWithSize(false);
    button->setContentSize(Size(200, 200));
    button->setPosition(240, 400);
    page[0]->addChild(button);
    fx.touchDown(Vec2(240, 400));
    fx.touchMove(Vec2(200, 400));
    fx.step();
    // The page goes away under the finger, with the button that took the touch. The view still has
    // to end its drag when the finger lifts, or it would stay stuck in dragging.
    pages->removePage(page[0]);
    fx.touchMove(Vec2(150, 400));
    fx.touchUp(Vec2(150, 400));
    fx.step(20);
    EXPECT_FALSE(pages->isDragging());
    // The index stays 0, which now means the former second page.
    EXPECT_EQ(pages->getCurrentPageIndex(), 0);
    drag(Vec2(400, 400), Vec2(100, 400), 6);  // the next drag turns
    EXPECT_EQ(pages->getCurrentPageIndex(), 1);
}

}  // namespace
