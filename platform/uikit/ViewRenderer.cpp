/*
 * Draws a view tree onto a canvas recursively. draw fixes one time for the frame and clears the
 * per-frame state; drawView places each visible view at its animated frame and fades it through a
 * group when alpha is below 1. drawContent paints shadow, background, sublayers, drawRect and
 * subviews under an optional clip, then the border. drawKept sits in front of drawContent: it
 * composites pixels kept in the layer's backing store, renders them anew into an opaque offscreen
 * canvas, or declines so the view is drawn in place. inexactClips_ and scrolling_ are raised and
 * lowered around each subtree, so they describe only the clips and scrolls enclosing the view
 * being drawn.
 */
#include "platform/uikit/ViewRenderer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/render/Canvas.h"

#include <algorithm>
#include <vector>

namespace {

render::Color toRender(const UIColor& c) {
    return render::Color{c.red, c.green, c.blue, c.alpha};
}

// Smallest rectangle holding both; a zero-size rectangle still extends it to include its origin.
CGRect unionRect(CGRect a, CGRect b) {
    const CGFloat x = std::min(a.origin.x, b.origin.x), y = std::min(a.origin.y, b.origin.y);
    return CGRectMake(x, y, std::max(a.maxX(), b.maxX()) - x, std::max(a.maxY(), b.maxY()) - y);
}

CGRect offsetRect(CGRect r, CGFloat dx, CGFloat dy) {
    return CGRectMake(r.origin.x + dx, r.origin.y + dy, r.size.width, r.size.height);
}

bool drawsShadow(const CALayer& layer) {
    // The same test decides whether drawContent paints a shadow, whether viewInk counts it and
    // whether canKeep refuses the view.
    return layer.shadowOpacity() > 0 && !layer.masksToBounds();
}

// Where a layer's gradients and its sublayers' reach, in the coordinates it is drawn in.
CGRect layerInk(const CALayer& layer) {
    CGRect f = layer.frame();
    CGRect ink = f;
    for (const auto& sub : layer.sublayers()) {
        // Sublayer extents are in the parent layer's coordinates, so they shift by its frame
        // origin, as drawLayer translates before recursing.
        ink = unionRect(ink, offsetRect(layerInk(*sub), f.origin.x, f.origin.y));
    }
    return ink;
}

// Where the view and its subviews draw, in its frame-local coordinates, as drawn at `now`.
// Own content is taken to stay inside the bounds.
CGRect viewInk(const UIView& view, double now) {
    const CALayer& layer = *view.layer();
    const CGRect b = view.bounds();
    const CGRect local = CGRectMake(0, 0, b.size.width, b.size.height);
    CGRect content = local;
    for (const auto& sub : layer.sublayers()) {
        // Sublayers and subviews are placed in bounds coordinates, so each is shifted by minus the
        // bounds origin into frame-local space.
        content = unionRect(content, offsetRect(layerInk(*sub), -b.origin.x, -b.origin.y));
    }
    for (const auto& child : view.subviews()) {
        // Skipped by the same test drawView uses to draw nothing.
        if (child->isHidden() || child->presentationAlphaAt(now) <= 0) {
            continue;
        }
        const CGPoint o = child->presentationFrameAt(now).origin;
        content = unionRect(content,
                            offsetRect(viewInk(*child, now), o.x - b.origin.x, o.y - b.origin.y));
    }
    // A clip discards everything gathered above, leaving exactly the bounds; the shadow is added
    // afterwards because drawContent paints it before setting the clip.
    if (view.clipsToBounds() || layer.masksToBounds()) {
        content = local;
    }
    if (drawsShadow(layer)) {
        // As the canvas lays the blurred shape out.
        const CGFloat pad = std::max<CGFloat>(0, layer.shadowRadius()) + 1;
        content = unionRect(content, CGRectMake(layer.shadowOffset().width - pad,
                                                layer.shadowOffset().height - pad,
                                                b.size.width + 2 * pad, b.size.height + 2 * pad));
    }
    return content;
}

} // namespace

void ViewRenderer::draw(const UIView& root, render::Canvas& canvas) {
    // Reset at the start of each frame so nothing left from the previous frame affects what is
    // kept.
    now_ = RunLoop::now();
    inexactClips_ = 0;
    sawMotion_ = false;
    scrolling_ = 0;
    drawView(root, canvas);
}

