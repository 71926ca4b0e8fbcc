#include "platform/uikit/UITableView.h"

#include "platform/foundation/MainThread.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UITableViewHeaderFooterView.h"

#include <algorithm>
#include <set>

CGFloat UITableViewDelegate::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                     const NSIndexPath&) {
    return tableView ? tableView->rowHeight() : 44;
}

namespace {

constexpr CGFloat kGroupedGap = 35;
const UIColor kGroupedBackground = UIColor::colorWithRed(239 / 255.0, 239 / 255.0, 244 / 255.0, 1);

bool intersects(CGFloat y, CGFloat h, const CGRect& r) {
    return h > 0 && y < r.maxY() && y + h > r.minY();
}

} // namespace

UITableView::UITableView(CGRect frame, int style)
    : UIScrollView(frame), style_(style),
      sectionHeaderHeight_(style == UITableViewStyleGrouped ? kGroupedGap : 22),
      sectionFooterHeight_(style == UITableViewStyleGrouped ? 0 : 22),
      separatorColor_(UIColor::colorWithRed(200 / 255.0, 199 / 255.0, 204 / 255.0, 1)) {
    setBackgroundColor(style == UITableViewStyleGrouped ? kGroupedBackground
                                                        : UIColor::whiteColor());
}

std::shared_ptr<UITableView> UITableView::me() {
    return std::static_pointer_cast<UITableView>(shared_from_this());
}

void UITableView::setDelegate(std::weak_ptr<UITableViewDelegate> d) {
    UIScrollView::setDelegate(std::weak_ptr<UIScrollViewDelegate>(d.lock()));
    delegate_ = std::move(d);
}

void UITableView::setSeparatorStyle(int style) {
    separatorStyle_ = style;
    for (const auto& [ip, cell] : visible_) {
        applySeparator(cell, ip);
    }
}

void UITableView::setSeparatorColor(UIColor c) {
    separatorColor_ = c;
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
        insertSubviewAtIndex(backgroundView_, 0);
        backgroundView_->setFrame(bounds());
    }
}

int UITableView::numberOfRowsInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return 0;
    }
    return static_cast<int>(sections_[static_cast<size_t>(section)].rowY.size());
}

bool UITableView::validIndexPath(const NSIndexPath& ip) const {
    return ip.row() >= 0 && ip.row() < numberOfRowsInSection(ip.section());
}

void UITableView::computeLayout() {
    auto self = me();
    auto ds = dataSource();
    auto del = delegate();
    bool grouped = style_ == UITableViewStyleGrouped;
    CGFloat y = tableHeaderView_ ? tableHeaderView_->frame().size.height : 0;
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(self)) : 0;
    sections_.assign(static_cast<size_t>(count), Section{});
    for (int s = 0; s < count; ++s) {
        Section& sec = sections_[static_cast<size_t>(s)];
        sec.headerTitle = ds->titleForHeaderInSection(self, s);
        sec.footerTitle = ds->titleForFooterInSection(self, s);
        bool headerTitle = sec.headerTitle && !sec.headerTitle->empty();
        bool footerTitle = sec.footerTitle && !sec.footerTitle->empty();
        CGFloat hh = del ? del->heightForHeaderInSection(self, s) : UITableViewAutomaticDimension;
        if (hh < 0) {
            hh = grouped ? sectionHeaderHeight_ + (headerTitle ? 20 : 0)
                         : (headerTitle ? sectionHeaderHeight_ : 0);
        }
        sec.headerY = y;
        sec.headerH = hh;
        y += hh;
        int rows = std::max(0, ds->numberOfRowsInSection(self, s));
        sec.rowY.reserve(static_cast<size_t>(rows));
        sec.rowH.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            auto ip = NSIndexPath::indexPathForRow(r, s);
            CGFloat h = del ? del->heightForRowAtIndexPath(self, ip) : rowHeight_;
            sec.rowY.push_back(y);
            sec.rowH.push_back(std::max<CGFloat>(0, h));
            y += sec.rowH.back();
        }
        CGFloat fh = del ? del->heightForFooterInSection(self, s) : UITableViewAutomaticDimension;
        if (fh < 0) {
            fh = footerTitle ? (grouped ? 30 : sectionFooterHeight_)
                             : (grouped ? sectionFooterHeight_ : 0);
        }
        sec.footerY = y;
        sec.footerH = fh;
        y += fh;
    }
    if (tableFooterView_) {
        y += tableFooterView_->frame().size.height;
    }
    setContentSize(CGSizeMake(bounds().size.width, y));
}

