// The finger on the table: a tap selects a row, a drag scrolls, a leftward drag over a row
// that may be deleted offers Delete.
#include "platform/uikit/UITableView.h"

#include <cmath>

namespace {

// How far a finger travels leftwards over a row before Delete is offered.
constexpr CGFloat kSwipeDistance = 30;

} // namespace

// A touch that ends where it began, without becoming a drag, selects the row. While a delete
// confirmation shows, the first touch only closes it.
void UITableView::touchesBegan(UITouch& touch) {
    touchRow_.reset();
    swallowTouch_ = false;
    touchClosedSwipe_ = false;
    if (swipeRow_) {
        endSwipeEditing();
        swallowTouch_ = true;
        touchClosedSwipe_ = true;
        return;
    }
    if (editing_) {
        return;
    }
    CGPoint p = convertPointFromView(touch.windowLocation, nullptr);
    touchRow_ = indexPathForRowAtPoint(p);
    if (touchRow_) {
        if (auto cell = cellForRowAtIndexPath(*touchRow_)) {
            cell->setHighlighted(true);
        }
    }
}

void UITableView::touchesMoved(UITouch& touch) {
    if (!touchRow_) {
        return;
    }
    CGPoint p = convertPointFromView(touch.windowLocation, nullptr);
    auto now = indexPathForRowAtPoint(p);
    if (auto cell = cellForRowAtIndexPath(*touchRow_)) {
        cell->setHighlighted(now && *now == *touchRow_);
    }
}

void UITableView::touchesEnded(UITouch& touch) {
    auto row = touchRow_;
    touchRow_.reset();
    if (swallowTouch_ || !row) {
        swallowTouch_ = false;
        return;
    }
    if (auto cell = cellForRowAtIndexPath(*row)) {
        cell->setHighlighted(false);
    }
    CGPoint p = convertPointFromView(touch.windowLocation, nullptr);
    auto now = indexPathForRowAtPoint(p);
    if (!now || *now != *row) {
        return;
    }
    auto self = me();
    selectRowAtIndexPath(*row, false, UITableViewScrollPositionNone);
    if (auto del = delegate()) {
        del->didSelectRowAtIndexPath(self, *row);
    }
}

void UITableView::touchesCancelled(UITouch&) {
    if (touchRow_) {
        if (auto cell = cellForRowAtIndexPath(*touchRow_)) {
            cell->setHighlighted(false);
        }
    }
    touchRow_.reset();
    swallowTouch_ = false;
}

// A drag that starts mostly leftwards over a row that may be deleted offers Delete once it
// has travelled far enough; any other drag scrolls.
void UITableView::panBegan(CGPoint start, CGPoint current) {
    pan_ = Pan::None;
    panRow_.reset();
    // A drag that begins while a confirmation shows closes it (its touch already has) and
    // may still scroll, but offers no new one.
    bool closing = swipeRow_.has_value() || touchClosedSwipe_;
    endSwipeEditing();
    CGFloat dx = current.x - start.x, dy = current.y - start.y;
    if (dx < 0 && -dx > std::abs(dy)) {
        auto ip = indexPathForRowAtPoint(convertPointFromView(start, nullptr));
        if (!closing && ip && canSwipeDelete(*ip)) {
            pan_ = Pan::Swipe;
            panRow_ = ip;
            panStart_ = start;
            panMoved(current);
        }
        return;
    }
    if (!isScrollEnabled()) {
        return;
    }
    pan_ = Pan::Scroll;
    UIScrollView::panBegan(start, current);
}

void UITableView::panMoved(CGPoint current) {
    if (pan_ == Pan::Scroll) {
        UIScrollView::panMoved(current);
        return;
    }
    if (pan_ == Pan::Swipe && panRow_ && !swipeRow_ && panStart_.x - current.x >= kSwipeDistance) {
        showDeleteConfirmation(*panRow_);
    }
}

void UITableView::panEnded(CGPoint current) {
    panMoved(current);
    Pan pan = pan_;
    pan_ = Pan::None;
    panRow_.reset();
    if (pan == Pan::Scroll) {
        UIScrollView::panEnded(current);
    }
}
