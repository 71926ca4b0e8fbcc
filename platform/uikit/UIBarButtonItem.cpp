/*
 * Builds bar button items and keeps their state. Each setter stores its value and then calls the
 * change handler, so the bar showing the item redraws. sendAction runs the stored action only
 * while the item is enabled.
 */
#include "platform/uikit/UIBarButtonItem.h"

namespace {

// The titles the device shows for the system items that are text.
std::string systemItemTitle(UIBarButtonSystemItem item) {
    // Only Done, Cancel, Edit and Save have text; the others break out and get an empty title, so
    // an Add item's title is "".
    switch (item) {
    case UIBarButtonSystemItemDone:
        return "Done";
    case UIBarButtonSystemItemCancel:
        return "Cancel";
    case UIBarButtonSystemItemEdit:
        return "Edit";
    case UIBarButtonSystemItemSave:
        return "Save";
    case UIBarButtonSystemItemAdd:
    case UIBarButtonSystemItemFlexibleSpace:
    case UIBarButtonSystemItemFixedSpace:
    case UIBarButtonSystemItemCompose:
    case UIBarButtonSystemItemReply:
    case UIBarButtonSystemItemAction:
        break;
    }
    return "";
}

} // namespace

std::shared_ptr<UIBarButtonItem> UIBarButtonItem::initWithTitle(std::string title,
                                                                UIBarButtonItemStyle style) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    return item;
}

std::shared_ptr<UIBarButtonItem>
UIBarButtonItem::initWithBarButtonSystemItem(UIBarButtonSystemItem systemItem) {
    auto item = std::make_shared<UIBarButtonItem>();
    item->systemItem_ = systemItem;
    item->title_ = systemItemTitle(systemItem);
    // Only the Done system item gets the Done style; every other one, Cancel included, is
    // Bordered.
    item->style_ = systemItem == UIBarButtonSystemItemDone ? UIBarButtonItemStyleDone
                                                           : UIBarButtonItemStyleBordered;
    return item;
}

void UIBarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}

void UIBarButtonItem::setStyle(UIBarButtonItemStyle style) {
    style_ = style;
    changed();
}

void UIBarButtonItem::setTintColor(std::optional<UIColor> color) {
    tintColor_ = color;
    changed();
}

void UIBarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    changed();
}

void UIBarButtonItem::sendAction() {
    if (enabled_ && action_) {
        // The action may drop the last reference to the item (a screen that goes away).
        auto self = shared_from_this();
        // The action is copied so the closure survives even if running it destroys the item and
        // with it action_.
        auto action = action_;
        action(self);
    }
}
