#pragma once
// A modal progress indicator: a rounded panel in the middle of the window with a spinner and
// a status text, standing above everything else in the window. It ends in a success or an
// error state (a tick or a cross with a text) and removes itself after a given delay, or is
// dismissed at once. An ended indicator stays ended: later calls do nothing, so a caller
// whose answer comes late cannot bring it back. Main thread only.
//
//   auto hud = ProgressIndicator::showWithStatus("Checking", ProgressIndicatorMask::Clear);
//   hud->setPanelColor(UIColor::blackColor());
//   …
//   hud->showErrorWithStatus("Update checking error", 1.7);
//
// The window owns a shown indicator; callers keep a weak reference.
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

class NSTimer;
class UIWindow;

enum class ProgressIndicatorMask {
    Clear,  // every touch on the screen stops at the indicator; nothing is dimmed
    Dimmed, // the same, and the screen behind the panel is darkened
};

class ProgressIndicator : public UIView {
public:
    enum class State { Spinning, Succeeded, Failed, Dismissed };

    ProgressIndicator(); // use showWithStatus
    ~ProgressIndicator() override;

    // Over the key window; null when there is none.
    static std::shared_ptr<ProgressIndicator> showWithStatus(const std::string& status,
                                                             ProgressIndicatorMask mask);
    // Over `window`; null without one.
    static std::shared_ptr<ProgressIndicator> showInWindow(const std::shared_ptr<UIWindow>& window,
                                                           const std::string& status,
                                                           ProgressIndicatorMask mask);

    State state() const { return state_; }
    bool isVisible() const { return state_ != State::Dismissed; }
    ProgressIndicatorMask mask() const { return mask_; }
    const std::string& status() const { return statusLabel_->text(); }

    // The panel's fill; the spinner, the marks and the text turn light on a dark panel and
    // dark on a light one.
    UIColor panelColor() const { return panelColor_; }
    void setPanelColor(const UIColor& color);

    // Only a spinning indicator ends; `delay` seconds later it removes itself.
    void showSuccessWithStatus(const std::string& text, double delay);
    void showErrorWithStatus(const std::string& text, double delay);
    // Removes it now, whatever its state (an ended one waiting to go included).
    void dismiss();

    std::shared_ptr<UIView> panel() const { return panel_; }
    std::shared_ptr<UIActivityIndicatorView> spinner() const { return spinner_; }
    std::shared_ptr<UILabel> statusLabel() const { return statusLabel_; }
    // The mark of an ended indicator (tick or cross), null while spinning.
    std::shared_ptr<UIView> mark() const { return mark_; }
    // The pending removal of an ended indicator.
    std::shared_ptr<NSTimer> dismissTimer() const { return dismissTimer_; }

    // The mask swallows touches; nothing below hears of them.
    void touchesBegan(UITouch&) override {}
    void touchesMoved(UITouch&) override {}
    void touchesEnded(UITouch&) override {}
    void touchesCancelled(UITouch&) override {}

    void layoutSubviews() override;
    void describe(Json::Members& out) const override;

private:
    void present(const std::shared_ptr<UIWindow>& window);
    void end(State state, const std::string& text, double delay);
    void applyColors();
    UIColor foregroundColor() const;

    State state_ = State::Spinning;
    ProgressIndicatorMask mask_ = ProgressIndicatorMask::Clear;
    UIColor panelColor_;
    std::weak_ptr<UIWindow> window_;
    std::shared_ptr<UIView> panel_;
    std::shared_ptr<UIActivityIndicatorView> spinner_;
    std::shared_ptr<UILabel> statusLabel_;
    std::shared_ptr<UIView> mark_;
    std::shared_ptr<NSTimer> dismissTimer_;
};