// Sublayers are drawn in the owning view's coordinates, each under its own sublayers' content.
void ViewRenderer::drawLayer(const CALayer& layer, render::Canvas& canvas) {
    CGRect f = layer.frame();
    if (auto* gradient = dynamic_cast<const CAGradientLayer*>(&layer)) {
        const auto& colors = gradient->colors();
        // Only the first and last colors are used; a single color fills flat and an empty list
        // draws nothing.
        if (colors.size() >= 2) {
            canvas.fillGradient({f.origin.x, f.origin.y, f.size.width, f.size.height},
                                toRender(colors.front()), toRender(colors.back()),
                                layer.cornerRadius());
        } else if (colors.size() == 1) {
            canvas.fillRect({f.origin.x, f.origin.y, f.size.width, f.size.height},
                            toRender(colors.front()), layer.cornerRadius());
        }
    }
    // Sublayers are drawn in this layer's coordinates, so they need the translate by its frame
    // origin; without them there is nothing more to do.
    if (layer.sublayers().empty()) {
        return;
    }
    canvas.save();
    canvas.translate(f.origin.x, f.origin.y);
    for (const auto& sub : layer.sublayers()) {
        drawLayer(*sub, canvas);
    }
    canvas.restore();
}

void ViewRenderer::drawView(const UIView& view, render::Canvas& canvas) {
    // Read at now_, so every view in the frame uses the same instant.
    const double alpha = view.presentationAlphaAt(now_);
    const CGRect shown = view.presentationFrameAt(now_);
    if (view.isHidden() || alpha <= 0) {
        return;
    }
    // Presentation values that differ from the model values mean an animation is running;
    // drawStraight and drawKept use the flag to avoid keeping a drawing that will change.
    if (shown != view.frame() || alpha != view.alpha()) {
        sawMotion_ = true;
    }
    // A translucent view's content is drawn into a group that is faded as a whole, rather than
    // fading each piece separately.
    const bool grouped = alpha < 1;

    canvas.save();
    canvas.translate(shown.origin.x, shown.origin.y);
    if (grouped) {
        canvas.beginGroup();
    }
    if (!drawKept(view, canvas)) {
        drawContent(view, canvas);
    }
    if (grouped) {
        canvas.endGroup(alpha);
    }
    canvas.restore();
}

void ViewRenderer::drawContent(const UIView& view, render::Canvas& canvas) {
    const CALayer& layer = *view.layer();
    const CGRect bounds = view.bounds();
    const render::Rect local{0, 0, bounds.size.width, bounds.size.height};
    const double radius = layer.cornerRadius();

    if (drawsShadow(layer)) {
        // With no shadow color set, the shadow is black.
        UIColor shadow = layer.shadowColor().value_or(UIColor::blackColor());
        canvas.drawShadow(local, radius, toRender(shadow), layer.shadowOffset().width,
                          layer.shadowOffset().height, layer.shadowRadius(), layer.shadowOpacity());
    }
    if (auto background = view.backgroundColor();
        background && background->alpha > 0 && !subviewsHideBackground(view, canvas)) {
        canvas.fillRect(local, toRender(*background), radius);
    }
    canvas.save();
    const bool clips = view.clipsToBounds() || layer.masksToBounds();
    // A rounded clip or one off the pixel grid counts as inexact; while any is in force no
    // descendant is kept or composited.
    const bool inexact = clips && (radius > 0 || !canvas.coversWholePixels(local));
    if (clips) {
        canvas.clipRect(local, radius);
    }
    inexactClips_ += inexact ? 1 : 0;
    // movedItsContent records the origin as a side effect, so with keeping off it is not called
    // and the store is left as it was.
    const bool scrolls = keepsDrawings_ && movedItsContent(view);
    scrolling_ += scrolls ? 1 : 0;
    canvas.translate(-bounds.origin.x, -bounds.origin.y);
    for (const auto& sub : layer.sublayers()) {
        drawLayer(*sub, canvas);
    }
    view.drawRect(canvas, bounds);
    for (const auto& child : view.subviews()) {
        drawView(*child, canvas);
    }
    // Lowered again so views outside this subtree do not see this view's clip or scroll.
    scrolling_ -= scrolls ? 1 : 0;
    inexactClips_ -= inexact ? 1 : 0;
    canvas.restore();
    // Stroked after the restore so the border sits above content. E.g. width 2, bounds 100x40,
    // radius 8: rect (1, 1, 98, 38) with radius 7.
    if (layer.borderWidth() > 0) {
        double w = layer.borderWidth();
        // The border lies inside the bounds, above the content.
        canvas.strokeRect({w / 2, w / 2, local.w - w, local.h - w}, toRender(layer.borderColor()),
                          w, std::max(0.0, radius - w / 2));
    }
}

