/*
 * Draws a still twelve-spoke spinner and ties the view's visibility to whether it is animating.
 * The style picks the side (37 for white large, otherwise 20) and resets the colour; starting
 * always shows the view, stopping hides it only when hidesWhenStopped is set. The drawing takes no
 * time input, so every frame looks the same.
 */
#include "platform/uikit/UIActivityIndicatorView.h"

#include "platform/render/Canvas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

UIColor styleColor(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyleGray ? UIColor::grayColor() : UIColor::whiteColor();
}

double styleSide(UIActivityIndicatorViewStyle style) {
    return style == UIActivityIndicatorViewStyleWhiteLarge ? 37 : 20;
}

} // namespace

UIActivityIndicatorView::UIActivityIndicatorView(CGRect frame, UIActivityIndicatorViewStyle style)
    : UIView(frame), style_(style), color_(styleColor(style)) {
    setUserInteractionEnabled(false);
    // Starts hidden, which agrees with hidesWhenStopped_ defaulting to true while not animating.
    setHidden(true);
}

std::shared_ptr<UIActivityIndicatorView>
UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style) {
    double side = styleSide(style);
    return std::make_shared<UIActivityIndicatorView>(CGRectMake(0, 0, side, side), style);
}

void UIActivityIndicatorView::setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style) {
    style_ = style;
    // Changing the style throws away any colour set through setColor.
    color_ = styleColor(style);
    setNeedsDisplay();
}

void UIActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // While animating the view stays shown; the new flag takes effect at the next stop.
    if (!animating_) {
        setHidden(h);
    }
}

void UIActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
}

void UIActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) {
        setHidden(true);
    }
}

// The proposed size is ignored; the answer depends on the style alone.
CGSize UIActivityIndicatorView::sizeThatFits(CGSize) const {
    double side = styleSide(style_);
    return CGSizeMake(side, side);
}

void UIActivityIndicatorView::drawRect(render::Canvas& canvas, CGRect rect) const {
    // Twelve spokes fading round the circle, the look of one frame of the spin.
    double side = std::min(styleSide(style_), std::min(rect.size.width, rect.size.height));
    double cx = rect.midX();
    double cy = rect.midY();
    double outer = side / 2;
    double inner = outer * 0.45;
    double width = style_ == UIActivityIndicatorViewStyleWhiteLarge ? 3.5 : 2;
    for (int i = 0; i < 12; ++i) {
        // Spoke 0 is at -π/2, toward smaller y; each next spoke turns π/6 further.
        double angle = i * std::numbers::pi / 6 - std::numbers::pi / 2;
        // Spoke 0 has the colour's full alpha, spoke 11 has 0.3125 of it.
        double alpha = color_.alpha * (0.25 + 0.75 * (12 - i) / 12.0);
        canvas.drawLine(cx + inner * std::cos(angle), cy + inner * std::sin(angle),
                        cx + outer * std::cos(angle), cy + outer * std::sin(angle),
                        {color_.red, color_.green, color_.blue, alpha}, width);
    }
}

void UIActivityIndicatorView::describe(Json::Members& out) const {
    out.emplace_back("animating", Json::boolean(animating_));
}
