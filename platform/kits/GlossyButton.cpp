/*
 * A gradient layer at the bottom of the button's layer carries the fill. fitGradient keeps it
 * matched to the bounds after each frame, bounds or layout change. applyColors recolours it from
 * tintColor_ whenever setNavigationButtonWithColor runs or the state changes. mix moves each RGB
 * channel a fraction of the way toward 0 (black) or 1 (white) and leaves alpha as it is.
 */
#include "platform/kits/GlossyButton.h"

#include <algorithm>

namespace {

UIColor mix(const UIColor& color, double toward, double amount) {
    // For example, a channel of 0.5 moved toward 1 by 0.35 becomes 0.5 + 0.5 × 0.35 = 0.675.
    auto channel = [&](double v) { return std::clamp(v + (toward - v) * amount, 0.0, 1.0); };
    return UIColor::colorWithRed(channel(color.red), channel(color.green), channel(color.blue),
                                 color.alpha);
}

} // namespace

GlossyButton::GlossyButton(CGRect frame)
    : UIButton(frame, UIButtonTypeCustom), gradient_(CAGradientLayer::layer()) {
    gradient_->setCornerRadius(kCornerRadius);
    // Index 0 keeps the gradient beneath the title and every other sublayer.
    layer()->insertSublayer(gradient_, 0);
    // The title may shrink to 7/12 of its size.
    setTitleShrinksToFit(kSmallestTitleFontSize / kTitleFontSize, true);
    setContentEdgeInsets(UIEdgeInsetsMake(0, kTitleInset, 0, kTitleInset));
    fitGradient();
}

UIColor GlossyButton::glossTopColor(const UIColor& color) {
    return mix(color, 1.0, 0.35);
}

UIColor GlossyButton::glossBottomColor(const UIColor& color) {
    return mix(color, 0.0, 0.12);
}

UIColor GlossyButton::borderColorFor(const UIColor& color) {
    return mix(color, 0.0, 0.35);
}

void GlossyButton::setNavigationButtonWithColor(const UIColor& color) {
    tintColor_ = color;
    auto l = layer();
    l->setCornerRadius(kCornerRadius);
    l->setBorderWidth(kBorderWidth);
    l->setBorderColor(borderColorFor(color));
    titleLabel()->setFont(UIFont::boldSystemFontOfSize(kTitleFontSize));
    setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
    applyColors();
}

void GlossyButton::applyColors() {
    if (!tintColor_) {
        // Until a colour is given, the gradient has no colours.
        gradient_->setColors({});
        return;
    }
    // Pressed, the light sinks: the same fill a shade darker and flatter.
    const UIColor base = isHighlighted() ? mix(*tintColor_, 0.0, 0.2) : *tintColor_;
    gradient_->setColors({glossTopColor(base), glossBottomColor(base)});
}

void GlossyButton::fitGradient() {
    const CGRect b = bounds();
    gradient_->setBounds(CGRectMake(0, 0, b.size.width, b.size.height));
    // Centred on the bounds' own origin, so the gradient follows bounds that have been moved.
    gradient_->setPosition(
        CGPointMake(b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2));
}

void GlossyButton::setFrame(CGRect frame) {
    UIButton::setFrame(frame);
    fitGradient();
}

void GlossyButton::setBounds(CGRect bounds) {
    UIButton::setBounds(bounds);
    fitGradient();
}

void GlossyButton::layoutSubviews() {
    UIButton::layoutSubviews();
    fitGradient();
}

void GlossyButton::stateDidChange() {
    UIButton::stateDidChange();
    // Highlighting changes with the state, so the gradient is recoloured here.
    applyColors();
}
