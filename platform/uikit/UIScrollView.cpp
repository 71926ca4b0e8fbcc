/*
 * Uses the bounds origin as the scroll position, so changing it shifts what the view and its
 * subviews show. setContentOffset moves it, then calls the subclass hook and then the delegate.
 * Drags and the wheel clamp their target between the minimum and maximum offsets first; code may
 * set any offset. A drag records the touch and offset where it began and recomputes the offset
 * from those on every move, so small errors never build up. The vertical indicator is drawn only
 * while a drag is under way.
 */
#include "platform/uikit/UIScrollView.h"

#include "platform/render/Canvas.h"

#include <algorithm>

UIScrollView::UIScrollView(CGRect frame) : UIView(frame) {
    // Clipping hides content scrolled outside the frame.
    setClipsToBounds(true);
}

void UIScrollView::setContentSize(CGSize size) {
    contentSize_ = size;
    setNeedsDisplay(); // the scroll indicator's length
}

void UIScrollView::setFrame(CGRect frame) {
    // The frame places the view; the bounds origin (the offset) stays.
    CGPoint offset = contentOffset();
    UIView::setFrame(frame);
    CGRect b = bounds();
    b.origin = offset;
    UIView::setBounds(b);
}

void UIScrollView::setContentOffset(CGPoint offset, bool animated) {
    CGRect b = bounds();
    // An equal offset returns early, so the hook and the delegate hear only real changes.
    if (b.origin == offset) {
        return;
    }
    b.origin = offset;
    UIView::setBounds(b);
    contentOffsetDidChange();
    if (auto d = delegate()) {
        d->scrollViewDidScroll(std::static_pointer_cast<UIScrollView>(shared_from_this()));
    }
}

CGPoint UIScrollView::minimumContentOffset() const {
    // Insets let content scroll past its edges: a top inset of 20 allows an offset y of -20.
    return CGPointMake(-contentInset_.left, -contentInset_.top);
}

CGPoint UIScrollView::maximumContentOffset() const {
    CGPoint min = minimumContentOffset();
    CGSize view = bounds().size;
    // Example: content 1000 high, no insets, view 400 high gives a maximum y of 600; content
    // shorter than the view gives maximum equal to minimum, so it cannot scroll.
    return CGPointMake(std::max(min.x, contentSize_.width + contentInset_.right - view.width),
                       std::max(min.y, contentSize_.height + contentInset_.bottom - view.height));
}

CGPoint UIScrollView::clampedOffset(CGPoint offset) const {
    CGPoint min = minimumContentOffset(), max = maximumContentOffset();
    return CGPointMake(std::clamp(offset.x, min.x, max.x), std::clamp(offset.y, min.y, max.y));
}

void UIScrollView::scrollBy(CGFloat dy) {
    // Only the wheel is blocked; code can still call setContentOffset.
    if (!scrollEnabled_) {
        return;
    }
    CGPoint o = contentOffset();
    setContentOffset(clampedOffset(CGPointMake(o.x, o.y + dy)));
}

void UIScrollView::panBegan(CGPoint start, CGPoint current) {
    dragging_ = true;
    setNeedsDisplay(); // the scroll indicator shows
    dragStart_ = start;
    // These two anchor the whole drag; panMoved measures every position from them.
    dragStartOffset_ = contentOffset();
    if (auto d = delegate()) {
        d->scrollViewWillBeginDragging(std::static_pointer_cast<UIScrollView>(shared_from_this()));
    }
    // Applies any movement made between the start and the first report.
    panMoved(current);
}

// The content follows the finger: a finger moving up shows what lies further down.
void UIScrollView::panMoved(CGPoint current) {
    if (!dragging_) {
        return;
    }
    CGPoint o = dragStartOffset_;
    // Sideways only when the content is wider than the view.
    if (contentSize_.width > bounds().size.width) {
        o.x -= current.x - dragStart_.x;
    }
    // Example: start y 300, finger now at 250 and start offset 0 give offset 50, so the content
    // moves up with the finger.
    o.y -= current.y - dragStart_.y;
    setContentOffset(clampedOffset(o));
}

void UIScrollView::panEnded(CGPoint current) {
    if (!dragging_) {
        return;
    }
    // Applied before dragging_ clears, since panMoved ignores calls once the drag has ended.
    panMoved(current);
    dragging_ = false;
    setNeedsDisplay();
    if (auto d = delegate()) {
        d->scrollViewDidEndDragging(std::static_pointer_cast<UIScrollView>(shared_from_this()),
                                    false);
    }
}

void UIScrollView::drawRect(render::Canvas& canvas, CGRect rect) const {
    // The vertical indicator shows while a drag is under way.
    if (!dragging_ || !showsVertical_ || contentSize_.height <= bounds().size.height) {
        return;
    }
    CGRect b = bounds();
    CGFloat total = contentSize_.height + contentInset_.top + contentInset_.bottom;
    // Example: a 400-high view over a total of 1600 gives a 100-high thumb; the floor of 36 keeps
    // it visible over long content, and a range of at least 1 avoids dividing by zero.
    CGFloat h = std::max<CGFloat>(36, b.size.height * b.size.height / total);
    CGFloat range = std::max<CGFloat>(1, total - b.size.height);
    // t runs from 0 at the minimum offset to 1 at the end of the content.
    CGFloat t = std::clamp<CGFloat>((b.origin.y + contentInset_.top) / range, 0, 1);
    // Drawn in content coordinates: the bounds origin is the visible top.
    canvas.fillRect({b.maxX() - 5, b.origin.y + t * (b.size.height - h), 2.5, h}, {0, 0, 0, 0.35},
                    1.25);
}

void UIScrollView::describe(Json::Members& out) const {
    CGPoint o = contentOffset();
    out.emplace_back("contentOffset", Json::array({Json::number(o.x), Json::number(o.y)}));
    out.emplace_back("contentSize", Json::array({Json::number(contentSize_.width),
                                                 Json::number(contentSize_.height)}));
}
