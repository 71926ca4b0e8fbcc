#pragma once
// What alerts and action sheets share: the button titles with a cancel button among them, the
// panel's presentation as the front overlay of a window (dimmed behind it), its button views,
// and a tap on one that tells the delegate and dismisses. Button indexes follow the order of
// creation. Main thread only.
#include "platform/uikit/UIButton.h"

#include <memory>
#include <string>
#include <vector>

class UIWindow;

class ModalPanel : public UIView {
public:
    int addButtonWithTitle(const std::string& title);
    int numberOfButtons() const { return static_cast<int>(buttonTitles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelButtonIndex_; }
    void setCancelButtonIndex(int index) { cancelButtonIndex_ = index; }
    // The first of the plain buttons; -1 when there is none.
    int firstOtherButtonIndex() const;
    bool isVisible() const { return visible_; }

    // Dismisses without telling clickedButtonAtIndex, like the device.
    void dismissWithClickedButtonIndex(int buttonIndex, bool animated);

    // The button views, by index (empty until shown).
    std::shared_ptr<UIButton> buttonAtIndex(int index) const;

protected:
    enum class DelegateCall { Clicked, WillDismiss, DidDismiss };
    static constexpr double kButtonHeight = 44;
    static constexpr double kHairline = 0.5;

    // Over `window` (the key window when null); nothing without one, or while shown.
    void presentOver(UIWindow* window);
    // The panel's content over `area`, the window's bounds; the old content is gone.
    virtual void buildContent(CGRect area) = 0;
    // Not cancel, nor another button with a part of its own.
    virtual bool isOtherButton(int index) const { return index != cancelButtonIndex_; }
    // Passes the call to the panel's delegate, if it has one (see tell()).
    virtual void tellDelegate(DelegateCall call, int buttonIndex) = 0;

    // The button of `index` in the panel's style, added to `parent`: its title in `color`,
    // bold for cancel; a tap on it clicks the index.
    std::shared_ptr<UIButton> addButton(const std::shared_ptr<UIView>& parent, int index,
                                        CGRect frame, const UIColor& color, double fontSize);
    // A thin grey line between buttons.
    static std::shared_ptr<UIView> hairline(CGRect frame);

    // Alert and sheet delegates answer the same three calls, each with its own panel type.
    template <class Delegate, class Panel>
    static void tell(Delegate& delegate, const std::shared_ptr<Panel>& panel, DelegateCall call,
                     int buttonIndex) {
        switch (call) {
        case DelegateCall::Clicked:
            delegate.clickedButtonAtIndex(panel, buttonIndex);
            break;
        case DelegateCall::WillDismiss:
            delegate.willDismissWithButtonIndex(panel, buttonIndex);
            break;
        case DelegateCall::DidDismiss:
            delegate.didDismissWithButtonIndex(panel, buttonIndex);
            break;
        }
    }

private:
    void buttonTapped(std::shared_ptr<UIButton> sender);

    std::vector<std::string> buttonTitles_;
    int cancelButtonIndex_ = -1;
    bool visible_ = false;
    std::weak_ptr<UIWindow> window_;
    std::vector<std::shared_ptr<UIButton>> buttons_;
};
