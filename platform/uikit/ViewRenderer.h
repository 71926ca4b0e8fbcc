#pragma once
// Draws a view tree as the screen shows it: per view its shadow, background, layers, own
// content (drawRect) and subviews, clipped, bordered and faded as its layer says, and a view
// on its way in an animation where the animation has it now. Main thread only.
//
// Like the device's compositor, it keeps what it drew of a view (its layer's backing store)
// until the view is marked as needing display, and composites the kept pixels on later
// frames: scrolling moves kept rows instead of drawing them again. A view's drawing is kept
// only where compositing it gives the very pixels of drawing it in place: an opaque
// rectangular background on whole device pixels, under rectangular clips on whole pixels, no
// part of it that shows lying outside its bounds, and nothing in it moving. And only once
// keeping pays: a view is drawn straight on the frame it first shows or changes, and kept
// when a later frame finds it unchanged; rows moving with a scrolling list are kept at once,
// since the next frames will move them again.
#include "platform/uikit/UIView.h"

namespace render {
class Canvas;
struct Rect;
} // namespace render
class CALayer;
struct BackingStore;

class ViewRenderer {
public:
    // The tree under `root`, with `root` at its frame's origin in the canvas's coordinates.
    // Layout is the caller's: the tree is drawn as it stands.
    void draw(const UIView& root, render::Canvas& canvas);

    // Off, every view is drawn in full on every frame and kept drawings are left alone: the
    // reference the composited frames are compared with.
    void setKeepsDrawings(bool keep) { keepsDrawings_ = keep; }
    bool keepsDrawings() const { return keepsDrawings_; }

private:
    void drawView(const UIView& view, render::Canvas& canvas);
    // Shadow, background, layers, content, subviews and border, in the view's frame-local
    // coordinates.
    void drawContent(const UIView& view, render::Canvas& canvas);
    // Composites the view's kept drawing, making it first when it is worth keeping; false
    // when the view must be drawn in place.
    bool drawKept(const UIView& view, render::Canvas& canvas);
    // Draws in place a view that could be kept, noting whether anything in it moves.
    void drawStraight(const UIView& view, render::Canvas& canvas);
    // Whether the view's bounds' origin moved since its content was last drawn (it scrolled),
    // noting where it is now.
    static bool movedItsContent(const UIView& view);
    bool subviewsHideBackground(const UIView& view, const render::Canvas& canvas) const;
    bool canKeep(const UIView& view, const render::Canvas& canvas) const;
    bool canComposite(const BackingStore& store, const render::Rect& local,
                      const render::Canvas& canvas) const;
    static void drawLayer(const CALayer& layer, render::Canvas& canvas);

    // One instant for the whole frame, so that views moving together stay together.
    double now_ = 0;
    bool keepsDrawings_ = true;
    // Clips in force that are rounded or off the pixel grid: composited pixels would differ.
    int inexactClips_ = 0;
    // A view drawn since this was cleared is on its way in an animation.
    bool sawMotion_ = false;
    // Scroll views in whose content the drawing is, that moved it since their last frame.
    int scrolling_ = 0;
};
