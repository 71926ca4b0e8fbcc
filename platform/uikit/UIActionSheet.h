#pragma once
// A modal list of choices rising from the bottom of the window. Indexes: the destructive
// button, then the others, then the cancel button; buttons added later come after.
#include "platform/uikit/ModalPanel.h"
#include "platform/uikit/UIActionSheetDelegate.h"
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIActionSheet : public ModalPanel {
public:
    UIActionSheet() = default;
    static std::shared_ptr<UIActionSheet>
    initWithTitle(const std::string& title, std::weak_ptr<UIActionSheetDelegate> delegate,
                  const std::optional<std::string>& cancelButtonTitle,
                  const std::optional<std::string>& destructiveButtonTitle,
                  const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return title_; }
    std::shared_ptr<UIActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIActionSheetDelegate> d) { delegate_ = std::move(d); }

    int destructiveButtonIndex() const { return destructiveButtonIndex_; }
    void setDestructiveButtonIndex(int index) { destructiveButtonIndex_ = index; }

    // Both cover the window of the given view (the key window when it has none).
    void showFromTabBar(const std::shared_ptr<UIView>& tabBar);
    void showInView(const std::shared_ptr<UIView>& view);

    void describe(Json::Members& out) const override;

protected:
    void buildContent(CGRect area) override;
    bool isOtherButton(int index) const override;
    void tellDelegate(DelegateCall call, int buttonIndex) override;

private:
    std::string title_;
    std::weak_ptr<UIActionSheetDelegate> delegate_;
    int destructiveButtonIndex_ = -1;
};
