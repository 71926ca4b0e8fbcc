/*
 * Renders the tab item's look from its stored state. The factories all lead to setUp, which stores
 * the title, images and colours and then creates the title label. Every setter that changes the
 * look ends in refreshBarItemStyle, which paints the label and the background for the current
 * selection state. The gradient layer is rebuilt at each layout to match the bounds, so any
 * refresh before the first layout colours a layer that the layout then replaces and colours again.
 */
#include "app/tabs/SimpleTabBarItem.h"

std::shared_ptr<SimpleTabBarItem> SimpleTabBarItem::initWithFrame(
    CGRect frame, std::optional<std::string> title, std::shared_ptr<UIImage> image,
    std::shared_ptr<UIImage> selectedImage, std::optional<UIColor> backGroundColor) {
    auto item = std::make_shared<SimpleTabBarItem>(frame);
    item->setUp(std::move(title), std::move(image), std::move(selectedImage), backGroundColor);
    return item;
}

std::shared_ptr<SimpleTabBarItem>
SimpleTabBarItem::initWithFrame(CGRect frame, std::optional<std::string> title,
                                std::optional<UIColor> backGroundColor) {
    return initWithFrame(frame, std::move(title), nullptr, nullptr, backGroundColor);
}

std::shared_ptr<SimpleTabBarItem>
SimpleTabBarItem::initWithFrame(CGRect frame, std::shared_ptr<UIImage> image,
                                std::shared_ptr<UIImage> selectedImage,
                                std::optional<UIColor> backGroundColor) {
    // No title is passed, so layoutSubviews never sets any label text and the label stays empty.
    return initWithFrame(frame, std::nullopt, std::move(image), std::move(selectedImage),
                         backGroundColor);
}

std::shared_ptr<SimpleTabBarItem>
SimpleTabBarItem::itemWithTitle(std::optional<std::string> title) {
    return itemWithTitle(std::move(title), UIColor::whiteColor());
}

std::shared_ptr<SimpleTabBarItem>
SimpleTabBarItem::itemWithTitle(std::optional<std::string> title,
                                std::optional<UIColor> backgroundColor) {
    return initWithFrame(CGRectZero, std::move(title), backgroundColor);
}

std::shared_ptr<SimpleTabBarItem>
SimpleTabBarItem::itemWithImage(std::shared_ptr<UIImage> image,
                                std::shared_ptr<UIImage> selectedImage) {
    return initWithFrame(CGRectZero, std::move(image), std::move(selectedImage),
                         UIColor::whiteColor());
}

// The setters run before the title label exists only set the background.
void SimpleTabBarItem::setUp(std::optional<std::string> title, std::shared_ptr<UIImage> image,
                             std::shared_ptr<UIImage> selectedImage,
                             std::optional<UIColor> backGroundColor) {
    mTitle_ = std::move(title);
    mImage_ = std::move(image);
    mSelectedImage_ = std::move(selectedImage);
    // Applied at once because the item is still unselected, so the background shows even before
    // any layout.
    setMBackGroundColor(backGroundColor);
    // Returns at once, because mSelected_ already starts false.
    setMSelected(false);
    setMTitleColor(UIColor::blackColor());
    setMSelectedTitleColor(UIColor::redColor());

    // Zero frame until layoutSubviews fits it to the item's bounds and gives it the title.
    auto label = UILabel::initWithFrame(CGRectZero);
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    addSubview(label);
    mTitleLabel_ = label;
}

void SimpleTabBarItem::setMSelected(bool v) {
    // Setting the state the item already has skips the refresh.
    if (v == mSelected_) {
        return;
    }
    mSelected_ = v;
    refreshBarItemStyle();
}

void SimpleTabBarItem::setMTitleFont(std::optional<UIFont> v) {
    // Always refreshes, because one font serves both states.
    mTitleFont_ = v;
    refreshBarItemStyle();
}

void SimpleTabBarItem::setMTitleColor(std::optional<UIColor> v) {
    mTitleColor_ = v;
    // Only the unselected look uses this colour; a selected item picks it up when it is
    // deselected.
    if (!mSelected_) {
        refreshBarItemStyle();
    }
}

