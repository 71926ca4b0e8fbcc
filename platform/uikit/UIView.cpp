/*
 * Implements the view tree: frame and bounds kept in step, point conversion through the root,
 * subview insertion and removal with their callbacks, layout and redraw marking, hit testing, and
 * implicit position and alpha animations. Redraw works by discarding the kept pixels of a view and
 * every ancestor. Setters therefore call setNeedsDisplay when the view's own look changed, and
 * superviewNeedsDisplay when only its placement changed. Animatable setters first call
 * willChangeAnimatable, so that inside animateWithDuration the shown state is captured. The block
 * then turns those captures into Transitions that presentationFrameAt and presentationAlphaAt
 * read.
 */
#include "platform/uikit/UIView.h"

#include "platform/foundation/MainThread.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cmath>
#include <numbers>

// --- UIView: geometry ---

UIView::UIView(CGRect frame)
    : frame_(frame), bounds_{CGPointMake(0, 0), frame.size}, layer_(CALayer::layer()) {
    // The layer points back at its view by raw pointer; the destructor clears it.
    layer_->view_ = this;
}

UIView::~UIView() {
    layer_->view_ = nullptr; // someone else may still hold the layer
}

void UIView::setFrame(CGRect frame) {
    CHIMORA_ASSERT_MAIN_THREAD();
    // An equal frame changes nothing: no redraw and no animation snapshot.
    if (frame == frame_) {
        return;
    }
    // Snapshot before frame_ changes, so an enclosing animation block knows where the view was
    // shown.
    willChangeAnimatable();
    bool resized = frame.size != frame_.size;
    frame_ = frame;
    // The bounds origin is kept; only its size follows the frame.
    bounds_.size = frame.size;
    // A size change needs new layout and drawing; a pure move only makes the superview composite
    // again, since the view's own pixels still hold.
    if (resized) {
        setNeedsLayout();
        setNeedsDisplay();
    } else {
        superviewNeedsDisplay();
    }
}

void UIView::setBounds(CGRect bounds) {
    willChangeAnimatable();
    CGPoint c = center();
    bool resized = bounds.size != bounds_.size;
    bool changed = bounds != bounds_;
    bounds_ = bounds;
    // The frame is rebuilt around the old center: e.g. center (50,50) and a new bounds size of
    // 40×20 give the frame (30,40,40,20).
    frame_ = CGRectMake(c.x - bounds.size.width / 2, c.y - bounds.size.height / 2,
                        bounds.size.width, bounds.size.height);
    if (resized) {
        setNeedsLayout();
    }
    // A changed origin shifts the content, so the view redraws even when its size is the same.
    if (changed) {
        setNeedsDisplay();
    }
}

CGPoint UIView::center() const {
    return CGPointMake(frame_.midX(), frame_.midY());
}

void UIView::setCenter(CGPoint c) {
    willChangeAnimatable();
    // The size stays; the origin moves so that the midpoint lands on c.
    frame_.origin = CGPointMake(c.x - frame_.size.width / 2, c.y - frame_.size.height / 2);
    superviewNeedsDisplay();
}

namespace {

// From a view's bounds coordinates up to the root of its tree (the window's coordinates).
CGPoint toRoot(const UIView* v, CGPoint p) {
    // Each step subtracts the view's bounds origin and adds its frame origin; the root's own frame
    // is not applied. E.g. frame origin (10,20), bounds origin (0,5) and point (1,1) give (11,16).
    while (v) {
        auto parent = v->superview();
        if (!parent) {
            break;
        }
        p = CGPointMake(p.x - v->bounds().origin.x + v->frame().origin.x,
                        p.y - v->bounds().origin.y + v->frame().origin.y);
        v = parent.get();
    }
    return p;
}

CGPoint fromRoot(const UIView* v, CGPoint p) {
    auto parent = v->superview();
    if (!parent) {
        return p;
    }
    // Recurses to the root first, then undoes each level's offset on the way down, the inverse of
    // toRoot.
    p = fromRoot(parent.get(), p);
    return CGPointMake(p.x - v->frame().origin.x + v->bounds().origin.x,
                       p.y - v->frame().origin.y + v->bounds().origin.y);
}

} // namespace

CGPoint UIView::convertPointToView(CGPoint p, const UIView* view) const {
    CGPoint inRoot = toRoot(this, p);
    // A null target means the root's coordinates.
    return view ? fromRoot(view, inRoot) : inRoot;
}

