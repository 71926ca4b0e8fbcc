// The table's public face: its properties, reloading, what it answers about rows and
// sections, selection and scrolling to a row.
#include "platform/uikit/UITableView.h"

#include "platform/foundation/MainThread.h"

namespace {

// The gap used as a grouped table's section header height.
constexpr CGFloat kGroupedGap = 35;
const UIColor kGroupedBackground = UIColor::colorWithRed(239 / 255.0, 239 / 255.0, 244 / 255.0, 1);

} // namespace

// A plain table gets 22-point headers and footers on white. A grouped table gets 35-point headers,
// no footers and a grey background.
UITableView::UITableView(CGRect frame, UITableViewStyle style)
    : UIScrollView(frame), style_(style),
      sectionHeaderHeight_(style == UITableViewStyleGrouped ? kGroupedGap : 22),
      sectionFooterHeight_(style == UITableViewStyleGrouped ? 0 : 22),
      separatorColor_(UIColor::colorWithRed(200 / 255.0, 199 / 255.0, 204 / 255.0, 1)) {
    setBackgroundColor(style == UITableViewStyleGrouped ? kGroupedBackground
                                                        : UIColor::whiteColor());
}

// Valid only once the table is owned by a std::shared_ptr; otherwise shared_from_this throws.
std::shared_ptr<UITableView> UITableView::me() {
    return std::static_pointer_cast<UITableView>(shared_from_this());
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> d) {
    // The scroll view base receives a weak pointer to the same delegate; if d has already expired,
    // it receives an empty one.
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(d.lock()));
    delegate_ = std::move(d);
}

void UITableView::setSeparatorStyle(UITableViewCellSeparatorStyle style) {
    separatorStyle_ = style;
    for (const auto& [ip, cell] : visible_) {
        applySeparator(cell, ip);
    }
}

