/*
 * Shows a full-window progress panel. showInWindow makes an indicator, and present builds its
 * views and gives it to the window as an overlay. end swaps the spinner for a tick or a cross and
 * schedules dismiss, which removes the overlay. The state goes from Spinning to Succeeded or
 * Failed and then to Dismissed, or straight to Dismissed; end acts only while Spinning, and
 * dismiss acts only once. The spinner, label and mark all take a foreground colour chosen from the
 * panel's luminance.
 */
#include "platform/kits/ProgressIndicator.h"

#include "platform/foundation/NSTimer.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewInspector.h"

#include <algorithm>
#include <cmath>

namespace {

// The panel is at least 100 points on each side; status text wraps at 200.
constexpr double kPanelMinSide = 100;
constexpr double kPanelMaxTextWidth = 200;
constexpr double kPadding = 14;
constexpr double kGap = 10;
constexpr double kMarkSide = 37;
constexpr double kCornerRadius = 10;

// A tick for success, a cross for an error, drawn with round strokes like the spinner's.
class ProgressIndicatorMark : public UIView {
public:
    ProgressIndicatorMark(bool success, UIColor color)
        : UIView(CGRectMake(0, 0, kMarkSide, kMarkSide)), success_(success), color_(color) {
        setBackgroundColor(std::nullopt);
        setUserInteractionEnabled(false);
    }
    void setColor(UIColor color) {
        color_ = color;
        setNeedsDisplay();
    }

    void drawRect(render::Canvas& canvas, CGRect) const override {
        const render::Color c{color_.red, color_.green, color_.blue, color_.alpha};
        const double s = bounds().size.width;
        if (success_) {
            // Points are fractions of the width, so the strokes scale with the square frame.
            canvas.drawLine(s * 0.14, s * 0.52, s * 0.40, s * 0.78, c, 3.5);
            canvas.drawLine(s * 0.40, s * 0.78, s * 0.88, s * 0.22, c, 3.5);
        } else {
            canvas.drawLine(s * 0.2, s * 0.2, s * 0.8, s * 0.8, c, 3.5);
            canvas.drawLine(s * 0.8, s * 0.2, s * 0.2, s * 0.8, c, 3.5);
        }
    }
    void describe(Json::Members& out) const override {
        out.emplace_back("kind", Json::string(success_ ? "success" : "error"));
    }

private:
    bool success_;
    UIColor color_;
};

// Dismissed falls through to the same "dismissed" as a value outside the enum.
const char* stateName(ProgressIndicator::State state) {
    switch (state) {
    case ProgressIndicator::State::Spinning:
        return "spinning";
    case ProgressIndicator::State::Succeeded:
        return "success";
    case ProgressIndicator::State::Failed:
        return "error";
    case ProgressIndicator::State::Dismissed:
        break;
    }
    return "dismissed";
}

} // namespace

ProgressIndicator::ProgressIndicator()
    : panelColor_(UIColor::colorWithWhite(0.96, 0.96)), panel_(UIView::initWithFrame(CGRectZero)),
      spinner_(UIActivityIndicatorView::initWithActivityIndicatorStyle(
          UIActivityIndicatorViewStyleWhiteLarge)),
      statusLabel_(UILabel::initWithFrame(CGRectZero)) {
    // The indicator stays transparent until present applies the mask.
    setBackgroundColor(std::nullopt);
    panel_->layer()->setCornerRadius(kCornerRadius);
    panel_->setUserInteractionEnabled(false);
    statusLabel_->setFont(UIFont::systemFontOfSize(16));
    statusLabel_->setTextAlignment(NSTextAlignmentCenter);
    statusLabel_->setNumberOfLines(0);
    statusLabel_->setLineBreakMode(NSLineBreakByWordWrapping);
    statusLabel_->setBackgroundColor(std::nullopt);
    applyColors();
}

ProgressIndicator::~ProgressIndicator() {
    // Stops a pending dismissal timer from staying scheduled after the indicator is gone.
    if (dismissTimer_) {
        dismissTimer_->invalidate();
    }
}

std::shared_ptr<ProgressIndicator> ProgressIndicator::showWithStatus(const std::string& status,
                                                                     ProgressIndicatorMask mask) {
    // With no key window this gives nullptr.
    return showInWindow(UIWindow::keyWindow(), status, mask);
}

std::shared_ptr<ProgressIndicator>
ProgressIndicator::showInWindow(const std::shared_ptr<UIWindow>& window, const std::string& status,
                                ProgressIndicatorMask mask) {
    if (!window) {
        return nullptr;
    }
    auto indicator = std::make_shared<ProgressIndicator>();
    // Set before present, which reads it for the background.
    indicator->mask_ = mask;
    indicator->statusLabel_->setText(status);
    indicator->present(window);
    return indicator;
}