CGPoint UIView::convertPointFromView(CGPoint p, const UIView* view) const {
    // A null source means p is already in root coordinates.
    CGPoint inRoot = view ? toRoot(view, p) : p;
    return fromRoot(this, inRoot);
}

CGRect UIView::convertRectToView(CGRect r, const UIView* view) const {
    // Only the origin is converted; the size is kept as is.
    return CGRect{convertPointToView(r.origin, view), r.size};
}

// --- UIView: hierarchy ---

namespace {

void notifyWindowChange(UIView& v) {
    v.didMoveToWindow();
    // Walks a copy of the subviews, so a didMoveToWindow that edits the tree does not disturb the
    // loop.
    for (const auto& child : std::vector<std::shared_ptr<UIView>>(v.subviews())) {
        notifyWindowChange(*child);
    }
}

} // namespace

void UIView::addSubview(std::shared_ptr<UIView> view) {
    // insertSubviewAtIndex clamps any index past the end, so this appends.
    insertSubviewAtIndex(std::move(view), subviews_.size() + 1);
}

void UIView::insertSubviewAtIndex(std::shared_ptr<UIView> view, size_t index) {
    CHIMORA_ASSERT_MAIN_THREAD();
    // Refuses null, this view itself, or an ancestor of this view, which would make a cycle.
    if (!view || view.get() == this || isDescendantOfView(view.get())) {
        return;
    }
    // The old window is recorded before the move, so a window change can be detected afterwards.
    UIWindow* oldWindow = view->window();
    auto oldParent = view->superview();
    // Reinserting into the same parent only reorders: removeFromSuperview is not called and
    // didMoveToSuperview is not sent.
    if (oldParent.get() == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        subviews_.erase(it);
    } else if (oldParent) {
        view->removeFromSuperview();
    }
    // Clamped after the removals above, which may have shortened the list.
    size_t at = std::min(index, subviews_.size());
    view->superview_ = weak_from_this();
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(at), view);
    setNeedsLayout();
    setNeedsDisplay();
    if (oldParent.get() != this) {
        view->didMoveToSuperview();
    }
    didAddSubview(view);
    // The whole moved subtree is told, and only when the window actually changed.
    if (view->window() != oldWindow) {
        notifyWindowChange(*view);
    }
}

void UIView::removeFromSuperview() {
    CHIMORA_ASSERT_MAIN_THREAD();
    auto parent = superview();
    if (!parent) {
        return;
    }
    auto keep = shared_from_this(); // the parent may hold the last reference
    UIWindow* oldWindow = window();
    auto& list = parent->subviews_;
    list.erase(std::find(list.begin(), list.end(), keep));
    // Once this is cleared, superview() is null, so window() for the subtree reads null from here
    // on.
    superview_.reset();
    parent->setNeedsLayout();
    parent->setNeedsDisplay();
    layer_->backingStore().discard(); // off the screen: no pixels kept for it
    didMoveToSuperview();
    // Only a view that was in a window tells its subtree that it has left.
    if (oldWindow) {
        notifyWindowChange(*this);
    }
}

void UIView::bringSubviewToFront(const std::shared_ptr<UIView>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) {
        return;
    }
    // Rotating the range from the view to the end puts the view last, where it draws and hit-tests
    // frontmost; e.g. [a,b,c] with a becomes [b,c,a].
    std::rotate(it, it + 1, subviews_.end());
    setNeedsDisplay();
}

void UIView::sendSubviewToBack(const std::shared_ptr<UIView>& view) {
    auto it = std::find(subviews_.begin(), subviews_.end(), view);
    if (it == subviews_.end()) {
        return;
    }
    // Rotating the range up to and including the view puts it first, behind its siblings; e.g.
    // [a,b,c] with c becomes [c,a,b].
    std::rotate(subviews_.begin(), it, it + 1);
    setNeedsDisplay();
}

bool UIView::isDescendantOfView(const UIView* view) const {
    if (!view) {
        return false;
    }
    // A view counts as its own descendant.
    for (const UIView* v = this; v;) {
        if (v == view) {
            return true;
        }
        auto parent = v->superview();
        v = parent.get(); // still owned by its own parent chain or the caller
    }
    return false;
}

UIWindow* UIView::window() const {
    auto parent = superview();
    // Walks up to the root. This base version returns null there; since window() is virtual, the
    // root's override gives the answer.
    return parent ? parent->window() : nullptr;
}

