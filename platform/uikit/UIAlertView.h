#pragma once
// A modal alert over the key window: a title, a message and buttons. Button indexes follow
// the order of creation: the cancel button first when there is one, then the others.
#include "platform/uikit/ModalPanel.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UILabel.h"
#include <memory>
#include <optional>
#include <string>
#include <vector>

class UIAlertView : public ModalPanel {
public:
    UIAlertView() = default;
    static std::shared_ptr<UIAlertView>
    initWithTitle(const std::string& title, const std::string& message,
                  std::weak_ptr<UIAlertViewDelegate> delegate,
                  const std::optional<std::string>& cancelButtonTitle,
                  const std::vector<std::string>& otherButtonTitles = {});

    const std::string& title() const { return title_; }
    void setTitle(const std::string& t) { title_ = t; }
    const std::string& message() const { return message_; }
    void setMessage(const std::string& m) { message_ = m; }
    std::shared_ptr<UIAlertViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UIAlertViewDelegate> d) { delegate_ = std::move(d); }

    // Over the key window; nothing without one.
    void show() { presentOver(nullptr); }

    void describe(Json::Members& out) const override;

protected:
    void buildContent(CGRect area) override;
    void tellDelegate(DelegateCall call, int buttonIndex) override;

private:
    std::string title_;
    std::string message_;
    std::weak_ptr<UIAlertViewDelegate> delegate_;
};
