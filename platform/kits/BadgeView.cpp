/*
 * Draws a badge. metricsAt measures the text in a bold font at the scale factor and derives the
 * pill around it. sizeThatFits rounds that pill up. fitFactor compares it with the bounds, and
 * badgeRect and drawRect shrink the natural pill by that factor and centre it. The setters only
 * store a value and ask for a redraw, and nothing is cached, so every query measures the text
 * again.
 */
#include "platform/kits/BadgeView.h"

#include "platform/render/Canvas.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/ViewInspector.h"

#include <algorithm>
#include <cmath>

namespace {

render::Color toRender(const UIColor& c) {
    return {c.red, c.green, c.blue, c.alpha};
}

struct Metrics {
    double fontSize;
    CGSize text;
    CGSize pill;
};

Metrics metricsAt(const std::string& text, double scale) {
    Metrics m;
    m.fontSize = BadgeView::kFontSize * scale;
    const UIFont font = UIFont::boldSystemFontOfSize(m.fontSize);
    // A space is measured for empty text to get a line height; the width is then zeroed, so an
    // empty badge is a circle as wide as it is tall.
    m.text = ::sizeWithFont(text.empty() ? std::string(" ") : text, font);
    if (text.empty()) {
        m.text.width = 0;
    }
    const double h = m.text.height + 2 * BadgeView::kVerticalPadding * scale;
    // The width never drops below the height. If the text measured 10×19 at scale 1, h = 23 and w
    // = max(23, 24) = 24.
    const double w = std::max(h, m.text.width + 2 * BadgeView::kHorizontalPadding * scale);
    m.pill = CGSizeMake(w, h);
    return m;
}

} // namespace

BadgeView::BadgeView(CGRect frame)
    : UIView(frame), color_(UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0, 1)),
      textColor_(UIColor::whiteColor()) {
    // No background, so only the pill paints, and the badge takes no touches.
    setBackgroundColor(std::nullopt);
    setUserInteractionEnabled(false);
}

std::shared_ptr<BadgeView> BadgeView::badgeWithString(const std::string& text) {
    auto badge = std::make_shared<BadgeView>();
    badge->setBadgeText(text);
    badge->sizeToFit();
    return badge;
}

void BadgeView::setBadgeText(const std::string& text) {
    text_ = text;
    setNeedsDisplay();
}

void BadgeView::setBadgeScaleFactor(double factor) {
    if (factor > 0) {
        scale_ = factor;
        setNeedsDisplay();
    }
}

void BadgeView::setBadgeColor(const UIColor& color) {
    color_ = color;
    setNeedsDisplay();
}

void BadgeView::setBadgeTextColor(const UIColor& color) {
    textColor_ = color;
    setNeedsDisplay();
}

CGSize BadgeView::sizeThatFits(CGSize) const {
    const CGSize pill = metricsAt(text_, scale_).pill;
    return CGSizeMake(std::ceil(pill.width), std::ceil(pill.height));
}

double BadgeView::fitFactor() const {
    const CGSize pill = metricsAt(text_, scale_).pill;
    const CGSize room = bounds().size;
    // Guards the division below; at zero the badge keeps its natural size.
    if (pill.width <= 0 || pill.height <= 0) {
        return 1;
    }
    // The clamp means a badge never grows past its natural size. A 40×20 pill in 30×30 bounds
    // gives min(0.75, 1.5) = 0.75; empty bounds give 0.
    return std::clamp(std::min(room.width / pill.width, room.height / pill.height), 0.0, 1.0);
}

double BadgeView::badgeFontSize() const {
    return kFontSize * scale_ * fitFactor();
}

CGRect BadgeView::badgeRect() const {
    // Shrunk as a whole: measuring again at a smaller size would round differently.
    const CGSize natural = metricsAt(text_, scale_).pill;
    const double fit = fitFactor();
    const CGSize room = bounds().size;
    const double w = natural.width * fit;
    const double h = natural.height * fit;
    return CGRectMake((room.width - w) / 2, (room.height - h) / 2, w, h);
}

void BadgeView::drawRect(render::Canvas& canvas, CGRect) const {
    const Metrics m = metricsAt(text_, scale_);
    const double fit = fitFactor();
    const CGRect pill = badgeRect();
    // With zero-size bounds the fit is 0 and nothing is drawn.
    if (pill.size.width <= 0 || pill.size.height <= 0) {
        return;
    }
    canvas.fillRect({pill.origin.x, pill.origin.y, pill.size.width, pill.size.height},
                    toRender(color_), pill.size.height / 2);
    if (text_.empty()) {
        return;
    }
    // The text band shrinks by the same fit as the pill and sits centred in it, at the font size
    // scaled likewise.
    const double textH = m.text.height * fit;
    canvas.drawText(
        text_,
        {pill.origin.x, pill.origin.y + (pill.size.height - textH) / 2, pill.size.width, textH},
        {m.fontSize * fit, true, false}, toRender(textColor_), render::TextAlign::Center,
        render::LineBreak::Clip, 1);
}

void BadgeView::describe(Json::Members& out) const {
    out.emplace_back("text", Json::string(text_));
    out.emplace_back("scale", Json::number(scale_));
    out.emplace_back("badgeColor", ViewInspector::colorJson(color_));
}
