// The parts of a cell that only its table sets: the separator lines and the Delete button of
// swipe-to-delete.
#include "platform/uikit/UITableViewCell+Table.h"

#include "platform/render/Canvas.h"
#include "platform/uikit/NSStringDrawing.h"

#include <algorithm>

namespace {

const UIColor kDeleteRed = UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0, 1);

// The swipe-to-delete button. It paints its title centred over its background fill and runs its
// callback when a touch ends inside its bounds.
class UITableViewCellDeleteConfirmationButton : public UIView {
public:
    UITableViewCellDeleteConfirmationButton(std::string title, std::function<void()> onTap)
        : title_(std::move(title)), onTap_(std::move(onTap)) {
        setBackgroundColor(kDeleteRed);
    }
    // The title's width in the 17-point system font plus 30, but never below 82. A title measuring
    // 40 gives 82; one measuring 60 gives 90.
    static CGFloat widthFor(const std::string& title) {
        return std::max<CGFloat>(82,
                                 ::sizeWithFont(title, UIFont::systemFontOfSize(17)).width + 30);
    }

    // Only the end of a touch acts; the begin, move and cancel phases do nothing here.
    void touchesBegan(UITouch&) override {}
    void touchesMoved(UITouch&) override {}
    void touchesCancelled(UITouch&) override {}
    void touchesEnded(UITouch& touch) override {
        // Turns the window location into the button's own coordinates, so a touch that ends
        // outside the button does nothing.
        CGPoint p = convertPointFromView(touch.windowLocation, nullptr);
        if (CGRectContainsPoint(bounds(), p) && onTap_) {
            // Committing usually removes this very row: keep the action alive meanwhile.
            auto keep = shared_from_this();
            // The callback runs from a local copy, so it stays valid even if the button and its
            // onTap_ are destroyed during the call.
            auto tap = onTap_;
            tap();
        }
    }

    void drawRect(render::Canvas& canvas, CGRect) const override {
        CGSize s = bounds().size;
        // The height of one text line, used to centre the title: y = (height − lineH) / 2.
        CGFloat lineH = ::sizeWithFont("A", UIFont::systemFontOfSize(17)).height;
        canvas.drawText(title_, {0, (s.height - lineH) / 2, s.width, lineH}, {17, false, false},
                        {1, 1, 1, 1}, render::TextAlign::Center, render::LineBreak::Clip, 1);
    }
    void describe(Json::Members& out) const override {
        out.emplace_back("title", Json::string(title_));
    }

private:
    std::string title_;
    std::function<void()> onTap_;
};

} // namespace

void UITableViewCellTable::setSeparator(UITableViewCell& cell, UITableViewCellSeparatorStyle style,
                                        UIColor color, CGFloat leftInset) {
    if (cell.separatorStyle_ == style && cell.separatorColor_ == color &&
        cell.separatorInset_ == leftInset) {
        return; // set on every layout pass: only a change is drawn again
    }
    cell.separatorStyle_ = style;
    cell.separatorColor_ = color;
    cell.separatorInset_ = leftInset;
    cell.setNeedsDisplay();
}

// Follows the same change-only rule as setSeparator: a redraw is requested only when the flag
// flips.
void UITableViewCellTable::setSectionTopLine(UITableViewCell& cell, bool line) {
    if (cell.sectionTopLine_ != line) {
        cell.sectionTopLine_ = line;
        cell.setNeedsDisplay();
    }
}

CGFloat UITableViewCellTable::separatorInset(const UITableViewCell& cell) {
    return cell.separatorInset_;
}

bool UITableViewCellTable::hasSectionTopLine(const UITableViewCell& cell) {
    return cell.sectionTopLine_;
}

void UITableViewCellTable::showDeleteConfirmation(UITableViewCell& cell, const std::string& title,
                                                  std::function<void()> onDelete) {
    // Removing any earlier button first keeps a cell at one Delete button at most.
    hideDeleteConfirmation(cell);
    auto button =
        std::make_shared<UITableViewCellDeleteConfirmationButton>(title, std::move(onDelete));
    // Its width goes with its title; the cell gives it the row's height and right edge.
    button->setFrame(CGRectMake(0, 0, UITableViewCellDeleteConfirmationButton::widthFor(title), 0));
    // Stored before the layout call, because layoutSubviews reads deleteButton_ to give the button
    // the row's height and to shift the content left by its width.
    cell.deleteButton_ = button;
    cell.addSubview(button);
    // Laid out at once rather than only marked, so the button and the moved content are already
    // placed when this returns.
    cell.layoutSubviews();
}

void UITableViewCellTable::hideDeleteConfirmation(UITableViewCell& cell) {
    if (cell.deleteButton_) {
        cell.deleteButton_->removeFromSuperview();
        cell.deleteButton_.reset();
        // Requests a layout only. The next layoutSubviews finds no button, so the shift is 0 and
        // the content view returns to x = 0.
        cell.setNeedsLayout();
    }
}

std::shared_ptr<UIView>
UITableViewCellTable::deleteConfirmationButton(const UITableViewCell& cell) {
    return cell.deleteButton_;
}
