/*
 * Gives the delegate's default row height: the table's own rowHeight, or 44 when no table is
 * given.
 */
#include "platform/uikit/UITableViewDelegate.h"

#include "platform/uikit/UITableView.h"

CGFloat UITableViewDelegate::heightForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                     const NSIndexPath&) {
    return tableView ? tableView->rowHeight() : 44;
}