void UITableView::reloadData() {
    CHIMORA_ASSERT_MAIN_THREAD();
    endSwipeEditing();
    dropAllCells();
    loaded_ = true;
    computeLayout();
    if (selected_ && !validIndexPath(*selected_)) {
        selected_.reset();
    }
    tile();
}

void UITableView::dropAllCells() {
    auto cells = std::move(visible_);
    visible_.clear();
    for (const auto& [ip, cell] : cells) {
        recycle(cell);
    }
    for (auto* views : {&headerViews_, &footerViews_}) {
        for (const auto& [s, v] : *views) {
            v->removeFromSuperview();
        }
        views->clear();
    }
}

void UITableView::recycle(const std::shared_ptr<UITableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().empty()) {
        reusePool_[cell->reuseIdentifier()].push_back(cell);
    }
}

std::shared_ptr<UITableViewCell>
UITableView::dequeueReusableCellWithIdentifier(const std::string& id) {
    auto it = reusePool_.find(id);
    if (it == reusePool_.end() || it->second.empty()) {
        return nullptr;
    }
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

void UITableView::layoutSubviews() {
    if (!loaded_) {
        reloadData();
        return;
    }
    tile();
}

void UITableView::configureCell(const std::shared_ptr<UITableViewCell>& cell,
                                const NSIndexPath& ip) {
    const Section& sec = sections_[static_cast<size_t>(ip.section())];
    auto r = static_cast<size_t>(ip.row());
    cell->setFrame(CGRectMake(0, sec.rowY[r], bounds().size.width, sec.rowH[r]));
    applySeparator(cell, ip);
    cell->layoutIfNeeded();
}

// Rows are parted by inset lines; a grouped section is closed by full-width lines above its
// first row and below its last.
void UITableView::applySeparator(const std::shared_ptr<UITableViewCell>& cell,
                                 const NSIndexPath& ip) const {
    const bool grouped = style_ == UITableViewStyleGrouped;
    const bool last = ip.row() == numberOfRowsInSection(ip.section()) - 1;
    cell->setSeparator(separatorStyle_, separatorColor_, grouped && last ? 0 : 15);
    cell->setSectionTopLine(grouped && ip.row() == 0);
}

// Re-entrant calls (a data source that reloads from inside cellForRowAtIndexPath or
// willDisplayCell) run once more after the current pass instead of nesting.
void UITableView::tile() {
    if (!loaded_) {
        return;
    }
    if (tiling_) {
        retile_ = true;
        return;
    }
    tiling_ = true;
    for (int pass = 0; pass < 4; ++pass) {
        retile_ = false;
        CGRect visible = bounds();
        placeFixedViews();
        tileRows(visible);
        tileSupplementary(visible, true);
        tileSupplementary(visible, false);
        if (!retile_) {
            break;
        }
    }
    tiling_ = false;
}

void UITableView::placeFixedViews() {
    CGFloat w = bounds().size.width;
    setContentSize(CGSizeMake(w, contentSize().height));
    if (tableHeaderView_) {
        CGRect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame(CGRectMake(0, 0, w, f.size.height));
    }
    if (tableFooterView_) {
        CGRect f = tableFooterView_->frame();
        tableFooterView_->setFrame(
            CGRectMake(0, contentSize().height - f.size.height, w, f.size.height));
    }
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
        sendSubviewToBack(backgroundView_);
    }
}

void UITableView::tileRows(const CGRect& visible) {
    std::set<NSIndexPath> wanted;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        for (size_t r = 0; r < sec.rowY.size(); ++r) {
            if (intersects(sec.rowY[r], sec.rowH[r], visible)) {
                wanted.insert(
                    NSIndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s)));
            }
        }
    }
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.count(it->first) == 0) {
            if (swipeRow_ && *swipeRow_ == it->first) {
                endSwipeEditing();
            }
            auto cell = it->second;
            it = visible_.erase(it);
            recycle(cell);
        } else {
            configureCell(it->second, it->first);
            ++it;
        }
    }
    auto ds = dataSource();
    if (!ds) {
        return;
    }
    auto self = me();
    for (const auto& ip : wanted) {
        if (visible_.count(ip) != 0) {
            continue;
        }
        auto cell = ds->cellForRowAtIndexPath(self, ip);
        if (!cell || retile_ || !validIndexPath(ip)) {
            // The data source reloaded meanwhile: the next pass starts over.
            if (retile_) {
                break;
            }
            continue;
        }
        visible_[ip] = cell;
        insertSubviewAtIndex(cell, backgroundView_ ? 1 : 0);
        configureCell(cell, ip);
        cell->setSelected(selected_ && *selected_ == ip);
        cell->setEditing(editing_ && !swipeRow_);
        if (auto del = delegate()) {
            del->willDisplayCell(self, cell, ip);
        }
        if (retile_) {
            break;
        }
    }
}

