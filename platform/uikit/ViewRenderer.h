#pragma once
// Draws a view tree as the screen shows it: per view its shadow, background, layers, own
// content (drawRect) and subviews, clipped, bordered and faded as its layer says, and a view
// on its way in an animation where the animation has it now. Main thread only.
#include "platform/uikit/UIView.h"

namespace render {
class Canvas;
}
class CALayer;

class ViewRenderer {
public:
    // The tree under `root`, with `root` at its frame's origin in the canvas's coordinates.
    // Layout is the caller's: the tree is drawn as it stands.
    void draw(const UIView& root, render::Canvas& canvas);

private:
    void drawView(const UIView& view, render::Canvas& canvas) const;
    static void drawLayer(const CALayer& layer, render::Canvas& canvas);

    // One instant for the whole frame, so that views moving together stay together.
    double now_ = 0;
};
