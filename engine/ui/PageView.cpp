// The page view: page layout, turning on release, and the page index.
#include "ui/PageView.h"

#include <algorithm>
#include <cmath>

#include "base/Log.h"

namespace engine {
namespace ui {

PageView::PageView() = default;

bool PageView::init() {
    if (!ScrollView::init()) return false;
    setDirection(Direction::HORIZONTAL);
    return true;
}

float PageView::pagePositionX(long index) const {
    // Pages lie to the right, so the container moves left to show them: with a width of 300, page
    // 2 needs x = -600.
    return -static_cast<float>(index) * getContentSize().width;
}

void PageView::layoutPages() {
    const Size& view = getContentSize();
    // At least one view wide, even with no pages.
    setInnerContainerSize(Size(view.width * static_cast<float>(std::max<size_t>(1, _pages.size())), view.height));
    for (size_t i = 0; i < _pages.size(); ++i) {
        Widget* page = _pages.at(i);
        page->setContentSize(view);
        const Vec2& anchor = page->getAnchorPoint();
        // The position is that of the page's anchor point, so the anchor's share is added: for
        // page 1 of width 300 with anchor 0.5, x is 450 and the left edge lands on 300.
        page->setPosition(view.width * (static_cast<float>(i) + anchor.x), view.height * anchor.y);
    }
}

void PageView::addPage(Widget* page) {
    insertPage(page, static_cast<int>(_pages.size()));
}

void PageView::insertPage(Widget* page, int index) {
    if (!page || _pages.contains(page)) return;
    if (page->getParent()) {
        ENGINE_LOG_WARN("PageView: page already has a parent; ignored");
        return;
    }
    size_t at = index < 0 ? 0 : std::min(static_cast<size_t>(index), _pages.size());
    _pages.insert(at, page);
    _innerContainer->addChild(page);
    // The first page moves the index from -1 to 0. Later the number stays put, so inserting at 0
    // while page 1 is on show brings up the page that was at 0.
    if (_currentPageIndex < 0) _currentPageIndex = 0;
    layoutPages();
    setCurrentPageIndex(_currentPageIndex);
}

void PageView::removePage(Widget* page) {
    if (!page || !_pages.contains(page)) return;
    // Keeps the page alive while the list and the container let go of it.
    RefGuard guard(page);
    _pages.eraseObject(page);
    if (page->getParent() == _innerContainer) _innerContainer->removeChild(page, true);
    layoutPages();
    if (_pages.empty()) {
        _currentPageIndex = -1;
        stopAutoScroll();
        setInnerContainerPosition(Vec2::ZERO);
        return;
    }
    // Removing the last of three pages while it is on show moves the index from 2 to 1, without an
    // event.
    setCurrentPageIndex(std::min<long>(_currentPageIndex, static_cast<long>(_pages.size()) - 1));
}

void PageView::removePageAtIndex(long index) {
    removePage(getPage(index));
}

void PageView::removeAllPages() {
    while (!_pages.empty()) removePage(_pages.back());
}

Widget* PageView::getPage(long index) const {
    if (index < 0 || static_cast<size_t>(index) >= _pages.size()) return nullptr;
    return _pages.at(static_cast<size_t>(index));
}

void PageView::setCurrentPageIndex(long index) {
    turnTo(index, false, 0.0f, false);
}

void PageView::scrollToPage(long index) {
    turnTo(index, true, _scrollDuration, true);
}

void PageView::scrollToPage(long index, float time) {
    turnTo(index, true, time, true);
}

// Every change of page except the reset to -1 comes through here.
void PageView::turnTo(long index, bool animated, float time, bool notify) {
    if (_pages.empty()) return;
    long last = static_cast<long>(_pages.size()) - 1;
    long target = std::clamp(index, 0L, last);
    bool changed = target != _currentPageIndex;
    // Set before the container moves, so scroll events sent during the move already see the new
    // index.
    _currentPageIndex = target;
    Vec2 position(pagePositionX(target), getInnerContainerPosition().y);
    if (animated) {
        startAutoScroll(position, time, true);
    } else {
        // A slide still running would pull the container away again on the next update.
        stopAutoScroll();
        setInnerContainerPosition(position);
    }
    if (changed && notify) {
        // The handler may drop the view or replace the callback, so both are held for the call.
        RefGuard guard(this);
        PageEventCallback callback = _pageEventCallback;
        if (callback) callback(this, EventType::TURNING);
    }
}

void PageView::handleReleaseLogic(Touch* /*touch*/) {
    if (_pages.empty()) return;
    // A touch that did not move (a tap during a slide) ends the turn where it
    // was going.
    if (!hasDragMoved()) {
        turnTo(_currentPageIndex, true, _scrollDuration, true);
        return;
    }
    float width = getContentSize().width;
    if (!(width > 0.0f)) return;
    float offset = getInnerContainerPosition().x - pagePositionX(_currentPageIndex);
    // Rounding picks the nearest page. With width 300 on page 0, a drag to x = -90 rounds to 0,
    // but -90 is past -75, so the target becomes 1. A target beyond the ends is clamped in turnTo.
    long target = static_cast<long>(std::lround(-getInnerContainerPosition().x / width));
    if (target == _currentPageIndex) {
        if (offset < -width * 0.25f)
            target = _currentPageIndex + 1;
        else if (offset > width * 0.25f)
            target = _currentPageIndex - 1;
    }
    turnTo(target, true, _scrollDuration, true);
}

void PageView::setContentSize(const Size& size) {
    ScrollView::setContentSize(size);
    if (!_innerContainer) return;
    layoutPages();
    // A new width moves all the pages, so the container is lined up with the current one again.
    if (_currentPageIndex >= 0) setCurrentPageIndex(_currentPageIndex);
}

}  // namespace ui
}  // namespace engine
