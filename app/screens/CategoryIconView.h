#pragma once
// One tile of the category grid: the category's image as a square button as wide as the tile,
// and its title under it. The action goes to the target as soon as the finger touches the
// image.
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <string>

class CategoryIconView : public UIView {
public:
    static constexpr double kTitleFontSize = 13;

    explicit CategoryIconView(CGRect frame) : UIView(frame) {} // use initWithFrame

    template <class T>
    static std::shared_ptr<CategoryIconView>
    initWithFrame(CGRect frame, std::shared_ptr<UIImage> image, const std::string& title,
                  void (T::*selector)(), const std::shared_ptr<T>& target) {
        auto tile = std::make_shared<CategoryIconView>(frame);
        tile->setUp(std::move(image), title);
        tile->button_->addTarget(target, selector, UIControlEventTouchDown);
        return tile;
    }

    const std::shared_ptr<UIButton>& button() const { return button_; }
    const std::shared_ptr<UILabel>& titleLabel() const { return titleLabel_; }

private:
    void setUp(std::shared_ptr<UIImage> image, const std::string& title);

    std::shared_ptr<UIButton> button_;
    std::shared_ptr<UILabel> titleLabel_;
};
