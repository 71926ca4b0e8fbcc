/*
 * Builds the tile's two subviews from its own frame: a w×w image button at the top and a title
 * label filling the remaining h−w strip below it, e.g. a 64×94 tile gives a 64-point square and a
 * 30-point label.
 */
#include "app/screens/CategoryIconView.h"

void CategoryIconView::setUp(std::shared_ptr<UIImage> image, const std::string& title) {
    const CGFloat w = frame().size.width;
    const CGFloat h = frame().size.height;
    button_ = std::make_shared<UIButton>(CGRectMake(0, 0, w, w), UIButtonTypeCustom);
    button_->setImage(std::move(image), UIControlStateNormal);
    addSubview(button_);

    titleLabel_ = UILabel::initWithFrame(CGRectMake(0, w, w, h - w));
    titleLabel_->setTextAlignment(NSTextAlignmentCenter);
    titleLabel_->setBackgroundColor(UIColor::clearColor());
    titleLabel_->setTextColor(UIColor::grayColor());
    titleLabel_->setFont(UIFont::systemFontOfSize(kTitleFontSize));
    titleLabel_->setText(title);
    addSubview(titleLabel_);
}
