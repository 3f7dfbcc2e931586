// Pages side by side, one on show at a time. Each page takes the view's size;
// page i sits i view-widths to the right in the inner container. A finger
// drag moves the pages; on release the view settles on the next or previous
// page when the drag went past a quarter of the width, else back on the
// current one. scrollToPage slides there in a short animation.
//
// The current page index changes at the moment a turn starts (so a screen
// that reads it every frame sees the new page at once); the TURNING event
// fires then, for turns by drag and by scrollToPage. setCurrentPageIndex is a
// silent jump. With no pages the index is -1.
#pragma once

#include <functional>

#include "ui/ScrollView.h"

namespace engine {
namespace ui {

class PageView : public ScrollView {
public:
    enum class EventType { TURNING };
    using PageEventCallback = std::function<void(Ref*, EventType)>;

    // Seconds of a page slide.
    static constexpr float kDefaultScrollDuration = 0.3f;

    ENGINE_CREATE_FUNC(PageView)
    bool init() override;

    void addPage(Widget* page);
    // Index past the end appends. The index of the page on show stays as it is.
    void insertPage(Widget* page, int index);
    void removePage(Widget* page);
    void removePageAtIndex(long index);
    void removeAllPages();
    const Vector<Widget*>& getPages() const { return _pages; }
    Widget* getPage(long index) const;
    size_t getPageCount() const { return _pages.size(); }

    long getCurrentPageIndex() const { return _currentPageIndex; }
    // Jumps at once, no event. Out-of-range indices are clamped.
    void setCurrentPageIndex(long index);
    // Slides to the page (clamped) over the scroll duration.
    void scrollToPage(long index);
    void scrollToPage(long index, float time);
    void setPageScrollDuration(float seconds) { _scrollDuration = seconds; }
    float getPageScrollDuration() const { return _scrollDuration; }

    // Hides the scroll view's listener of the same name.
    void addEventListener(const PageEventCallback& callback) { _pageEventCallback = callback; }

    void setContentSize(const Size& size) override;

protected:
    PageView();
    void handleReleaseLogic(Touch* touch) override;

private:
    void layoutPages();
    float pagePositionX(long index) const;
    void turnTo(long index, bool animated, float time, bool notify);

    Vector<Widget*> _pages;
    long _currentPageIndex = -1;
    float _scrollDuration = kDefaultScrollDuration;
    PageEventCallback _pageEventCallback;
};

}  // namespace ui
}  // namespace engine
