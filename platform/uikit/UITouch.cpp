/*
 * Converts a touch's window location into a given view's bounds coordinates.
 */
#include "platform/uikit/UITouch.h"

#include "platform/uikit/UIView.h"

CGPoint UITouch::locationInView(const UIView& v) const {
    return v.convertPointFromView(windowLocation, nullptr);
}
