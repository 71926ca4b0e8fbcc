#pragma once
// A glossy row button that remembers the index path of the row it was last filled for, so
// its action can tell which row was tapped.
#include "platform/foundation/NSIndexPath.h"
#include "platform/kits/GlossyButton.h"

#include <memory>
#include <optional>

class UITableView;

class TaggedRowButton : public GlossyButton {
public:
    using GlossyButton::GlossyButton;
    static std::shared_ptr<TaggedRowButton> initWithFrame(CGRect frame) {
        return std::make_shared<TaggedRowButton>(frame);
    }

    const std::optional<NSIndexPath>& mIndexPath() const { return mIndexPath_; }
    void setMIndexPath(std::optional<NSIndexPath> indexPath) { mIndexPath_ = indexPath; }

    // The row of `table` the button was tapped in: on system 7.0 and later the stored index
    // path; earlier systems store none, and the row is the table cell that holds the button
    // (the button's parent view's parent view). Absent when neither names a row.
    std::optional<NSIndexPath> rowIndexPathIn(const std::shared_ptr<UITableView>& table) const;

private:
    std::optional<NSIndexPath> mIndexPath_;
};
