#pragma once
// Where a table's content stands: per section its header, its rows and its footer, as bands
// down the content, worked out once per reload from the data source and the delegate. Until
// the next reload the table counts its rows here rather than asking the data source again.
#include "platform/foundation/NSIndexPath.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class UITableView;

class TableLayout {
public:
    // Asks the table's data source for its sections, rows and titles and its delegate for
    // their heights, the first section starting at `top`; answers where the last one ends.
    CGFloat build(const std::shared_ptr<UITableView>& table, CGFloat top);

    int numberOfSections() const { return static_cast<int>(sections_.size()); }
    // 0 for a section the layout does not have.
    int numberOfRowsInSection(int section) const;
    bool contains(const NSIndexPath& indexPath) const;
    bool containsSection(int section) const { return section >= 0 && section < numberOfSections(); }

    // In content coordinates, `width` wide; CGRectZero for what the layout does not have.
    CGRect rectForRow(const NSIndexPath& indexPath, CGFloat width) const;
    CGRect rectForHeader(int section, CGFloat width) const;
    CGRect rectForFooter(int section, CGFloat width) const;
    // The row whose band holds `y`, if any.
    std::optional<NSIndexPath> rowAtY(CGFloat y) const;
    // The rows of some height that show in `visible`, in order.
    std::vector<NSIndexPath> rowsIn(const CGRect& visible) const;

    const std::optional<std::string>& headerTitle(int section) const;
    const std::optional<std::string>& footerTitle(int section) const;

    // A band `height` high at `y` shows in `visible` (an empty one never does).
    static bool shows(CGFloat y, CGFloat height, const CGRect& visible);

private:
    struct Section {
        CGFloat headerY = 0, headerH = 0;
        std::vector<CGFloat> rowY, rowH;
        CGFloat footerY = 0, footerH = 0;
        std::optional<std::string> headerTitle, footerTitle;
    };
    const Section& section(int s) const { return sections_[static_cast<size_t>(s)]; }

    std::vector<Section> sections_;
};
