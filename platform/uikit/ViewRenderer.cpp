#include "platform/uikit/ViewRenderer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/render/Canvas.h"

#include <algorithm>

namespace {

render::Color toRender(const UIColor& c) {
    return render::Color{c.red, c.green, c.blue, c.alpha};
}

} // namespace

void ViewRenderer::draw(const UIView& root, render::Canvas& canvas) {
    now_ = RunLoop::now();
    drawView(root, canvas);
}

// Sublayers are drawn in the owning view's coordinates, each under its own sublayers' content.
void ViewRenderer::drawLayer(const CALayer& layer, render::Canvas& canvas) {
    CGRect f = layer.frame();
    if (auto* gradient = dynamic_cast<const CAGradientLayer*>(&layer)) {
        const auto& colors = gradient->colors();
        if (colors.size() >= 2) {
            canvas.fillGradient({f.origin.x, f.origin.y, f.size.width, f.size.height},
                                toRender(colors.front()), toRender(colors.back()),
                                layer.cornerRadius());
        } else if (colors.size() == 1) {
            canvas.fillRect({f.origin.x, f.origin.y, f.size.width, f.size.height},
                            toRender(colors.front()), layer.cornerRadius());
        }
    }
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

void ViewRenderer::drawView(const UIView& view, render::Canvas& canvas) const {
    const double alpha = view.presentationAlphaAt(now_);
    const CGPoint origin = view.presentationFrameAt(now_).origin;
    if (view.isHidden() || alpha <= 0) {
        return;
    }
    const CALayer& layer = *view.layer();
    const CGRect bounds = view.bounds();
    const render::Rect local{0, 0, bounds.size.width, bounds.size.height};
    const double radius = layer.cornerRadius();
    const bool grouped = alpha < 1;

    canvas.save();
    canvas.translate(origin.x, origin.y);
    if (grouped) {
        canvas.beginGroup();
    }
    if (layer.shadowOpacity() > 0 && !layer.masksToBounds()) {
        UIColor shadow = layer.shadowColor().value_or(UIColor::blackColor());
        canvas.drawShadow(local, radius, toRender(shadow), layer.shadowOffset().width,
                          layer.shadowOffset().height, layer.shadowRadius(), layer.shadowOpacity());
    }
    if (auto background = view.backgroundColor(); background && background->alpha > 0) {
        canvas.fillRect(local, toRender(*background), radius);
    }
    canvas.save();
    if (view.clipsToBounds() || layer.masksToBounds()) {
        canvas.clipRect(local, radius);
    }
    canvas.translate(-bounds.origin.x, -bounds.origin.y);
    for (const auto& sub : layer.sublayers()) {
        drawLayer(*sub, canvas);
    }
    view.drawRect(canvas, bounds);
    for (const auto& child : view.subviews()) {
        drawView(*child, canvas);
    }
    canvas.restore();
    if (layer.borderWidth() > 0) {
        double w = layer.borderWidth();
        // The border lies inside the bounds, above the content.
        canvas.strokeRect({w / 2, w / 2, local.w - w, local.h - w}, toRender(layer.borderColor()),
                          w, std::max(0.0, radius - w / 2));
    }
    if (grouped) {
        canvas.endGroup(alpha);
    }
    canvas.restore();
}
