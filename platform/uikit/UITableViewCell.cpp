/*
 * Builds a table row's views on demand and places and draws them. The content view, labels and
 * image view are made on first request; the labels and image view go inside the content view.
 * layoutSubviews sizes them by cell style around the accessory and any Delete button. drawRect
 * paints the selection fill, the built-in accessory glyphs and the separator lines that
 * UITableViewCellTable sets. The state setters ask for a redraw only when their value changes, so
 * the table can call them on every layout pass.
 */
#include "platform/uikit/UITableViewCell.h"

#include "platform/render/Canvas.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UITableViewCell+Table.h"

#include <algorithm>

namespace {

// Left and right margin shared by the image, the text columns and the accessory view.
constexpr CGFloat kInset = 15;
const UIColor kSelectedFill = UIColor::colorWithWhite(217 / 255.0, 1);
const UIColor kChevron = UIColor::colorWithRed(199 / 255.0, 199 / 255.0, 204 / 255.0, 1);
const UIColor kSystemBlue = UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
const UIColor kDetailGray = UIColor::colorWithRed(142 / 255.0, 142 / 255.0, 147 / 255.0, 1);

// Copies the four UIColor components straight into the canvas colour type.
render::Color toRender(const UIColor& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

} // namespace

// Starts with a 320 by 44 frame and a white background until its frame is set from outside.
UITableViewCell::UITableViewCell(UITableViewCellStyle style, std::string reuseIdentifier)
    : UIView(CGRectMake(0, 0, 320, 44)), style_(style),
      reuseIdentifier_(std::move(reuseIdentifier)) {
    setBackgroundColor(UIColor::whiteColor());
}

std::shared_ptr<UIView> UITableViewCell::contentView() {
    if (!contentView_) {
        // Sized to the cell's bounds at the moment of first use, with its background colour
        // cleared so the cell's own fill and selection drawing are what is seen.
        contentView_ = std::make_shared<UIView>(bounds());
        contentView_->setBackgroundColor(std::nullopt);
        addSubview(contentView_);
    }
    return contentView_;
}

std::shared_ptr<UILabel> UITableViewCell::textLabel() {
    if (!textLabel_) {
        textLabel_ = UILabel::initWithFrame(CGRectZero);
        textLabel_->setBackgroundColor(std::nullopt);
        // Font size by style: 12 for Value2, 17 for Value1, and 18 for Default and Subtitle.
        textLabel_->setFont(UIFont::systemFontOfSize(style_ == UITableViewCellStyleValue2   ? 12
                                                     : style_ == UITableViewCellStyleValue1 ? 17
                                                                                            : 18));
        // Value2 shows a right-aligned blue title in the fixed 67-wide left column that
        // layoutSubviews gives it.
        if (style_ == UITableViewCellStyleValue2) {
            textLabel_->setTextColor(kSystemBlue);
            textLabel_->setTextAlignment(NSTextAlignmentRight);
        }
        contentView()->addSubview(textLabel_);
        setNeedsLayout();
    }
    return textLabel_;
}

std::shared_ptr<UILabel> UITableViewCell::detailTextLabel() {
    // The default style never gets a detail label, so callers must check for null.
    if (style_ == UITableViewCellStyleDefault) {
        return nullptr;
    }
    if (!detailTextLabel_) {
        detailTextLabel_ = UILabel::initWithFrame(CGRectZero);
        detailTextLabel_->setBackgroundColor(std::nullopt);
        switch (style_) {
        case UITableViewCellStyleValue1:
            detailTextLabel_->setFont(UIFont::systemFontOfSize(17));
            detailTextLabel_->setTextColor(kDetailGray);
            detailTextLabel_->setTextAlignment(NSTextAlignmentRight);
            break;
        case UITableViewCellStyleSubtitle:
            detailTextLabel_->setFont(UIFont::systemFontOfSize(12));
            break;
        // Default cannot reach this case because of the early return; Value2's detail label gets
        // 15 point.
        case UITableViewCellStyleDefault:
        case UITableViewCellStyleValue2:
            detailTextLabel_->setFont(UIFont::systemFontOfSize(15));
            break;
        }
        contentView()->addSubview(detailTextLabel_);
        setNeedsLayout();
    }
    return detailTextLabel_;
}

std::shared_ptr<UIImageView> UITableViewCell::imageView() {
    if (!imageView_) {
        imageView_ = UIImageView::initWithFrame(CGRectZero);
        contentView()->addSubview(imageView_);
        setNeedsLayout();
    }
    return imageView_;
}

void UITableViewCell::setAccessoryView(std::shared_ptr<UIView> view) {
    // The old accessory view leaves the cell before the new one, or null, takes its place.
    if (accessoryView_) {
        accessoryView_->removeFromSuperview();
    }
    accessoryView_ = std::move(view);
    if (accessoryView_) {
        addSubview(accessoryView_);
    }
    setNeedsLayout();
}

void UITableViewCell::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) {
        backgroundView_->removeFromSuperview();
    }
    backgroundView_ = std::move(view);
    if (backgroundView_) {
        // Index 0 puts the background view behind the content view and every other subview.
        insertSubviewAtIndex(backgroundView_, 0);
    }
    setNeedsLayout();
}

