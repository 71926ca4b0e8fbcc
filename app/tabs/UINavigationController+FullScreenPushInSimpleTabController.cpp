/*
 * Prepares a navigation controller for a container's full-screen pushes and measures the space a
 * pushed screen gets.
 */
#include "app/tabs/UINavigationController+FullScreenPushInSimpleTabController.h"

#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"

namespace FullScreenPushInSimpleTabController {

void prepareFullScreenPush(UINavigationController& nav) {
    // nav must be owned by a shared_ptr; the delegate link is weak, so the controller does not own
    // itself.
    auto self = std::static_pointer_cast<UINavigationController>(nav.shared_from_this());
    nav.setDelegate(std::weak_ptr<UINavigationControllerDelegate>(self));
}

CGSize getPushedViewControllerSize(const UINavigationController& nav) {
    CGSize size = UIScreen::mainScreen()->applicationFrame().size;
    if (!nav.isNavigationBarHidden()) {
        size.height -= nav.navigationBar()->bounds().size.height;
    }
    return size;
}

} // namespace FullScreenPushInSimpleTabController
