#pragma once
// A badge: a short text in bold white on a flat rounded pill, centred in the view. The scale
// factor sizes the whole badge (text, padding, corners) from its natural size; a badge larger
// than its view is shrunk to fit, never cut. Main thread only.
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

class BadgeView : public UIView {
public:
    // At scale 1.
    static constexpr double kFontSize = 16;
    static constexpr double kHorizontalPadding = 7;
    static constexpr double kVerticalPadding = 2;

    explicit BadgeView(CGRect frame = CGRectZero);
    static std::shared_ptr<BadgeView> initWithFrame(CGRect frame) {
        return std::make_shared<BadgeView>(frame);
    }
    // Sized to the badge at scale 1.
    static std::shared_ptr<BadgeView> badgeWithString(const std::string& text);

    const std::string& badgeText() const { return text_; }
    void setBadgeText(const std::string& text);
    double badgeScaleFactor() const { return scale_; }
    // Values of 0 or below are ignored.
    void setBadgeScaleFactor(double factor);
    const UIColor& badgeColor() const { return color_; }
    void setBadgeColor(const UIColor& color);
    const UIColor& badgeTextColor() const { return textColor_; }
    void setBadgeTextColor(const UIColor& color);

    // The pill as drawn now, in the view's own coordinates.
    CGRect badgeRect() const;
    double badgeFontSize() const;

    // The badge's size at its scale factor.
    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(render::Canvas& canvas, CGRect rect) const override;
    void describe(Json::Members& out) const override;

private:
    // How much the badge at its scale factor must shrink to fit the bounds (1: not at all).
    double fitFactor() const;

    std::string text_;
    double scale_ = 1;
    UIColor color_;
    UIColor textColor_;
};
