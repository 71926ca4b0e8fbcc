/*
 * Keeps the button titles and cancel index, builds the panel's views each time it is presented,
 * and runs the path from a tap to dismissal. presentOver sizes the panel to the window, throws
 * away the previous subviews and button views, lets the subclass lay out anew through
 * buildContent, and hands the panel to the window as an overlay. addButton tags each button with
 * its index and routes its tap to buttonTapped, which tells the delegate Clicked and then
 * dismisses. Dismissal tells WillDismiss, takes the panel off the window, then tells DidDismiss.
 * The visible_ flag stops a second presentation and a second dismissal.
 */
#include "platform/uikit/ModalPanel.h"

#include "platform/foundation/MainThread.h"
#include "platform/uikit/UIWindow.h"

namespace {

const UIColor kSeparator = UIColor::colorWithWhite(0.8, 1);

} // namespace

int ModalPanel::addButtonWithTitle(const std::string& title) {
    buttonTitles_.push_back(title);
    // The new title's index is its position in the list; a third title returns 2.
    return static_cast<int>(buttonTitles_.size()) - 1;
}

std::string ModalPanel::buttonTitleAtIndex(int index) const {
    // An out-of-range index, including -1 when there is no cancel button, gives an empty title.
    if (index < 0 || index >= numberOfButtons()) {
        return {};
    }
    return buttonTitles_[static_cast<size_t>(index)];
}

int ModalPanel::firstOtherButtonIndex() const {
    for (int i = 0; i < numberOfButtons(); ++i) {
        // isOtherButton is virtual, so an action sheet also skips its destructive button; an alert
        // with cancel 0 and two others answers 1.
        if (isOtherButton(i)) {
            return i;
        }
    }
    return -1;
}

std::shared_ptr<UIButton> ModalPanel::buttonAtIndex(int index) const {
    // Buttons are matched by tag, not by their place in buttons_, because a subclass may create
    // them in another order than their indexes.
    for (const auto& b : buttons_) {
        if (b->tag() == index) {
            return b;
        }
    }
    return nullptr;
}

void ModalPanel::presentOver(UIWindow* window) {
    CHIMORA_ASSERT_MAIN_THREAD();
    // The raw window pointer is turned back into shared ownership through shared_from_this, so a
    // window passed here must already be held by a shared_ptr.
    std::shared_ptr<UIWindow> target =
        window ? std::static_pointer_cast<UIWindow>(window->shared_from_this())
               : UIWindow::keyWindow();
    // With no window at all, or while already shown, presenting does nothing.
    if (!target || visible_) {
        return;
    }
    setFrame(target->bounds());
    // The subview list is copied first because removeFromSuperview changes it during the loop.
    for (const auto& child : std::vector<std::shared_ptr<UIView>>(subviews())) {
        child->removeFromSuperview();
    }
    // Old button views are dropped so buttonAtIndex sees only the content about to be built.
    buttons_.clear();
    // The screen dims behind the panel.
    setBackgroundColor(UIColor::colorWithWhite(0, 0.4));
    buildContent(target->bounds());
    window_ = target;
    visible_ = true;
    target->presentOverlay(shared_from_this());
}

std::shared_ptr<UIButton> ModalPanel::addButton(const std::shared_ptr<UIView>& parent, int index,
                                                CGRect frame, const UIColor& color,
                                                double fontSize) {
    auto button = UIButton::buttonWithType(UIButtonTypeSystem);
    button->setFrame(frame);
    button->setTag(index);
    button->setTitle(buttonTitleAtIndex(index), UIControlStateNormal);
    button->setTitleColor(color, UIControlStateNormal);
    button->setTitleColor(color.colorWithAlphaComponent(0.3), UIControlStateHighlighted);
    button->titleLabel()->setFont(index == cancelButtonIndex_
                                      ? UIFont::boldSystemFontOfSize(fontSize)
                                      : UIFont::systemFontOfSize(fontSize));
    // The button holds its target weakly; the panel owns the button through its subviews, so a
    // strong target would keep both alive.
    std::weak_ptr<ModalPanel> weak = std::static_pointer_cast<ModalPanel>(shared_from_this());
    button->addTarget(weak, &ModalPanel::buttonTapped, UIControlEventTouchUpInside);
    parent->addSubview(button);
    buttons_.push_back(button);
    return button;
}

std::shared_ptr<UIView> ModalPanel::hairline(CGRect frame) {
    auto line = UIView::initWithFrame(frame);
    line->setBackgroundColor(kSeparator);
    line->setUserInteractionEnabled(false);
    return line;
}

void ModalPanel::buttonTapped(std::shared_ptr<UIButton> sender) {
    if (!sender || !visible_) {
        return;
    }
    // Holds the panel alive while the delegate and the window may drop their references to it.
    auto keep = shared_from_this();
    int index = sender->tag();
    // Clicked comes before dismissal, so the delegate still sees the panel as visible.
    tellDelegate(DelegateCall::Clicked, index);
    dismissWithClickedButtonIndex(index, true);
}

void ModalPanel::dismissWithClickedButtonIndex(int buttonIndex, bool animated) {
    if (!visible_) {
        return;
    }
    auto keep = shared_from_this();
    tellDelegate(DelegateCall::WillDismiss, buttonIndex);
    // visible_ is cleared and window_ reset before DidDismiss, so the delegate may present the
    // panel again from that call.
    visible_ = false;
    if (auto window = window_.lock()) {
        window->dismissOverlay(keep);
    } else {
        // If the window is already gone, the panel is only detached from its superview.
        removeFromSuperview();
    }
    window_.reset();
    tellDelegate(DelegateCall::DidDismiss, buttonIndex);
}
