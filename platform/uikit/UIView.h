#pragma once
// The view tree. Views are shared objects; a superview owns its subviews, a subview sees its
// superview weakly. Everything here is main-thread only.
#include "platform/foundation/Json.h"
#include "platform/uikit/CALayer.h"
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIGeometry.h"
#include "platform/uikit/UIResponder.h"
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace render {
class Canvas;
}
class UIWindow;

class UIView : public UIResponder, public std::enable_shared_from_this<UIView> {
public:
    UIView() : UIView(CGRectZero) {}
    explicit UIView(CGRect frame);
    ~UIView() override;
    static std::shared_ptr<UIView> initWithFrame(CGRect frame) {
        return std::make_shared<UIView>(frame);
    }

    // Geometry
    CGRect frame() const { return frame_; }
    virtual void setFrame(CGRect frame);
    CGRect bounds() const { return bounds_; }
    virtual void setBounds(CGRect bounds);
    CGPoint center() const;
    void setCenter(CGPoint c);
    CGPoint convertPointToView(CGPoint p, const UIView* view) const;   // nullptr = window
    CGPoint convertPointFromView(CGPoint p, const UIView* view) const; // nullptr = window
    CGRect convertRectToView(CGRect r, const UIView* view) const;

    // Hierarchy
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<UIView> view);
    void insertSubviewAtIndex(std::shared_ptr<UIView> view, size_t index);
    void removeFromSuperview();
    void bringSubviewToFront(const std::shared_ptr<UIView>& view);
    void sendSubviewToBack(const std::shared_ptr<UIView>& view);
    bool isDescendantOfView(const UIView* view) const;
    virtual UIWindow* window() const;
    // Depth-first search of self and descendants.
    std::shared_ptr<UIView> viewWithTag(int tag);

    // Appearance
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool h);
    double alpha() const { return alpha_; }
    void setAlpha(double a);
    std::optional<UIColor> backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::optional<UIColor> c);
    bool isUserInteractionEnabled() const { return userInteractionEnabled_; }
    void setUserInteractionEnabled(bool e) { userInteractionEnabled_ = e; }
    // A drawing hint on the device; kept only: a kept drawing is used where the background
    // colour is opaque.
    bool isOpaque() const { return opaque_; }
    void setOpaque(bool o) { opaque_ = o; }
    bool clipsToBounds() const { return clipsToBounds_; }
    void setClipsToBounds(bool c);
    const std::shared_ptr<CALayer>& layer() const { return layer_; }

    // Layout
    virtual void layoutSubviews() {}
    void setNeedsLayout();
    void layoutIfNeeded();
    // The view's look has changed: its kept drawing, and its superviews', are drawn anew on
    // the next frame. Every setter of something drawn calls it; so must a subclass's.
    void setNeedsDisplay();
    virtual CGSize sizeThatFits(CGSize size) const { return bounds_.size; }
    void sizeToFit();

    // Hit testing with the platform's default rules: hidden, alpha < 0.01 and
    // non-interactive views are skipped; subviews front to back; point in own bounds.
    virtual std::shared_ptr<UIView> hitTest(CGPoint point);
    virtual bool pointInside(CGPoint point) const;

    // The changes made in `animations` apply at once: layout, hit testing and the dump see
    // the end state. The screen shows position and opacity changes moving from their old
    // values over `duration` with the platform's ease-in-out timing, and the main loop does
    // not count as idle until they have arrived. A duration of 0 or less shows the change at
    // once. The completion runs on the main queue afterwards.
    // Differs from the device: a size change shows at once (only the position moves), and
    // the completion does not wait for the movement to end.
    static void animateWithDuration(double duration, const std::function<void()>& animations,
                                    const std::function<void(bool)>& completion = nullptr);
    // What the screen shows at `time` (the RunLoop::now() clock): the values set, or the
    // in-between ones while an animation moves them.
    CGRect presentationFrameAt(double time) const;
    double presentationAlphaAt(double time) const;
    // Some view is still moving on the screen (a window keeps drawing frames meanwhile).
    static bool hasAnimationsInFlight();

    UIResponder* nextResponder() const override;
    // The view controller whose root view this is (responder chain), if any.
    void setViewDelegate(std::weak_ptr<UIResponder> controller) {
        viewDelegate_ = std::move(controller);
    }

    // Own content, in bounds coordinates; ViewRenderer draws the tree around it.
    virtual void drawRect(render::Canvas& canvas, CGRect rect) const {}
    // The keys of the automation dump that apply to the class (ViewInspector writes the rest).
    virtual void describe(Json::Members& out) const {}

    // Dragging. A touch that travels more than 10 pt is taken over by the nearest view that
    // handles pans, from the touched view up its superviews: the window cancels the touched
    // view's touch (touchesCancelled) and sends the rest of the gesture there. Points are in
    // window coordinates; `start` is where the finger went down.
    virtual bool handlesPan() const { return false; }
    virtual void panBegan(CGPoint start, CGPoint current) {}
    virtual void panMoved(CGPoint current) {}
    virtual void panEnded(CGPoint current) {}

    // Called when a view moves to or from a window (for appearance-driven subclasses).
    virtual void didMoveToSuperview() {}
    virtual void didAddSubview(const std::shared_ptr<UIView>& subview) {}
    virtual void didMoveToWindow() {}

protected:
    std::shared_ptr<UIView> self() { return shared_from_this(); }

private:
    // An animation on its way: where the view was shown when it started.
    struct Transition {
        CGPoint fromCenter;
        double fromAlpha = 1;
        double start = 0;
        double duration = 0;
    };
    void superviewNeedsDisplay();
    // Inside an animation block: remembers what the screen shows before the change.
    void willChangeAnimatable();
    double animationProgress(double time) const;

    CGRect frame_{};
    CGRect bounds_{};
    std::weak_ptr<UIView> superview_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    int tag_ = 0;
    bool hidden_ = false;
    double alpha_ = 1;
    std::optional<UIColor> backgroundColor_;
    bool userInteractionEnabled_ = true;
    bool clipsToBounds_ = false;
    bool opaque_ = true;
    bool needsLayout_ = true;
    std::shared_ptr<CALayer> layer_;
    std::weak_ptr<UIResponder> viewDelegate_;
    std::optional<Transition> transition_;
};