bool ViewRenderer::movedItsContent(const UIView& view) {
    BackingStore& store = view.layer()->backingStore();
    const CGPoint origin = view.bounds().origin;
    // The first call only records the origin and reports no movement; later calls compare with the
    // origin recorded by the one before.
    const bool moved = store.drawnBefore && store.drawnOrigin != origin;
    store.drawnBefore = true;
    store.drawnOrigin = origin;
    return moved;
}

// Rows stacked edge to edge across the visible width hide the background of what holds them.
bool ViewRenderer::subviewsHideBackground(const UIView& view, const render::Canvas& canvas) const {
    if (!keepsDrawings_ || inexactClips_ > 0) {
        return false;
    }
    const CGRect b = view.bounds();
    const render::Rect clip = canvas.clipExtents();
    // The region checked is the bounds limited to the current clip; an empty region returns false.
    const double left = std::max(0.0, clip.x), right = std::min(b.size.width, clip.x + clip.w);
    const double top = std::max(0.0, clip.y), bottom = std::min(b.size.height, clip.y + clip.h);
    if (left >= right || top >= bottom) {
        return false;
    }
    std::vector<std::pair<double, double>> spans;
    for (const auto& child : view.subviews()) {
        const auto background = child->backgroundColor();
        // Only visible, fully opaque children with an opaque, square-cornered background can hide
        // anything.
        if (child->isHidden() || child->presentationAlphaAt(now_) < 1 || !background ||
            background->alpha < 1 || child->layer()->cornerRadius() > 0) {
            continue;
        }
        const CGRect f = child->presentationFrameAt(now_);
        const render::Rect r{f.origin.x - b.origin.x, f.origin.y - b.origin.y, f.size.width,
                             f.size.height};
        // A child counts only if it spans the whole checked width on whole pixels; its vertical
        // extent is recorded as a span.
        if (r.x <= left && r.x + r.w >= right && canvas.coversWholePixels(r)) {
            spans.emplace_back(r.y, r.y + r.h);
        }
    }
    // Sorted spans are merged from the top and a gap stops the scan: for region 0..100, spans
    // (0,50) and (50,100) reach 100, while (0,40) and (50,100) stop at 40 and return false.
    std::sort(spans.begin(), spans.end());
    double covered = top;
    for (const auto& [from, to] : spans) {
        if (from > covered) {
            break;
        }
        covered = std::max(covered, to);
    }
    return covered >= bottom;
}

// An opaque rectangle on whole pixels hides all beneath it, so its pixels drawn apart are the
// pixels it would draw in place.
bool ViewRenderer::canKeep(const UIView& view, const render::Canvas& canvas) const {
    const CALayer& layer = *view.layer();
    const CGSize size = view.bounds().size;
    const auto background = view.backgroundColor();
    // Every condition must hold; a zero-width or zero-height view is never kept.
    return inexactClips_ == 0 && background && background->alpha >= 1 &&
           layer.cornerRadius() <= 0 && !drawsShadow(layer) && size.width > 0 && size.height > 0 &&
           canvas.coversWholePixels({0, 0, size.width, size.height});
}

