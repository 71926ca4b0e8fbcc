#pragma once
// What only a table asks of its cells, kept out of the cell's public face: the separator lines
// it draws for the row's place in its section, and the Delete button of swipe-to-delete. The
// app's cells get these from the table they are in.
#include "platform/uikit/UITableViewCell.h"

#include <functional>
#include <memory>
#include <string>

class UITableViewCellTable {
public:
    // The separator under the row, from `leftInset` to the right edge.
    static void setSeparator(UITableViewCell& cell, UITableViewCellSeparatorStyle style,
                             UIColor color, CGFloat leftInset);
    // A full-width line over the row (the first row of a grouped section).
    static void setSectionTopLine(UITableViewCell& cell, bool line);
    static CGFloat separatorInset(const UITableViewCell& cell);
    static bool hasSectionTopLine(const UITableViewCell& cell);

    // The red button at the right of the row, the content moved aside for it; its tap runs
    // `onDelete`. Showing it again replaces it.
    static void showDeleteConfirmation(UITableViewCell& cell, const std::string& title,
                                       std::function<void()> onDelete);
    static void hideDeleteConfirmation(UITableViewCell& cell);
    static std::shared_ptr<UIView> deleteConfirmationButton(const UITableViewCell& cell);
};
