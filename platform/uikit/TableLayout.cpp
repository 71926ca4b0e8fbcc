/*
 * Lays out every section's header, rows and footer as bands down the content in one pass, then
 * answers lookups by index path or by y from the stored positions. Each build replaces all
 * sections; queries check the range first and answer a zero rect, 0 rows or no title outside it.
 * rowAtY and rowsIn walk all rows in order.
 */
#include "platform/uikit/TableLayout.h"

#include "platform/uikit/UITableView.h"

#include <algorithm>

int TableLayout::numberOfRowsInSection(int s) const {
    return containsSection(s) ? static_cast<int>(section(s).rowY.size()) : 0;
}

bool TableLayout::contains(const NSIndexPath& ip) const {
    // A negative section is already covered, since numberOfRowsInSection answers 0 for it.
    return ip.row() >= 0 && ip.row() < numberOfRowsInSection(ip.section());
}

bool TableLayout::shows(CGFloat y, CGFloat h, const CGRect& r) {
    // Comparisons are strict: a band at y 0, 44 high does not show in a rect whose minY is 44.
    return h > 0 && y < r.maxY() && y + h > r.minY();
}

CGFloat TableLayout::build(const std::shared_ptr<UITableView>& table, CGFloat top) {
    auto ds = table->dataSource();
    auto del = table->delegate();
    const bool grouped = table->style() == UITableViewStyleGrouped;
    const CGFloat sectionHeaderHeight = table->sectionHeaderHeight();
    const CGFloat sectionFooterHeight = table->sectionFooterHeight();
    CGFloat y = top;
    // No data source means no sections; a negative section count is taken as zero.
    int count = ds ? std::max(0, ds->numberOfSectionsInTableView(table)) : 0;
    // assign resets every section, so rows from the previous build never survive.
    sections_.assign(static_cast<size_t>(count), Section{});
    for (int s = 0; s < count; ++s) {
        Section& sec = sections_[static_cast<size_t>(s)];
        sec.headerTitle = ds->titleForHeaderInSection(table, s);
        sec.footerTitle = ds->titleForFooterInSection(table, s);
        bool headerTitle = sec.headerTitle && !sec.headerTitle->empty();
        bool footerTitle = sec.footerTitle && !sec.footerTitle->empty();
        // A negative height from the delegate, or the automatic dimension when there is no
        // delegate, if it is negative, takes the style's default below.
        CGFloat hh = del ? del->heightForHeaderInSection(table, s) : UITableViewAutomaticDimension;
        if (hh < 0) {
            // With a header height of 22: grouped and titled gives 42, grouped untitled 22, plain
            // titled 22, plain untitled 0.
            hh = grouped ? sectionHeaderHeight + (headerTitle ? 20 : 0)
                         : (headerTitle ? sectionHeaderHeight : 0);
        }
        sec.headerY = y;
        sec.headerH = hh;
        y += hh;
        // A negative row count becomes zero rows.
        int rows = std::max(0, ds->numberOfRowsInSection(table, s));
        sec.rowY.reserve(static_cast<size_t>(rows));
        sec.rowH.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            auto ip = NSIndexPath::indexPathForRow(r, s);
            CGFloat h = del ? del->heightForRowAtIndexPath(table, ip) : table->rowHeight();
            sec.rowY.push_back(y);
            // Negative row heights are clamped to 0 so y never moves back; such rows are kept but
            // rowsIn never returns them.
            sec.rowH.push_back(std::max<CGFloat>(0, h));
            y += sec.rowH.back();
        }
        CGFloat fh = del ? del->heightForFooterInSection(table, s) : UITableViewAutomaticDimension;
        if (fh < 0) {
            // Footer defaults: titled grouped 30, titled plain the table's footer height, untitled
            // grouped the footer height, untitled plain 0.
            fh = footerTitle ? (grouped ? 30 : sectionFooterHeight)
                             : (grouped ? sectionFooterHeight : 0);
        }
        sec.footerY = y;
        sec.footerH = fh;
        y += fh;
    }
    // The end is top plus every height: top 0, a 22 header, three 44 rows and no footer give 154.
    return y;
}

CGRect TableLayout::rectForRow(const NSIndexPath& ip, CGFloat width) const {
    if (!contains(ip)) {
        return CGRectZero;
    }
    const Section& sec = section(ip.section());
    auto r = static_cast<size_t>(ip.row());
    return CGRectMake(0, sec.rowY[r], width, sec.rowH[r]);
}

CGRect TableLayout::rectForHeader(int s, CGFloat width) const {
    if (!containsSection(s)) {
        return CGRectZero;
    }
    return CGRectMake(0, section(s).headerY, width, section(s).headerH);
}

CGRect TableLayout::rectForFooter(int s, CGFloat width) const {
    if (!containsSection(s)) {
        return CGRectZero;
    }
    return CGRectMake(0, section(s).footerY, width, section(s).footerH);
}

std::optional<NSIndexPath> TableLayout::rowAtY(CGFloat y) const {
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        for (size_t r = 0; r < sec.rowY.size(); ++r) {
            // Bands are half-open, so a y on a boundary belongs to the lower row and a zero-height
            // row never matches.
            if (y >= sec.rowY[r] && y < sec.rowY[r] + sec.rowH[r]) {
                return NSIndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s));
            }
        }
    }
    return std::nullopt;
}

std::vector<NSIndexPath> TableLayout::rowsIn(const CGRect& visible) const {
    std::vector<NSIndexPath> rows;
    for (size_t s = 0; s < sections_.size(); ++s) {
        const Section& sec = sections_[s];
        for (size_t r = 0; r < sec.rowY.size(); ++r) {
            if (shows(sec.rowY[r], sec.rowH[r], visible)) {
                rows.push_back(
                    NSIndexPath::indexPathForRow(static_cast<int>(r), static_cast<int>(s)));
            }
        }
    }
    return rows;
}

const std::optional<std::string>& TableLayout::headerTitle(int s) const {
    // A function-static empty title keeps the returned reference valid for sections the layout
    // does not have.
    static const std::optional<std::string> none;
    return containsSection(s) ? section(s).headerTitle : none;
}

const std::optional<std::string>& TableLayout::footerTitle(int s) const {
    static const std::optional<std::string> none;
    return containsSection(s) ? section(s).footerTitle : none;
}