// What the kept pixels lack (drawing outside the bounds) must fall outside the clip.
bool ViewRenderer::canComposite(const BackingStore& store, const render::Rect& local,
                                const render::Canvas& canvas) const {
    if (inexactClips_ > 0 || !canvas.coversWholePixels(local)) {
        return false;
    }
    // The stored ink is intersected with the clip; what shows must lie within the bounds, which is
    // all the kept pixels hold.
    const render::Rect clip = canvas.clipExtents();
    const double x1 = std::max(store.ink.origin.x, clip.x);
    const double y1 = std::max(store.ink.origin.y, clip.y);
    const double x2 = std::min(store.ink.maxX(), clip.x + clip.w);
    const double y2 = std::min(store.ink.maxY(), clip.y + clip.h);
    if (x1 >= x2 || y1 >= y2) {
        return true; // nothing of it shows
    }
    // Allows tiny rounding errors in the comparison with the bounds.
    constexpr double kSlack = 1e-6;
    return x1 >= -kSlack && y1 >= -kSlack && x2 <= local.w + kSlack && y2 <= local.h + kSlack;
}

// What moves inside is drawn again on the next frame before it is kept.
void ViewRenderer::drawStraight(const UIView& view, render::Canvas& canvas) {
    // sawMotion_ is cleared to learn about motion inside this view alone, then merged back so
    // views higher up still see it.
    const bool motionOutside = sawMotion_;
    sawMotion_ = false;
    drawContent(view, canvas);
    const bool moving = sawMotion_;
    sawMotion_ = motionOutside || moving;
    if (moving) {
        // Marked changed so the next frame counts it as changed and draws it again before it can
        // be kept.
        view.layer()->backingStore().changed = true;
    }
}

bool ViewRenderer::drawKept(const UIView& view, render::Canvas& canvas) {
    if (!keepsDrawings_) {
        return false;
    }
    BackingStore& store = view.layer()->backingStore();
    const CGSize size = view.bounds().size;
    const render::Rect local{0, 0, size.width, size.height};
    // Kept and not marked changed: composited as it is, and the run of changed frames ends.
    if (store.pixels && !store.changed) {
        store.changedFrames = 0;
        if (!canComposite(store, local, canvas)) {
            return false;
        }
        canvas.drawCanvas(*store.pixels, 0, 0);
        return true;
    }
    const bool shownUnchanged = !store.changed;
    // changedFrames counts consecutive frames on which the view arrived changed: changed on two
    // frames in a row gives 1 then 2, and the second returns false below.
    store.changedFrames = store.changed ? store.changedFrames + 1 : 0;
    store.changed = false;
    // The opaque background covers every pixel, so the last drawing needs no clearing.
    std::unique_ptr<render::Canvas> pixels = std::move(store.pixels);
    // Changing on every frame (a scrolling list, what holds it): straight to the screen.
    if (store.changedFrames > 1 || !canKeep(view, canvas)) {
        // Returning here discards the old pixels taken out of the store above.
        return false;
    }
    // Kept pixels pay once they are shown again: not yet on the frame the view first shows
    // or changes, unless a list moving it will show it again on the next.
    if (!pixels && !shownUnchanged && scrolling_ == 0) {
        drawStraight(view, canvas);
        return true;
    }
    // The ink is measured before compositing is checked, and stays in the store for later reuse.
    store.ink = viewInk(view, now_);
    if (!canComposite(store, local, canvas)) {
        return false;
    }
    // A new offscreen canvas is made on the first keep or when the size or the canvas scale
    // changed.
    if (!pixels || store.size != size || pixels->scale() != canvas.scale()) {
        pixels = render::Canvas::createOpaque(size.width, size.height, canvas.scale());
        store.size = size;
    }
    if (!pixels) {
        return false;
    }
    // Outer clips do not apply inside the offscreen canvas, so the count restarts at zero for the
    // subtree and is restored afterwards; motion is isolated and merged as in drawStraight.
    const bool motionOutside = sawMotion_;
    const int clipsOutside = inexactClips_;
    sawMotion_ = false;
    inexactClips_ = 0;
    drawContent(view, *pixels);
    inexactClips_ = clipsOutside;
    const bool moving = sawMotion_;
    sawMotion_ = motionOutside || moving;
    canvas.drawCanvas(*pixels, 0, 0);
    // Drawn to the screen but not kept: the pixels are dropped and the view is marked changed.
    if (moving) {
        store.changed = true; // in between: drawn again on the next frame
    } else {
        store.pixels = std::move(pixels);
    }
    return true;
}