CGRect UITableView::floatingHeaderRect(int section) const {
    const Section& sec = sections_[static_cast<size_t>(section)];
    CGRect r = CGRectMake(0, sec.headerY, bounds().size.width, sec.headerH);
    if (style_ == UITableViewStylePlain) {
        // Plain headers stay at the top while their section's rows scroll under them.
        CGFloat top = bounds().origin.y + contentInset().top;
        CGFloat y = std::max(sec.headerY, top);
        y = std::min(y, sec.footerY - sec.headerH);
        r.origin.y = std::max(sec.headerY, y);
    }
    return r;
}

void UITableView::tileSupplementary(const CGRect& visible, bool header) {
    auto& views = header ? headerViews_ : footerViews_;
    auto self = me();
    auto del = delegate();
    for (int s = 0; s < numberOfSections(); ++s) {
        const Section& sec = sections_[static_cast<size_t>(s)];
        CGRect r = header ? floatingHeaderRect(s)
                          : CGRectMake(0, sec.footerY, bounds().size.width, sec.footerH);
        bool show = intersects(r.origin.y, r.size.height, visible);
        auto it = views.find(s);
        if (!show) {
            if (it != views.end()) {
                it->second->removeFromSuperview();
                views.erase(it);
            }
            continue;
        }
        if (it == views.end()) {
            std::shared_ptr<UIView> v;
            if (del) {
                v = header ? del->viewForHeaderInSection(self, s)
                           : del->viewForFooterInSection(self, s);
            }
            const auto& title = header ? sec.headerTitle : sec.footerTitle;
            if (!v && title && !title->empty()) {
                v = std::make_shared<UITableViewHeaderFooterView>(
                    *title, style_,
                    header ? UITableViewHeaderFooterView::Kind::Header
                           : UITableViewHeaderFooterView::Kind::Footer);
            }
            if (!v) {
                continue;
            }
            it = views.emplace(s, v).first;
            addSubview(v);
        }
        it->second->setFrame(r);
        bringSubviewToFront(it->second);
    }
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
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        for (size_t r = 0; r < sec.rowY.size(); ++r) {
            if (p.y >= sec.rowY[r] && p.y < sec.rowY[r] + sec.rowH[r]) {
                return NSIndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s));
            }
        }
    }
    return std::nullopt;
}

CGRect UITableView::rectForRowAtIndexPath(const NSIndexPath& ip) const {
    if (!validIndexPath(ip)) {
        return CGRectZero;
    }
    const Section& sec = sections_[static_cast<size_t>(ip.section())];
    auto r = static_cast<size_t>(ip.row());
    return CGRectMake(0, sec.rowY[r], bounds().size.width, sec.rowH[r]);
}

CGRect UITableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return CGRectZero;
    }
    const Section& sec = sections_[static_cast<size_t>(section)];
    return CGRectMake(0, sec.headerY, bounds().size.width, sec.headerH);
}

CGRect UITableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) {
        return CGRectZero;
    }
    const Section& sec = sections_[static_cast<size_t>(section)];
    return CGRectMake(0, sec.footerY, bounds().size.width, sec.footerH);
}

void UITableView::scrollToRowAtIndexPath(const NSIndexPath& ip, int position, bool animated) {
    if (!loaded_) {
        reloadData();
    }
    if (!validIndexPath(ip)) {
        return;
    }
    CGRect r = rectForRowAtIndexPath(ip);
    CGRect b = bounds();
    CGFloat header =
        style_ == UITableViewStylePlain ? sections_[static_cast<size_t>(ip.section())].headerH : 0;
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
    default:
        if (r.minY() - header < b.minY()) {
            y = r.minY() - header;
        } else if (r.maxY() > b.maxY()) {
            y = r.maxY() - b.size.height;
        }
        break;
    }
    setContentOffset(clampedOffset(CGPointMake(b.origin.x, y)), animated);
}

void UITableView::selectRowAtIndexPath(const std::optional<NSIndexPath>& ip, bool animated,
                                       int scrollPosition) {
    if (selected_) {
        deselectRowAtIndexPath(*selected_, animated);
    }
    if (!ip || !validIndexPath(*ip)) {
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
    if (auto cell = cellForRowAtIndexPath(ip)) {
        cell->setSelected(false, animated);
    }
}

void UITableView::describe(Json::Members& out) const {
    UIScrollView::describe(out);
    out.emplace_back("style", Json::number(style_));
    out.emplace_back("editing", Json::boolean(editing_));
}
