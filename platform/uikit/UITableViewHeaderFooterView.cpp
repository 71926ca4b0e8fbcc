/*
 * Builds and draws the title view for a table section's header or footer. The constructor fixes
 * the title, whether the table is grouped and which kind it is. displayedTitle and drawRect use
 * those two flags to choose the text, its colour, its weight and its position. describe reports
 * the title as it was given.
 */
#include "platform/uikit/UITableViewHeaderFooterView.h"

#include "platform/foundation/NSString.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/NSStringDrawing.h"

namespace {

const UIColor kPlainBackground = UIColor::colorWithRed(247 / 255.0, 247 / 255.0, 247 / 255.0, 1);
const UIColor kGroupedTitle = UIColor::colorWithRed(109 / 255.0, 109 / 255.0, 114 / 255.0, 1);

} // namespace

UITableViewHeaderFooterView::UITableViewHeaderFooterView(std::string title,
                                                         UITableViewStyle tableStyle, Kind kind)
    : title_(std::move(title)), grouped_(tableStyle == UITableViewStyleGrouped), kind_(kind) {
    // Grouped views get no background colour; plain ones get the light bar.
    setBackgroundColor(grouped_ ? std::nullopt : std::optional(kPlainBackground));
    // Not interactive, so UIView::hitTest returns null for it and touches pass to the views
    // beneath.
    setUserInteractionEnabled(false);
}

std::string UITableViewHeaderFooterView::displayedTitle() const {
    // Only grouped headers are uppercased; footers and plain titles are drawn as given.
    return grouped_ && kind_ == Kind::Header ? NSString::uppercaseString(title_) : title_;
}

void UITableViewHeaderFooterView::drawRect(render::Canvas& canvas, CGRect) const {
    const CGSize s = bounds().size;
    // 14 pt, bold only in plain tables.
    const render::Font font{14, !grouped_, false};
    // The height of one line, measured on a single letter, sets the height of the text box.
    const CGFloat lineH = ::sizeWithFont("A", UIFont{font.size, font.bold, false}).height;
    // Grouped titles sit just above the rows (headers) or just below them (footers).
    const CGFloat y = !grouped_               ? (s.height - lineH) / 2
                      : kind_ == Kind::Footer ? 6
                                              : s.height - lineH - 7;
    const UIColor c = grouped_ ? kGroupedTitle : UIColor::blackColor();
    // The text is inset 15 pt on each side and cut at the tail to one line; e.g. a 320-wide view
    // gives a 290-wide box at x 15.
    canvas.drawText(displayedTitle(), {15, y, s.width - 30, lineH}, font,
                    {c.red, c.green, c.blue, 1}, render::TextAlign::Left,
                    render::LineBreak::TruncateTail, 1);
}

void UITableViewHeaderFooterView::describe(Json::Members& out) const {
    // The dump shows title_ as given, not the uppercased text.
    out.emplace_back("text", Json::string(title_));
}
