/*
 * A view that holds an image and an optional highlighted image and draws one of them. Each setter
 * marks the view for redraw, and the view takes no touches itself.
 */
#pragma once
// Shows an image scaled to fill its bounds.
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UIView.h"

class UIImageView : public UIView {
public:
    UIImageView() : UIImageView(CGRectZero) {}
    // Interaction is switched off from construction onward, as it is for labels.
    explicit UIImageView(CGRect frame) : UIView(frame) { setUserInteractionEnabled(false); }
    static std::shared_ptr<UIImageView> initWithFrame(CGRect frame) {
        return std::make_shared<UIImageView>(frame);
    }
    // Sized to the image.
    static std::shared_ptr<UIImageView> initWithImage(std::shared_ptr<UIImage> image);

    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) {
        // Pointer identity: setting the same image object skips the redraw, while a different
        // object with equal pixels still redraws.
        if (image == image_) {
            return;
        }
        image_ = std::move(image);
        setNeedsDisplay();
    }
    const std::shared_ptr<UIImage>& highlightedImage() const { return highlightedImage_; }
    // Unlike setImage, this setter and setHighlighted redraw even when nothing changed.
    void setHighlightedImage(std::shared_ptr<UIImage> image) {
        highlightedImage_ = std::move(image);
        setNeedsDisplay();
    }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h) {
        highlighted_ = h;
        setNeedsDisplay();
    }
    // What is drawn now: the highlighted image while highlighted, when there is one.
    std::shared_ptr<UIImage> currentImage() const;

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(render::Canvas& canvas, CGRect rect) const override;
    void describe(Json::Members& out) const override;

private:
    std::shared_ptr<UIImage> image_;
    std::shared_ptr<UIImage> highlightedImage_;
    bool highlighted_ = false;
};
