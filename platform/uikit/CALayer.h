#pragma once
// The drawing properties of a view's layer; sublayers are drawn under the view's content.
#include "platform/uikit/BackingStore.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIGeometry.h"
#include <memory>
#include <optional>
#include <vector>

class UIView;

// Every drawing property's setter marks the layer as needing display: the owning view's kept
// drawing (and its superviews') is drawn again on the next frame.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }
    virtual ~CALayer() = default;

    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat r) {
        cornerRadius_ = r;
        setNeedsDisplay();
    }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m) {
        masksToBounds_ = m;
        setNeedsDisplay();
    }
    CGFloat borderWidth() const { return borderWidth_; }
    void setBorderWidth(CGFloat w) {
        borderWidth_ = w;
        setNeedsDisplay();
    }
    UIColor borderColor() const { return borderColor_; }
    void setBorderColor(UIColor c) {
        borderColor_ = c;
        setNeedsDisplay();
    }
    std::optional<UIColor> shadowColor() const { return shadowColor_; }
    void setShadowColor(UIColor c) {
        shadowColor_ = c;
        setNeedsDisplay();
    }
    CGSize shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(CGSize s) {
        shadowOffset_ = s;
        setNeedsDisplay();
    }
    float shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(float o) {
        shadowOpacity_ = o;
        setNeedsDisplay();
    }
    CGFloat shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(CGFloat r) {
        shadowRadius_ = r;
        setNeedsDisplay();
    }

    // Geometry of a standalone sublayer, in the owning view's coordinates.
    CGRect bounds() const { return bounds_; }
    void setBounds(CGRect b) {
        bounds_ = b;
        setNeedsDisplay();
    }
    CGPoint position() const { return position_; }
    void setPosition(CGPoint p) {
        position_ = p;
        setNeedsDisplay();
    }
    CGRect frame() const;

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    void addSublayer(std::shared_ptr<CALayer> layer);
    void insertSublayer(std::shared_ptr<CALayer> layer, unsigned index);
    void removeFromSuperlayer();
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }

    void setNeedsDisplay();
    // The renderer's; kept with the layer of the view it belongs to.
    BackingStore& backingStore() const { return store_; }

private:
    friend class UIView; // sets and clears view_

    // The view whose layer this is; null for a standalone sublayer.
    UIView* view_ = nullptr;
    mutable BackingStore store_;
    CGFloat cornerRadius_ = 0;
    bool masksToBounds_ = false;
    CGFloat borderWidth_ = 0;
    UIColor borderColor_ = UIColor::blackColor();
    std::optional<UIColor> shadowColor_;
    CGSize shadowOffset_{0, -3}; // the platform's default
    float shadowOpacity_ = 0;
    CGFloat shadowRadius_ = 3;
    CGRect bounds_{};
    CGPoint position_{};
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
};

// Two colours, top to bottom (the platform's default direction).
class CAGradientLayer : public CALayer {
public:
    static std::shared_ptr<CAGradientLayer> layer() { return std::make_shared<CAGradientLayer>(); }
    const std::vector<UIColor>& colors() const { return colors_; }
    void setColors(std::vector<UIColor> c) {
        colors_ = std::move(c);
        setNeedsDisplay();
    }

private:
    std::vector<UIColor> colors_;
};
