// Row deletion and swipe-to-delete: the Delete button of one row, what closes it, and the
// fade of a deleted row. The drag that offers it is in UITableView+Touches.cpp.
#include "platform/uikit/UITableView.h"

#include "platform/uikit/UITableViewCell+Table.h"

#include <set>

namespace {

constexpr double kFadeSeconds = 0.3;

} // namespace

void UITableView::deleteRowsAtIndexPaths(const std::vector<NSIndexPath>& indexPaths,
                                         UITableViewRowAnimation animation) {
    if (!loaded_) {
        return;
    }
    std::map<int, std::set<int>> gone;
    for (const auto& ip : indexPaths) {
        if (layout_.contains(ip)) {
            gone[ip.section()].insert(ip.row());
        }
    }
    auto shift = [&gone](const NSIndexPath& ip) -> std::optional<NSIndexPath> {
        auto it = gone.find(ip.section());
        if (it == gone.end()) {
            return ip;
        }
        if (it->second.count(ip.row()) != 0) {
            return std::nullopt;
        }
        auto below = std::distance(it->second.begin(), it->second.lower_bound(ip.row()));
        return NSIndexPath::indexPathForRow(ip.row() - static_cast<int>(below), ip.section());
    };
    // The counts the data source must now answer; anything else is handled as a reload.
    std::vector<int> expected;
    for (int s = 0; s < numberOfSections(); ++s) {
        auto it = gone.find(s);
        expected.push_back(numberOfRowsInSection(s) -
                           (it == gone.end() ? 0 : static_cast<int>(it->second.size())));
    }
    if (swipeRow_) {
        auto moved = shift(*swipeRow_);
        if (!moved) {
            endSwipeEditing();
        } else {
            swipeRow_ = moved;
        }
    }
    if (selected_) {
        selected_ = shift(*selected_);
    }
    std::map<NSIndexPath, std::shared_ptr<UITableViewCell>> kept;
    for (const auto& [ip, cell] : visible_) {
        if (auto moved = shift(ip)) {
            kept[*moved] = cell;
        } else if (animation == UITableViewRowAnimationNone) {
            recycle(cell);
        } else {
            fadeOutCell(cell);
        }
    }
    visible_ = std::move(kept);
    computeLayout();
    bool consistent = numberOfSections() == static_cast<int>(expected.size());
    for (int s = 0; consistent && s < numberOfSections(); ++s) {
        consistent = numberOfRowsInSection(s) == expected[static_cast<size_t>(s)];
    }
    if (!consistent) {
        reloadData();
        return;
    }
    CGPoint o = contentOffset();
    CGPoint max = maximumContentOffset();
    if (o.y > max.y) {
        setContentOffset(CGPointMake(o.x, max.y));
    }
    tile();
}

// Differs from the device: every animation other than None fades the row out where it stood
// while the rows below take their new places at once.
void UITableView::fadeOutCell(const std::shared_ptr<UITableViewCell>& cell) {
    // A row on its way out takes no touches, and the rows closing the gap cover it.
    cell->setUserInteractionEnabled(false);
    sendSubviewToBack(cell);
    if (backgroundView_) {
        sendSubviewToBack(backgroundView_);
    }
    std::weak_ptr<UITableView> weakTable = me();
    UIView::animateWithDuration(
        kFadeSeconds, [cell] { cell->setAlpha(0); },
        [weakTable, cell](bool) {
            cell->removeFromSuperview();
            cell->setAlpha(1);
            cell->setUserInteractionEnabled(true);
            if (auto table = weakTable.lock()) {
                table->recycle(cell);
            }
        });
}

void UITableView::setEditing(bool editing, bool animated) {
    if (!editing) {
        endSwipeEditing();
    }
    editing_ = editing;
    for (const auto& [ip, cell] : visible_) {
        cell->setEditing(editing, animated);
    }
}

bool UITableView::canSwipeDelete(const NSIndexPath& ip) {
    auto ds = dataSource();
    if (!ds || editing_ || !layout_.contains(ip) || !ds->canEditRowAtIndexPath(me(), ip)) {
        return false;
    }
    auto del = delegate();
    UITableViewCellEditingStyle style =
        del ? del->editingStyleForRowAtIndexPath(me(), ip) : UITableViewCellEditingStyleDelete;
    return style == UITableViewCellEditingStyleDelete;
}

void UITableView::showDeleteConfirmation(const NSIndexPath& ip) {
    auto cell = cellForRowAtIndexPath(ip);
    if (!cell) {
        return;
    }
    auto del = delegate();
    std::string title =
        del ? del->titleForDeleteConfirmationButtonForRowAtIndexPath(me(), ip) : "Delete";
    std::weak_ptr<UITableView> weakTable = me();
    std::weak_ptr<UITableViewCell> weakCell = cell;
    cell->setHighlighted(false);
    swipeRow_ = ip;
    // On the device the table is in editing mode while a confirmation shows.
    editing_ = true;
    UITableViewCellTable::showDeleteConfirmation(*cell, title, [weakTable, weakCell] {
        auto table = weakTable.lock();
        auto c = weakCell.lock();
        if (table && c) {
            table->commitDeleteFromCell(c);
        }
    });
}

void UITableView::endSwipeEditing() {
    if (!swipeRow_) {
        return;
    }
    if (auto cell = cellForRowAtIndexPath(*swipeRow_)) {
        UITableViewCellTable::hideDeleteConfirmation(*cell);
    }
    swipeRow_.reset();
    editing_ = false;
}

void UITableView::commitDeleteFromCell(const std::shared_ptr<UITableViewCell>& cell) {
    auto ip = indexPathForCell(cell);
    endSwipeEditing();
    auto ds = dataSource();
    if (ip && ds) {
        ds->commitEditingStyle(me(), UITableViewCellEditingStyleDelete, *ip);
    }
}

// While Delete shows, only its button takes touches; every other touch on the table, the
// row's own controls and the other rows' buttons included, comes to the table, whose
// touchesBegan closes the confirmation.
std::shared_ptr<UIView> UITableView::hitTest(CGPoint point) {
    auto hit = UIScrollView::hitTest(point);
    if (!hit || !swipeRow_) {
        return hit;
    }
    auto cell = cellForRowAtIndexPath(*swipeRow_);
    auto button = cell ? UITableViewCellTable::deleteConfirmationButton(*cell) : nullptr;
    if (button && (hit == button || hit->isDescendantOfView(button.get()))) {
        return hit;
    }
    return me();
}

void UITableView::contentOffsetDidChange() {
    // Scrolling, by a drag, the wheel or in code, closes an open confirmation.
    endSwipeEditing();
    tile();
}
