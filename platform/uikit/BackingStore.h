#pragma once
// What the renderer keeps of a view's drawing between frames: its pixels at the screen's
// scale, until something marks the view as needing display.
#include "platform/render/Canvas.h"
#include "platform/uikit/UIGeometry.h"
#include <memory>

struct BackingStore {
    // The view and its subviews as last drawn, in bounds-size points; null when none is kept.
    // Opaque: only views that cover their every pixel are kept.
    std::unique_ptr<render::Canvas> pixels;
    // The bounds' size `pixels` was made for: a redraw at that size draws over them.
    CGSize size{};
    // Where that drawing reaches, in the view's own frame-local coordinates (its bounds'
    // size at the origin); what reaches outside the bounds is missing from `pixels`.
    CGRect ink{};
    // Marked since the renderer last drew the view.
    bool changed = true;
    // Frames in a row that found it changed: content that changes every frame is drawn
    // straight to the screen instead of being kept.
    int changedFrames = 0;
    // The bounds' origin when the view's content was last drawn, if it ever was: one that
    // moves between frames is a list scrolling. Outlives `discard`, which says nothing of it.
    CGPoint drawnOrigin{};
    bool drawnBefore = false;

    void discard() {
        pixels.reset();
        changed = true;
    }
};