void UITableView::setSeparatorColor(UIColor c) {
    separatorColor_ = c;
    // Calling the style setter with the current style restyles every visible cell in the new
    // colour.
    setSeparatorStyle(separatorStyle_);
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
    if (tableHeaderView_) {
        tableHeaderView_->removeFromSuperview();
    }
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) {
        addSubview(tableHeaderView_);
    }
    // A new header or footer changes row positions, so a loaded table rebuilds its layout; an
    // unloaded one picks the change up at reloadData.
    if (loaded_) {
        computeLayout();
        tile();
    }
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
    if (tableFooterView_) {
        tableFooterView_->removeFromSuperview();
    }
    tableFooterView_ = std::move(view);
    if (tableFooterView_) {
        addSubview(tableFooterView_);
    }
    if (loaded_) {
        computeLayout();
        tile();
    }
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 keeps it beneath every cell; setting it does not rebuild the layout.
        insertSubviewAtIndex(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

void UITableView::computeLayout() {
    // The content height is whatever build returns for the given header height, plus the footer
    // height; for example, 600 plus a 30-point footer gives 630.
    CGFloat y = layout_.build(me(), tableHeaderView_ ? tableHeaderView_->frame().size.height : 0);
    if (tableFooterView_) {
        y += tableFooterView_->frame().size.height;
    }
    setContentSize(CGSizeMake(bounds().size.width, y));
}

// Cells are dropped before the layout is rebuilt. The selection is cleared only if its row no
// longer exists, and tiling then asks the data source for fresh cells.
void UITableView::reloadData() {
    CHIMORA_ASSERT_MAIN_THREAD();
    endSwipeEditing();
    dropAllCells();
    loaded_ = true;
    computeLayout();
    if (selected_ && !layout_.contains(*selected_)) {
        selected_.reset();
    }
    tile();
}

std::shared_ptr<UIView> UITableView::headerViewForSection(int section) const {
    auto it = headerViews_.find(section);
    return it == headerViews_.end() ? nullptr : it->second;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(int section) const {
    auto it = footerViews_.find(section);
    return it == footerViews_.end() ? nullptr : it->second;
}

std::shared_ptr<UITableViewCell>
UITableView::cellForRowAtIndexPath(const NSIndexPath& indexPath) const {
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<NSIndexPath>
UITableView::indexPathForCell(const std::shared_ptr<UITableViewCell>& cell) const {
    // Only cells currently on screen are found; a cell that has been recycled gives nullopt.
    for (const auto& [ip, c] : visible_) {
        if (c == cell) {
            return ip;
        }
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() const {
    std::vector<std::shared_ptr<UITableViewCell>> out;
    for (const auto& [ip, c] : visible_) {
        out.push_back(c);
    }
    return out;
}

std::vector<NSIndexPath> UITableView::indexPathsForVisibleRows() const {
    std::vector<NSIndexPath> out;
    for (const auto& [ip, c] : visible_) {
        out.push_back(ip);
    }
    return out;
}

std::optional<NSIndexPath> UITableView::indexPathForRowAtPoint(CGPoint p) const {
    // The answer comes from the layout alone, so rows without cells are found too; x is ignored.
    return layout_.rowAtY(p.y);
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& ip) const {
    return layout_.rectForRow(ip, bounds().size.width);
}

CGRect UITableView::rectForHeaderInSection(int section) const {
    return layout_.rectForHeader(section, bounds().size.width);
}

CGRect UITableView::rectForFooterInSection(int section) const {
    return layout_.rectForFooter(section, bounds().size.width);
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& ip, UITableViewScrollPosition position,
                                         bool animated) {
    if (!loaded_) {
        reloadData();
    }
    if (!layout_.contains(ip)) {
        return;
    }
    CGRect r = rectForRowAtIndexPath(ip);
    CGRect b = bounds();
    // For Top in a plain table, a row at y 300 under a 22-point header scrolls to 278, so the
    // floating header does not cover it.
    CGFloat header =
        style_ == UITableViewStylePlain ? rectForHeaderInSection(ip.section()).size.height : 0;
    CGFloat y = b.origin.y;
    switch (position) {
    case UITableViewScrollPositionTop:
        y = r.minY() - header;
        break;
    case UITableViewScrollPositionMiddle:
        y = r.midY() - b.size.height / 2;
        break;
    case UITableViewScrollPositionBottom:
        y = r.maxY() - b.size.height;
        break;
    case UITableViewScrollPositionNone:
        // Only as far as it takes to bring the row in.
        if (r.minY() - header < b.minY()) {
            y = r.minY() - header;
        } else if (r.maxY() > b.maxY()) {
            y = r.maxY() - b.size.height;
        }
        break;
    }
    // clampedOffset keeps the target within the scrollable range.
    setContentOffset(clampedOffset(CGPointMake(b.origin.x, y)), animated);
}

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& ip, bool animated,
                                       UITableViewScrollPosition scrollPosition) {
    // The previous selection is always cleared first, so passing nullopt or a missing row simply
    // deselects.
    if (selected_) {
        deselectRowAtIndexPath(*selected_, animated);
    }
    if (!ip || !layout_.contains(*ip)) {
        return;
    }
    selected_ = ip;
    if (auto cell = cellForRowAtIndexPath(*ip)) {
        cell->setSelected(true, animated);
    }
    if (scrollPosition != UITableViewScrollPositionNone) {
        scrollToRowAtIndexPath(*ip, scrollPosition, animated);
    }
}

void UITableView::deselectRowAtIndexPath(const NSIndexPath& ip, bool animated) {
    if (selected_ && *selected_ == ip) {
        selected_.reset();
    }
    // The cell is updated even when ip was not the selected row.
    if (auto cell = cellForRowAtIndexPath(ip)) {
        cell->setSelected(false, animated);
    }
}

void UITableView::describe(Json::Members& out) const {
    UIScrollView::describe(out);
    out.emplace_back("style", Json::number(style_));
    out.emplace_back("editing", Json::boolean(editing_));
}
