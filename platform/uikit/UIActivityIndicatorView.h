/*
 * Declares the spinner view, its three styles, and the two flags that decide when it is shown.
 */
#pragma once
// A spinner; hidden while stopped unless told otherwise.
#include "platform/uikit/UIView.h"

// Values are fixed as 0, 1 and 2.
enum UIActivityIndicatorViewStyle : int {
    UIActivityIndicatorViewStyleWhiteLarge = 0,
    UIActivityIndicatorViewStyleWhite = 1,
    UIActivityIndicatorViewStyleGray = 2,
};

class UIActivityIndicatorView : public UIView {
public:
    // This constructor keeps the given frame; only initWithActivityIndicatorStyle sizes the view
    // to the style.
    explicit UIActivityIndicatorView(
        CGRect frame = CGRectZero,
        UIActivityIndicatorViewStyle style = UIActivityIndicatorViewStyleWhite);
    static std::shared_ptr<UIActivityIndicatorView> initWithFrame(CGRect frame) {
        return std::make_shared<UIActivityIndicatorView>(frame);
    }
    // Sized for the style.
    static std::shared_ptr<UIActivityIndicatorView>
    initWithActivityIndicatorStyle(UIActivityIndicatorViewStyle style);

    UIActivityIndicatorViewStyle activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(UIActivityIndicatorViewStyle style);
    UIColor color() const { return color_; }
    void setColor(const UIColor& c) {
        color_ = c;
        setNeedsDisplay();
    }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool h);

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(render::Canvas& canvas, CGRect rect) const override;
    void describe(Json::Members& out) const override;

private:
    UIActivityIndicatorViewStyle style_;
    UIColor color_;
    // True by default, so a new spinner stays hidden until startAnimating.
    bool hidesWhenStopped_ = true;
    bool animating_ = false;
};
