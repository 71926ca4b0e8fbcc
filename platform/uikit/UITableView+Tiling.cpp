// Which rows and section views the table shows: cells for the rows in view, from the data
// source or the reuse pool, the section headers (floating in a plain table) and footers, and
// the table's own header, footer and background views.
#include "platform/uikit/UITableView.h"

#include "platform/uikit/UITableViewCell+Table.h"
#include "platform/uikit/UITableViewHeaderFooterView.h"

#include <algorithm>
#include <set>

// Moving the map out and then clearing it leaves visible_ empty before any cell is recycled, since
// a moved-from map is only guaranteed to be valid, not empty. Header and footer views are removed
// and forgotten, never pooled.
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

// A cell with an empty reuse identifier is only detached, never pooled. Its highlight is cleared
// so a dequeued cell does not show a stale press.
void UITableView::recycle(const std::shared_ptr<UITableViewCell>& cell) {
    cell->removeFromSuperview();
    cell->setHighlighted(false);
    if (!cell->reuseIdentifier().empty()) {
        reusePool_[cell->reuseIdentifier()].push_back(cell);
    }
}

// Each identifier's pool returns the most recently recycled cell first. prepareForReuse runs on
// dequeue rather than on recycle. An unknown identifier or an empty pool gives null, and the data
// source must then build a new cell.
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

// The first layout of a table that has never loaded triggers a full reload, which tiles by itself.
void UITableView::layoutSubviews() {
    if (!loaded_) {
        reloadData();
        return;
    }
    tile();
}

void UITableView::configureCell(const std::shared_ptr<UITableViewCell>& cell,
                                const NSIndexPath& ip) {
    // The frame width follows the current bounds, so every tile pass reframes kept cells to the
    // table's width.
    cell->setFrame(layout_.rectForRow(ip, bounds().size.width));
    applySeparator(cell, ip);
    cell->layoutIfNeeded();
}

// Rows are parted by inset lines; a grouped section is closed by full-width lines above its
// first row and below its last.
void UITableView::applySeparator(const std::shared_ptr<UITableViewCell>& cell,
                                 const NSIndexPath& ip) const {
    const bool grouped = style_ == UITableViewStyleGrouped;
    const bool last = ip.row() == numberOfRowsInSection(ip.section()) - 1;
    // In a grouped section of three rows, row 2 gets inset 0 and row 0 gets the top line; in a
    // plain table every row gets inset 15 and none gets the top line.
    UITableViewCellTable::setSeparator(*cell, separatorStyle_, separatorColor_,
                                       grouped && last ? 0 : 15);
    UITableViewCellTable::setSectionTopLine(*cell, grouped && ip.row() == 0);
}

// Re-entrant calls (a data source that reloads from inside cellForRowAtIndexPath or
// willDisplayCell) run once more after the current pass instead of nesting.
void UITableView::tile() {
    if (!loaded_) {
        return;
    }
    // A nested call only flags retile_; the running loop then makes another pass.
    if (tiling_) {
        retile_ = true;
        return;
    }
    tiling_ = true;
    // At most four passes run; a data source that keeps reloading leaves the loop after the fourth
    // with retile_ possibly still set.
    for (int pass = 0; pass < 4; ++pass) {
        retile_ = false;
        CGRect visible = bounds();
        placeFixedViews();
        tileRows(visible);
        // Section views are placed after the rows and each is brought to the front, so they cover
        // the cells.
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
        // Sent to the back again on every pass so it stays behind everything added since.
        sendSubviewToBack(backgroundView_);
    }
}

void UITableView::tileRows(const CGRect& visible) {
    const auto rows = layout_.rowsIn(visible);
    const std::set<NSIndexPath> wanted(rows.begin(), rows.end());
    // Rows that have left the view are recycled, and an open Delete confirmation on such a row is
    // closed first; rows that stay are reframed.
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
        // contains rejects a row that a reload inside cellForRowAtIndexPath has removed.
        if (!cell || retile_ || !layout_.contains(ip)) {
            // The data source reloaded meanwhile: the next pass starts over.
            if (retile_) {
                break;
            }
            continue;
        }
        visible_[ip] = cell;
        // Index 1 sits just above the background view, keeping new cells below the section views.
        insertSubviewAtIndex(cell, backgroundView_ ? 1 : 0);
        configureCell(cell, ip);
        cell->setSelected(selected_ && *selected_ == ip);
        // Cells show editing controls only in real editing mode; a swipe confirmation sets
        // editing_ too and is excluded here.
        cell->setEditing(editing_ && !swipeRow_);
        if (auto del = delegate()) {
            del->willDisplayCell(self, cell, ip);
        }
        if (retile_) {
            break;
        }
    }
}

// For a plain table: with natural y 100, height 22, footer at 400 and inset top 0, a bounds y of
// 250 gives 250, while a bounds y of 390 gives min(390, 378) = 378, so the footer pushes the
// header up. The final max keeps the header from rising above its natural place.
CGRect UITableView::floatingHeaderRect(int section) const {
    const CGFloat width = bounds().size.width;
    CGRect r = layout_.rectForHeader(section, width);
    if (style_ == UITableViewStylePlain) {
        // Plain headers stay at the top while their section's rows scroll under them.
        const CGFloat headerY = r.origin.y;
        CGFloat top = bounds().origin.y + contentInset().top;
        CGFloat y = std::max(headerY, top);
        y = std::min(y, layout_.rectForFooter(section, width).origin.y - r.size.height);
        r.origin.y = std::max(headerY, y);
    }
    return r;
}

// A view that goes out of view is dropped, so the delegate is asked again when the section
// returns. A delegate view wins over a title, and a non-empty title builds a default view; with
// neither, nothing is shown and the next pass asks again.
void UITableView::tileSupplementary(const CGRect& visible, bool header) {
    auto& views = header ? headerViews_ : footerViews_;
    auto self = me();
    auto del = delegate();
    for (int s = 0; s < numberOfSections(); ++s) {
        CGRect r = header ? floatingHeaderRect(s) : layout_.rectForFooter(s, bounds().size.width);
        bool show = TableLayout::shows(r.origin.y, r.size.height, visible);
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
            const auto& title = header ? layout_.headerTitle(s) : layout_.footerTitle(s);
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
