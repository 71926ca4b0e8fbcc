#include "app/controls/TaggedRowButton.h"

#include "platform/foundation/UIDevice.h"
#include "platform/uikit/UITableView.h"

std::optional<NSIndexPath>
TaggedRowButton::rowIndexPathIn(const std::shared_ptr<UITableView>& table) const {
    if (UIDevice::currentDevice()->systemVersionFloat() >= 7.0f) {
        return mIndexPath_;
    }
    // Earlier systems: the button sits in the content view, which sits in the row.
    auto content = superview();
    auto cell =
        std::dynamic_pointer_cast<UITableViewCell>(content ? content->superview() : nullptr);
    if (!cell || !table) {
        return std::nullopt;
    }
    return table->indexPathForCell(cell);
}
