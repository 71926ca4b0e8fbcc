#pragma once
// The automation dump of a view tree: one JSON object per view with its class, geometry,
// appearance, layer, the keys its class describes and its children (the format the README
// gives). Main thread only.
#include "platform/foundation/Json.h"
#include "platform/uikit/UIView.h"

#include <string>

class ViewInspector {
public:
    // `root` and its subviews; `screenOrigin` is where the root's superview's bounds origin
    // lies on the screen.
    static Json dump(const UIView& root, CGPoint screenOrigin = {});
    // The view's own class, whatever it derives from and whatever namespace holds it: no
    // class has to remember to name itself.
    static std::string className(const UIView& view);
    // Dump values: [r, g, b, a] with r, g, b in 0-255; {"size", "bold", "italic"}.
    static Json colorJson(const UIColor& c);
    static Json fontJson(const UIFont& f);
};