void SimpleTabBarItem::setMSelectedTitleColor(std::optional<UIColor> v) {
    mSelectedTitleColor_ = v;
    if (mSelected_) {
        refreshBarItemStyle();
    }
}

void SimpleTabBarItem::setMBackGroundColor(std::optional<UIColor> v) {
    mBackGroundColor_ = v;
    if (!mSelected_) {
        refreshBarItemStyle();
    }
}

void SimpleTabBarItem::setMSelectedBackGroundColor(std::optional<UIColor> v) {
    mSelectedBackGroundColor_ = v;
    if (mSelected_) {
        refreshBarItemStyle();
    }
}

void SimpleTabBarItem::refreshBarItemStyle() {
    if (mTitleLabel_) {
        // An unset font or colour reads as the label's defaults, like a nil one on the device.
        mTitleLabel_->setFont(mTitleFont_.value_or(UIFont::systemFontOfSize(17)));
        const auto& color = mSelected_ ? mSelectedTitleColor_ : mTitleColor_;
        mTitleLabel_->setTextColor(color.value_or(UIColor::blackColor()));
    }
    if (mSelected_) {
        applyBackground(mSelectedBackGroundColor_, mSelectedBackgroundColorGradientStart_,
                        mSelectedBackgroundColorGradientEnd_);
    } else {
        applyBackground(mBackGroundColor_, mBackgroundColorGradientStart_,
                        mBackgroundColorGradientEnd_);
    }
}

void SimpleTabBarItem::applyBackground(const std::optional<UIColor>& plain,
                                       const std::optional<UIColor>& start,
                                       const std::optional<UIColor>& end) {
    // Without a gradient the plain colour is set as it is, an absent one included.
    if (!mBackgroundWithGradient_) {
        setBackgroundColor(plain);
        return;
    }
    if (!mBackgroundGadientLayer_) {
        constructBackgroundGradientLayer();
    }
    // The view's own colour is cleared, and the gradient layer alone supplies the background.
    setBackgroundColor(UIColor::clearColor());
    std::vector<UIColor> colors;
    // Only the ends that are present are passed on: two give a two-colour gradient, one gives a
    // single colour and none give an empty list.
    for (const auto& c : {start, end}) {
        if (c) {
            colors.push_back(*c);
        }
    }
    mBackgroundGadientLayer_->setColors(std::move(colors));
}

void SimpleTabBarItem::constructBackgroundGradientLayer() {
    // The old layer is taken out of the layer tree before a new one replaces it, so repeated
    // layouts never stack layers.
    if (mBackgroundGadientLayer_) {
        mBackgroundGadientLayer_->removeFromSuperlayer();
        mBackgroundGadientLayer_.reset();
    }
    auto gradient = CAGradientLayer::layer();
    const CGRect b = bounds();
    gradient->setBounds(b);
    // Centred in the item: for an item 100 × 40 the layer's position is (50, 20).
    gradient->setPosition(CGPointMake(b.size.width * 0.5, b.size.height * 0.5));
    // Index 0 puts the layer beneath the title label's layer.
    layer()->insertSublayer(gradient, 0);
    mBackgroundGadientLayer_ = gradient;
}

void SimpleTabBarItem::layoutSubviews() {
    UIControlLarge::layoutSubviews();
    if (mTitle_ && mTitleLabel_) {
        mTitleLabel_->setText(*mTitle_);
        mTitleLabel_->setFrame(bounds());
    }
    // Rebuilt at every layout so the layer matches the new bounds; the refresh must come after it,
    // because the new layer has no colours yet.
    constructBackgroundGradientLayer();
    refreshBarItemStyle();
}

void SimpleTabBarItem::describe(Json::Members& out) const {
    // Reports the enabled and selected states as JSON members.
    out.emplace_back("enabled", Json::boolean(isEnabled()));
    out.emplace_back("selected", Json::boolean(mSelected_));
}
