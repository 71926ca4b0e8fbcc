/*
 * Widens a control's touch area by its margins and claims any hit inside that area for the control
 * itself, without searching its subviews.
 */
#include "app/controls/UIControlLarge.h"

std::shared_ptr<UIControlLarge> UIControlLarge::init() {
    auto control = std::make_shared<UIControlLarge>(CGRectZero);
    control->setMMarginInsets(UIEdgeInsets{0, 0, 0, 0});
    return control;
}

bool UIControlLarge::isInsideLargeArea(CGSize size, UIEdgeInsets margins, CGPoint point) {
    // Margins that pull the edges past each other give the standardized rectangle.
    const CGRect area =
        CGRectMake(-margins.left, -margins.top, size.width + margins.left + margins.right,
                   size.height + margins.top + margins.bottom);
    return CGRectContainsPoint(area, point);
}

std::shared_ptr<UIView> UIControlLarge::hitTest(CGPoint point) {
    if (isInsideLargeArea(frame().size, mMarginInsets_, point)) {
        return shared_from_this();
    }
    return nullptr;
}
