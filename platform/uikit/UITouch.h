#pragma once
// One finger on the screen. Single-touch is all the app needs.
#include "platform/uikit/UIGeometry.h"
#include <memory>

class UIView;

struct UITouch {
    CGPoint windowLocation;     // in window (screen) coordinates
    std::weak_ptr<UIView> view; // the hit-tested view the touch began in
    CGPoint locationInView(const UIView& v) const;
    bool inside = true; // still inside the tracked view (with slop)
};