void ProgressIndicator::present(const std::shared_ptr<UIWindow>& window) {
    // Subviews learn their superview only once a shared owner exists.
    addSubview(panel_);
    panel_->addSubview(spinner_);
    panel_->addSubview(statusLabel_);
    spinner_->startAnimating();
    setBackgroundColor(mask_ == ProgressIndicatorMask::Dimmed
                           ? std::optional(UIColor::colorWithWhite(0, 0.4))
                           : std::nullopt);
    setFrame(window->bounds());
    // Held weakly; if the window is gone at dismiss, the indicator takes itself out of its
    // superview instead.
    window_ = window;
    // As an overlay of the window it takes every touch on the screen, bars included.
    window->presentOverlay(self());
    // Lays out now, so the panel is sized before the first draw.
    layoutSubviews();
}

void ProgressIndicator::setPanelColor(const UIColor& color) {
    panelColor_ = color;
    applyColors();
}

UIColor ProgressIndicator::foregroundColor() const {
    // For the default 0.96 white panel the luminance is 0.96, so the foreground is dark grey;
    // below 0.5 it is white.
    const double luminance =
        0.299 * panelColor_.red + 0.587 * panelColor_.green + 0.114 * panelColor_.blue;
    return luminance < 0.5 ? UIColor::whiteColor() : UIColor::colorWithWhite(0.2, 1);
}

void ProgressIndicator::applyColors() {
    const UIColor fg = foregroundColor();
    panel_->setBackgroundColor(panelColor_);
    spinner_->setColor(fg);
    statusLabel_->setTextColor(fg);
    // A mark exists only after end has run.
    if (auto mark = std::dynamic_pointer_cast<ProgressIndicatorMark>(mark_)) {
        mark->setColor(fg);
    }
    setNeedsDisplay();
}

void ProgressIndicator::showSuccessWithStatus(const std::string& text, double delay) {
    end(State::Succeeded, text, delay);
}

void ProgressIndicator::showErrorWithStatus(const std::string& text, double delay) {
    end(State::Failed, text, delay);
}

void ProgressIndicator::end(State state, const std::string& text, double delay) {
    // The first outcome wins: a second end call, or one after dismiss, does nothing.
    if (state_ != State::Spinning) {
        return;
    }
    state_ = state;
    spinner_->stopAnimating();
    mark_ = std::make_shared<ProgressIndicatorMark>(state == State::Succeeded, foregroundColor());
    panel_->addSubview(mark_);
    statusLabel_->setText(text);
    layoutSubviews();
    // The timer holds only a weak pointer, so it does not keep the indicator alive; if the
    // indicator is freed first, the block does nothing. A negative delay is treated as 0.
    std::weak_ptr<ProgressIndicator> weak = std::static_pointer_cast<ProgressIndicator>(self());
    dismissTimer_ =
        NSTimer::scheduledTimerWithTimeInterval(std::max(0.0, delay), false, [weak](NSTimer&) {
            if (auto indicator = weak.lock()) {
                indicator->dismiss();
            }
        });
}

void ProgressIndicator::dismiss() {
    if (state_ == State::Dismissed) {
        return;
    }
    state_ = State::Dismissed;
    if (dismissTimer_) {
        dismissTimer_->invalidate();
        dismissTimer_.reset();
    }
    spinner_->stopAnimating();
    // This strong reference keeps the object alive while the window lets go of its overlay.
    auto keep = self();
    if (auto window = window_.lock()) {
        window->dismissOverlay(keep);
    } else {
        removeFromSuperview();
    }
    window_.reset();
}

void ProgressIndicator::layoutSubviews() {
    const CGRect area = bounds();
    const bool hasText = !statusLabel_->text().empty();
    CGSize text =
        hasText ? statusLabel_->sizeThatFits(CGSizeMake(kPanelMaxTextWidth, 0)) : CGSizeMake(0, 0);
    // Width is capped at 200 and rounded up. With no text: w = 100, content = 37, h = max(100, 65)
    // = 100, and top = round(31.5) = 32.
    text.width = std::ceil(std::min(text.width, kPanelMaxTextWidth));
    text.height = std::ceil(text.height);
    const double w = std::max(kPanelMinSide, text.width + 2 * kPadding);
    const double content = kMarkSide + (hasText ? kGap + text.height : 0);
    // With 150×40 text: w = max(100, 178) = 178, content = 37 + 10 + 40 = 87, h = max(100, 115) =
    // 115, and top = 14.
    const double h = std::max(kPanelMinSide, content + 2 * kPadding);
    panel_->setFrame(CGRectMake(std::round((area.size.width - w) / 2),
                                std::round((area.size.height - h) / 2), w, h));
    const double top = std::round((h - content) / 2);
    const CGRect markFrame = CGRectMake(std::round((w - kMarkSide) / 2), top, kMarkSide, kMarkSide);
    spinner_->setFrame(markFrame);
    if (mark_) {
        mark_->setFrame(markFrame);
    }
    // The label sits one gap below the mark slot, centred across the panel.
    statusLabel_->setFrame(CGRectMake(std::round((w - text.width) / 2), top + kMarkSide + kGap,
                                      text.width, text.height));
}

void ProgressIndicator::describe(Json::Members& out) const {
    out.emplace_back("state", Json::string(stateName(state_)));
    out.emplace_back("mask",
                     Json::string(mask_ == ProgressIndicatorMask::Clear ? "clear" : "dimmed"));
    out.emplace_back("panelColor", ViewInspector::colorJson(panelColor_));
}