std::shared_ptr<UIView> UIView::viewWithTag(int tag) {
    // Pre-order: this view first, then each subtree in order, and the first match wins. Tag 0
    // matches any untagged view, since 0 is the default.
    if (tag_ == tag) {
        return shared_from_this();
    }
    for (const auto& child : subviews_) {
        if (auto found = child->viewWithTag(tag)) {
            return found;
        }
    }
    return nullptr;
}

// --- UIView: appearance and layout ---

void UIView::setHidden(bool h) {
    if (h == hidden_) {
        return;
    }
    hidden_ = h;
    if (h) {
        layer_->backingStore().discard(); // off the screen: no pixels kept for it
    }
    // Showing or hiding changes only what the superview composites.
    superviewNeedsDisplay();
}

// The alpha applies where the kept drawing is composited: only the superviews draw anew.
void UIView::setAlpha(double a) {
    willChangeAnimatable();
    // Clamped to [0,1]: e.g. 1.5 becomes 1.
    alpha_ = std::clamp(a, 0.0, 1.0);
    superviewNeedsDisplay();
}

void UIView::setBackgroundColor(std::optional<UIColor> c) {
    backgroundColor_ = c;
    setNeedsDisplay();
}

void UIView::setClipsToBounds(bool c) {
    clipsToBounds_ = c;
    setNeedsDisplay();
}

void UIView::setNeedsLayout() {
    CHIMORA_ASSERT_MAIN_THREAD();
    // Only marks the view; layoutIfNeeded does the work later.
    needsLayout_ = true;
}

void UIView::layoutIfNeeded() {
    // The flag is cleared before layoutSubviews, so a setNeedsLayout made from inside it stays set
    // for the next pass.
    if (needsLayout_) {
        needsLayout_ = false;
        layoutSubviews();
    }
    // layoutSubviews may add or remove subviews: walk a snapshot.
    for (const auto& child : std::vector<std::shared_ptr<UIView>>(subviews_)) {
        child->layoutIfNeeded();
    }
}

// A superview's kept drawing holds this view's pixels too: all of them go.
void UIView::setNeedsDisplay() {
    // Discards the kept pixels of this view and of every ancestor up to the root.
    layer_->backingStore().discard();
    for (auto parent = superview(); parent; parent = parent->superview()) {
        parent->layer_->backingStore().discard();
    }
}

// The view's own drawing still holds; where it lies among its siblings has changed.
void UIView::superviewNeedsDisplay() {
    if (auto parent = superview()) {
        parent->setNeedsDisplay();
    }
}

void UIView::sizeToFit() {
    // Asks for the size that fits the current size; the origin is kept.
    CGSize s = sizeThatFits(bounds_.size);
    setFrame(CGRect{frame_.origin, s});
}

// --- UIView: events ---

std::shared_ptr<UIView> UIView::hitTest(CGPoint point) {
    // The point is in bounds coordinates. A point outside the view's own bounds is never passed to
    // its subviews, even those that extend outside.
    if (hidden_ || !userInteractionEnabled_ || alpha_ < 0.01 || !pointInside(point)) {
        return nullptr;
    }
    // Last subview first, so the frontmost one gets the point.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        const auto& child = *it;
        // Converts into the child's bounds coordinates, as one step of fromRoot does.
        CGPoint p = CGPointMake(point.x - child->frame_.origin.x + child->bounds_.origin.x,
                                point.y - child->frame_.origin.y + child->bounds_.origin.y);
        if (auto hit = child->hitTest(p)) {
            return hit;
        }
    }
    // No subview took the point, so this view is the hit.
    return shared_from_this();
}

bool UIView::pointInside(CGPoint point) const {
    return CGRectContainsPoint(bounds_, point);
}

// --- UIView: animation ---

namespace {

// The views an animation block changes, with what the screen showed before the change.
struct AnimationBlock {
    // The view as it was shown before the block's first change to it; key compares identity
    // without locking the weak pointer.
    struct Before {
        std::weak_ptr<UIView> view;
        const UIView* key = nullptr;
        CGPoint center;
        double alpha = 1;
    };
    std::vector<Before> views;
};

// Blocks being run now, innermost last (main thread only).
std::vector<AnimationBlock*>& openBlocks() {
    // Pointers to blocks that live on animateWithDuration's stack, valid only while that call
    // runs.
    static std::vector<AnimationBlock*> blocks;
    return blocks;
}

int& animationsInFlight() {
    // The number of animation end timers that have not yet fired.
    static int count = 0;
    return count;
}

// The platform's default timing: slow at both ends.
double easeInOut(double t) {
    // Maps t in [0,1] onto a half cosine: t 0.5 gives 0.5, and t 0.25 gives about 0.146.
    return 0.5 - 0.5 * std::cos(std::numbers::pi * std::clamp(t, 0.0, 1.0));
}

} // namespace

