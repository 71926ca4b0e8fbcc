/*
 * Declares the tab item's state and the calls that turn that state into a look. A factory creates
 * an item that carries a label, through setUp. The bar then copies its style into the item through
 * the setters, and layoutSubviews sizes the label and the gradient layer and repaints them. Colour
 * and selection setters repaint at once when they touch the current state. Title, image, gradient
 * and layer setters only store their values, which show at the next refresh or layout.
 */
#pragma once
// One tab of a tab container's bar: a centred title over a plain or gradient background, with
// its own colours for the selected state. Its touch area reaches beyond its frame by its
// margins. The images are kept but not drawn.
#include "app/controls/UIControlLarge.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILabel.h"

#include <memory>
#include <optional>
#include <string>

class SimpleTabBarItem : public UIControlLarge {
public:
    explicit SimpleTabBarItem(CGRect frame) : UIControlLarge(frame) {} // use the factories

    // The full factory: the other two overloads pass it null images or no title, and every one of
    // them runs setUp.
    static std::shared_ptr<SimpleTabBarItem>
    initWithFrame(CGRect frame, std::optional<std::string> title, std::shared_ptr<UIImage> image,
                  std::shared_ptr<UIImage> selectedImage, std::optional<UIColor> backGroundColor);
    static std::shared_ptr<SimpleTabBarItem> initWithFrame(CGRect frame,
                                                           std::optional<std::string> title,
                                                           std::optional<UIColor> backGroundColor);
    static std::shared_ptr<SimpleTabBarItem> initWithFrame(CGRect frame,
                                                           std::shared_ptr<UIImage> image,
                                                           std::shared_ptr<UIImage> selectedImage,
                                                           std::optional<UIColor> backGroundColor);
    // Zero-sized items; the bar gives them their frames.
    static std::shared_ptr<SimpleTabBarItem> itemWithTitle(std::optional<std::string> title);
    // Same zero frame as the one-argument form, with the given background instead of white.
    static std::shared_ptr<SimpleTabBarItem> itemWithTitle(std::optional<std::string> title,
                                                           std::optional<UIColor> backgroundColor);
    // White background and no title; the images are only stored.
    static std::shared_ptr<SimpleTabBarItem> itemWithImage(std::shared_ptr<UIImage> image,
                                                           std::shared_ptr<UIImage> selectedImage);

    // Setters that concern the look refresh it when they concern the current state.
    bool mSelected() const { return mSelected_; }
    // Switching state repaints the title colour and the background; setting the current state
    // again does nothing.
    void setMSelected(bool v);
    const std::optional<UIFont>& mTitleFont() const { return mTitleFont_; }
    // An absent font is painted as the system font at 17 points.
    void setMTitleFont(std::optional<UIFont> v);
    const std::optional<UIColor>& mTitleColor() const { return mTitleColor_; }
    void setMTitleColor(std::optional<UIColor> v);
    const std::optional<UIColor>& mSelectedTitleColor() const { return mSelectedTitleColor_; }
    void setMSelectedTitleColor(std::optional<UIColor> v);
    const std::optional<UIColor>& mBackGroundColor() const { return mBackGroundColor_; }
    void setMBackGroundColor(std::optional<UIColor> v);
    const std::optional<UIColor>& mSelectedBackGroundColor() const {
        return mSelectedBackGroundColor_;
    }
    void setMSelectedBackGroundColor(std::optional<UIColor> v);

