#pragma once
// A navigation controller that takes the screens a tab container pushes "full screen".
#include "platform/uikit/UIGeometry.h"

class UINavigationController;

namespace FullScreenPushInSimpleTabController {

// The navigation controller becomes its own delegate, replacing any other.
void prepareFullScreenPush(UINavigationController& nav);
// The screen's application frame width, and its height less the navigation bar's when the
// bar shows.
CGSize getPushedViewControllerSize(const UINavigationController& nav);

} // namespace FullScreenPushInSimpleTabController