void UIView::willChangeAnimatable() {
    auto& blocks = openBlocks();
    // Outside any animation block, changes are not tracked.
    if (blocks.empty()) {
        return;
    }
    // Only the innermost block records, so a change inside a nested block moves with that block's
    // duration.
    auto& views = blocks.back()->views;
    for (const auto& b : views) {
        if (b.key == this) {
            return; // the first change in a block keeps the starting point
        }
    }
    auto weak = weak_from_this();
    if (weak.expired()) {
        return; // not shared: nothing could show it moving
    }
    // The snapshot is what is shown now, so a view caught mid-animation starts from its in-between
    // point.
    const double now = RunLoop::now();
    CGRect shown = presentationFrameAt(now);
    views.push_back(
        {weak, this, CGPointMake(shown.midX(), shown.midY()), presentationAlphaAt(now)});
}

double UIView::animationProgress(double time) const {
    // With no transition, or a zero duration, the view has arrived.
    if (!transition_ || transition_->duration <= 0) {
        return 1;
    }
    // E.g. start 10, duration 2 and time 11 give t 0.5 and progress 0.5; times past the end clamp
    // to 1.
    return easeInOut((time - transition_->start) / transition_->duration);
}

CGRect UIView::presentationFrameAt(double time) const {
    double p = animationProgress(time);
    if (p >= 1) {
        return frame_;
    }
    const CGPoint from = transition_->fromCenter;
    // Only the center is interpolated and the size is the final one: e.g. a center x going from 0
    // to 100 is 25 at progress 0.25.
    const double cx = from.x + (frame_.midX() - from.x) * p;
    const double cy = from.y + (frame_.midY() - from.y) * p;
    return CGRectMake(cx - frame_.size.width / 2, cy - frame_.size.height / 2, frame_.size.width,
                      frame_.size.height);
}

double UIView::presentationAlphaAt(double time) const {
    double p = animationProgress(time);
    if (p >= 1) {
        return alpha_;
    }
    // Opacity moves linearly in the eased progress, from the snapshot to the value set.
    return transition_->fromAlpha + (alpha_ - transition_->fromAlpha) * p;
}

bool UIView::hasAnimationsInFlight() {
    return animationsInFlight() > 0;
}

void UIView::animateWithDuration(double duration, const std::function<void()>& animations,
                                 const std::function<void(bool)>& completion) {
    AnimationBlock block;
    if (animations) {
        // Pushed before the block runs, so the willChangeAnimatable call in each setter finds it;
        // popped right after.
        openBlocks().push_back(&block);
        animations();
        openBlocks().pop_back();
    }
    const double start = RunLoop::now();
    bool moving = false;
    for (const auto& before : block.views) {
        auto view = before.view.lock();
        if (!view) {
            continue;
        }
        const CGRect f = view->frame_;
        // The snapshot is compared with the final values; a view that ends where it was shown
        // keeps any transition it already has.
        const bool moved = before.center != CGPointMake(f.midX(), f.midY());
        const bool faded = before.alpha != view->alpha_;
        if (!moved && !faded) {
            continue; // a movement already on its way goes on
        }
        // The superview's drawing is discarded, so the next frame composites the view in its new
        // place.
        view->superviewNeedsDisplay();
        // A zero or negative duration cancels any running transition and shows the end state.
        if (duration <= 0) {
            view->transition_.reset();
            continue;
        }
        view->transition_ = Transition{before.center, before.alpha, start, duration};
        moving = true;
    }
    if (moving) {
        // The movement is work in flight: an idle test waits until it has arrived.
        ++animationsInFlight();
        RunLoop::main().beginActivity();
        // One timer per call, however many views moved, undoes both the count and the run-loop
        // activity at the end.
        RunLoop::main().addTimer(start + duration, [] {
            --animationsInFlight();
            RunLoop::main().endActivity();
        });
    }
    if (completion) {
        // Posted at once rather than after the movement, and always with true.
        dispatchMain([completion] { completion(true); });
    }
}

UIResponder* UIView::nextResponder() const {
    // A controller whose root view this is comes first; otherwise the superview.
    if (auto controller = viewDelegate_.lock()) {
        return controller.get();
    }
    return superview().get();
}