    // These only store.
    const std::shared_ptr<UILabel>& mTitleLabel() const { return mTitleLabel_; }
    // The label given here is not added as a subview, and the old one is not removed.
    void setMTitleLabel(std::shared_ptr<UILabel> v) { mTitleLabel_ = std::move(v); }
    const std::optional<std::string>& mTitle() const { return mTitle_; }
    // Shown only at the next layoutSubviews, which copies it into the label.
    void setMTitle(std::optional<std::string> v) { mTitle_ = std::move(v); }
    const std::shared_ptr<UIImage>& mImage() const { return mImage_; }
    void setMImage(std::shared_ptr<UIImage> v) { mImage_ = std::move(v); }
    const std::shared_ptr<UIImage>& mSelectedImage() const { return mSelectedImage_; }
    void setMSelectedImage(std::shared_ptr<UIImage> v) { mSelectedImage_ = std::move(v); }
    bool mBackgroundWithGradient() const { return mBackgroundWithGradient_; }
    // Read at each refresh to choose between the plain colour and the gradient; changing it alone
    // repaints nothing.
    void setMBackgroundWithGradient(bool v) { mBackgroundWithGradient_ = v; }
    const std::optional<UIColor>& mBackgroundColorGradientStart() const {
        return mBackgroundColorGradientStart_;
    }
    void setMBackgroundColorGradientStart(std::optional<UIColor> v) {
        // Like the other gradient colours, this is used from the next refreshBarItemStyle on, for
        // example after a layout.
        mBackgroundColorGradientStart_ = v;
    }
    const std::optional<UIColor>& mBackgroundColorGradientEnd() const {
        return mBackgroundColorGradientEnd_;
    }
    void setMBackgroundColorGradientEnd(std::optional<UIColor> v) {
        mBackgroundColorGradientEnd_ = v;
    }
    const std::optional<UIColor>& mSelectedBackgroundColorGradientStart() const {
        return mSelectedBackgroundColorGradientStart_;
    }
    void setMSelectedBackgroundColorGradientStart(std::optional<UIColor> v) {
        mSelectedBackgroundColorGradientStart_ = v;
    }
    const std::optional<UIColor>& mSelectedBackgroundColorGradientEnd() const {
        return mSelectedBackgroundColorGradientEnd_;
    }
    void setMSelectedBackgroundColorGradientEnd(std::optional<UIColor> v) {
        mSelectedBackgroundColorGradientEnd_ = v;
    }
    const std::shared_ptr<CAGradientLayer>& mBackgroundGadientLayer() const {
        return mBackgroundGadientLayer_;
    }
    void setMBackgroundGadientLayer(std::shared_ptr<CAGradientLayer> v) {
        // A layer set here is removed from its superlayer at the next
        // constructBackgroundGradientLayer.
        mBackgroundGadientLayer_ = std::move(v);
    }

    // Title colour, font and background for the current state.
    void refreshBarItemStyle();
    // A new colourless gradient layer the size of the item, lowest of its layers; the one
    // before it goes.
    void constructBackgroundGradientLayer();

    void layoutSubviews() override;
    void describe(Json::Members& out) const override;

private:
    void setUp(std::optional<std::string> title, std::shared_ptr<UIImage> image,
               std::shared_ptr<UIImage> selectedImage, std::optional<UIColor> backGroundColor);
    void applyBackground(const std::optional<UIColor>& plain, const std::optional<UIColor>& start,
                         const std::optional<UIColor>& end);

    bool mSelected_ = false;
    // Null until the end of setUp; any refresh before then paints only the background.
    std::shared_ptr<UILabel> mTitleLabel_;
    // Absent for image items, and the label then keeps no text.
    std::optional<std::string> mTitle_;
    std::shared_ptr<UIImage> mImage_;
    std::shared_ptr<UIImage> mSelectedImage_;
    std::optional<UIFont> mTitleFont_;
    // Absent title colours are painted as black.
    std::optional<UIColor> mTitleColor_;
    std::optional<UIColor> mSelectedTitleColor_;
    // Passed as it is to the view's background when no gradient is used, so an absent value
    // reaches setBackgroundColor.
    std::optional<UIColor> mBackGroundColor_;
    std::optional<UIColor> mSelectedBackGroundColor_;
    // When true, applyBackground ignores the plain colours and uses the start and end pairs
    // instead.
    bool mBackgroundWithGradient_ = false;
    std::optional<UIColor> mBackgroundColorGradientStart_;
    std::optional<UIColor> mBackgroundColorGradientEnd_;
    std::optional<UIColor> mSelectedBackgroundColorGradientStart_;
    std::optional<UIColor> mSelectedBackgroundColorGradientEnd_;
    // Built on first need by applyBackground and rebuilt at every layout.
    std::shared_ptr<CAGradientLayer> mBackgroundGadientLayer_;
};