// The table sets these on every layout pass: only a change is drawn again.
void UITableViewCell::setSelected(bool selected, bool) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    setNeedsDisplay();
}

void UITableViewCell::setHighlighted(bool highlighted, bool) {
    if (highlighted == highlighted_) {
        return;
    }
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void UITableViewCell::setEditing(bool editing, bool) {
    if (editing != editing_) {
        editing_ = editing;
        setNeedsDisplay();
    }
    // Runs even when editing_ was already false, so any leftover Delete button is removed whenever
    // editing is switched off.
    if (!editing) {
        UITableViewCellTable::hideDeleteConfirmation(*this);
    }
}

// Sets the fields directly rather than through the setters, so a redraw is requested
// unconditionally. Any Delete button left from the row the cell showed before is also removed.
void UITableViewCell::prepareForReuse() {
    selected_ = false;
    highlighted_ = false;
    editing_ = false;
    setNeedsDisplay();
    UITableViewCellTable::hideDeleteConfirmation(*this);
}

// Room reserved at the right for a built-in accessory type drawn in drawRect: 33, 67 or 39 points,
// or 0 for none.
CGFloat UITableViewCell::accessoryWidth() const {
    switch (accessoryType_) {
    case UITableViewCellAccessoryDisclosureIndicator:
        return 33;
    case UITableViewCellAccessoryDetailDisclosureButton:
        return 67;
    case UITableViewCellAccessoryCheckmark:
        return 39;
    case UITableViewCellAccessoryNone:
        break;
    }
    return 0;
}

void UITableViewCell::layoutSubviews() {
    CGSize size = bounds().size;
    // With no accessory view, the text area ends where the reserved accessory width begins. For
    // example, 320 − 33 = 287 for a disclosure indicator.
    CGFloat contentW = size.width - accessoryWidth();
    if (accessoryView_) {
        // An accessory view with a zero size is sized to fit once; after that its size is kept.
        if (accessoryView_->frame().size == CGSize{}) {
            accessoryView_->sizeToFit();
        }
        CGSize a = accessoryView_->frame().size;
        accessoryView_->setFrame(CGRectMake(size.width - kInset - a.width,
                                            (size.height - a.height) / 2, a.width, a.height));
        // An accessory view's left edge (width − 15 − its width) bounds the content instead of
        // accessoryWidth.
        contentW = accessoryView_->frame().minX();
    }
    CGFloat shift = 0;
    // The Delete button spans the full row height at the right edge, and the content view moves
    // left by the button's width. With an 82-wide button the content starts at x = −82.
    if (deleteButton_) {
        CGFloat bw = deleteButton_->frame().size.width;
        deleteButton_->setFrame(CGRectMake(size.width - bw, 0, bw, size.height));
        shift = bw;
    }
    if (backgroundView_) {
        backgroundView_->setFrame(bounds());
    }
    auto content = contentView();
    // The width is clamped at zero so that a wide accessory never produces a negative frame.
    content->setFrame(CGRectMake(-shift, 0, std::max<CGFloat>(0, contentW), size.height));
    CGFloat w = content->bounds().size.width, h = size.height;

    CGFloat x = kInset;
    // An image taller than the row is scaled down to the row height, keeping its aspect. A 60×88
    // image in a 44-high row becomes 30×44, and the text then starts at 15 + 30 + 15 = 60.
    if (imageView_ && imageView_->image()) {
        CGSize s = imageView_->image()->size();
        if (s.height > h) {
            s = CGSizeMake(s.width * h / s.height, h);
        }
        imageView_->setFrame(CGRectMake(kInset, (h - s.height) / 2, s.width, s.height));
        x = kInset + s.width + kInset;
    }
    // A detail label counts only when it has text, so an empty detail makes Value1 and Subtitle
    // lay out as a single line.
    bool hasDetail = detailTextLabel_ && !detailTextLabel_->text().empty();
    CGFloat textW = std::max<CGFloat>(0, w - x - kInset);
    switch (style_) {
    case UITableViewCellStyleValue1: {
        CGFloat dw = 0;
        if (detailTextLabel_) {
            // Value1's detail sits at the right at its measured width, capped at the text area.
            // The title gets what is left, minus a 10-point gap.
            dw = std::min(textW,
                          ::sizeWithFont(detailTextLabel_->text(), detailTextLabel_->font()).width);
            detailTextLabel_->setFrame(CGRectMake(w - kInset - dw, 0, dw, h));
        }
        if (textLabel_) {
            CGFloat tw = hasDetail ? std::max<CGFloat>(0, textW - dw - 10) : textW;
            textLabel_->setFrame(CGRectMake(x, 0, tw, h));
        }
        break;
    }
    case UITableViewCellStyleSubtitle: {
        // Subtitle without detail text gives the title the full height and folds the detail label
        // to zero height at the bottom.
        if (textLabel_ && !hasDetail) {
            textLabel_->setFrame(CGRectMake(x, 0, textW, h));
            if (detailTextLabel_) {
                detailTextLabel_->setFrame(CGRectMake(x, h, textW, 0));
            }
            break;
        }
        // Otherwise the title and detail stack as one block centred vertically, each one text line
        // tall. The top is clamped at 0 when the two lines exceed the row.
        CGFloat th = textLabel_ ? ::sizeWithFont("A", textLabel_->font()).height : 0;
        CGFloat dh = ::sizeWithFont("A", detailTextLabel_->font()).height;
        CGFloat top = std::max<CGFloat>(0, (h - th - dh) / 2);
        if (textLabel_) {
            textLabel_->setFrame(CGRectMake(x, top, textW, th));
        }
        detailTextLabel_->setFrame(CGRectMake(x, top + th, textW, dh));
        break;
    }
    case UITableViewCellStyleValue2: {
        if (textLabel_) {
            // The title column is a fixed 67 wide, and the detail starts 73 after x, leaving a
            // 6-point gap.
            textLabel_->setFrame(CGRectMake(x, 0, 67, h));
        }
        if (detailTextLabel_) {
            detailTextLabel_->setFrame(
                CGRectMake(x + 73, 0, std::max<CGFloat>(0, w - x - 73 - kInset), h));
        }
        break;
    }
    case UITableViewCellStyleDefault:
        if (textLabel_) {
            textLabel_->setFrame(CGRectMake(x, 0, textW, h));
        }
        break;
    }
}

void UITableViewCell::drawRect(render::Canvas& canvas, CGRect) const {
    CGSize s = bounds().size;
    // The fill shows for a highlighted or selected row unless the selection style is None; Blue
    // and Gray draw the same fill.
    if ((highlighted_ || selected_) && selectionStyle_ != UITableViewCellSelectionStyleNone) {
        canvas.fillRect({0, 0, s.width, s.height}, toRender(kSelectedFill));
    }
    // Built-in glyphs are drawn only when there is no accessory view and no Delete button, since
    // both of those occupy the same right edge.
    if (!accessoryView_ && !deleteButton_) {
        CGFloat cy = s.height / 2;
        CGFloat right = s.width - kInset;
        switch (accessoryType_) {
        case UITableViewCellAccessoryDisclosureIndicator:
            canvas.drawLine(right - 8, cy - 6.5, right - 1, cy, toRender(kChevron), 2);
            canvas.drawLine(right - 1, cy, right - 8, cy + 6.5, toRender(kChevron), 2);
            break;
        case UITableViewCellAccessoryDetailDisclosureButton:
            canvas.drawLine(right - 8, cy - 6.5, right - 1, cy, toRender(kChevron), 2);
            canvas.drawLine(right - 1, cy, right - 8, cy + 6.5, toRender(kChevron), 2);
            // The two circles, of radius 11 and 10, leave a 1-point ring around the letter.
            canvas.fillCircle(right - 30, cy, 11, toRender(kSystemBlue));
            canvas.fillCircle(right - 30, cy, 10, {1, 1, 1, 1});
            canvas.drawText("i", {right - 41, cy - 9, 22, 18}, {14, true, false},
                            toRender(kSystemBlue), render::TextAlign::Center,
                            render::LineBreak::Clip, 1);
            break;
        case UITableViewCellAccessoryCheckmark:
            canvas.drawLine(right - 14, cy, right - 9, cy + 5, toRender(kSystemBlue), 2);
            canvas.drawLine(right - 9, cy + 5, right, cy - 6, toRender(kSystemBlue), 2);
            break;
        case UITableViewCellAccessoryNone:
            break;
        }
    }
    // The line is 0.5 wide at height − 0.25, so it lies inside the bottom edge, and it starts at
    // the inset the table gave. The top line is drawn only under this same single-line style.
    if (separatorStyle_ == UITableViewCellSeparatorStyleSingleLine) {
        canvas.drawLine(separatorInset_, s.height - 0.25, s.width, s.height - 0.25,
                        toRender(separatorColor_), 0.5);
        if (sectionTopLine_) {
            canvas.drawLine(0, 0.25, s.width, 0.25, toRender(separatorColor_), 0.5);
        }
    }
}

// Reports the reuse identifier, selection, highlight and accessory type, but not the style or
// text.
void UITableViewCell::describe(Json::Members& out) const {
    out.emplace_back("reuseIdentifier", Json::string(reuseIdentifier_));
    out.emplace_back("selected", Json::boolean(selected_));
    out.emplace_back("highlighted", Json::boolean(highlighted_));
    out.emplace_back("accessoryType", Json::number(accessoryType_));
}
