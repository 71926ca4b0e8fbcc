#pragma once
// What every view controller carries for the tab containers: its tab bar item (owned) and the
// container that holds it (not owned), and pushes that go "full screen", onto the navigation
// stack of the outermost container. The category shares its name with the item class, hence
// the namespace's suffix.
#include "platform/uikit/UIColor.h"

#include <memory>

class SimpleTabBarItem;
class SimpleTabController;
class UIViewController;

namespace SimpleTabBarItemCategory {

void setSimpleTabBarItem(UIViewController& controller,
                         const std::shared_ptr<SimpleTabBarItem>& item);
std::shared_ptr<SimpleTabBarItem> getSimpleTabBarItem(const UIViewController& controller);

// Set by the container on each child when it is made; nothing clears it. Held weakly: a
// container that is gone reads as none.
void setSimpleTabController(UIViewController& controller,
                            const std::shared_ptr<SimpleTabController>& container);
std::shared_ptr<SimpleTabController> getSimpleTabController(const UIViewController& controller);

// Inside a container: the container's full-screen push (always animated). Outside: a push
// onto the controller's own navigation controller with the given animation flag.
void BTTpushViewController(UIViewController& controller,
                           const std::shared_ptr<UIViewController>& pushed, bool animated);
// Inside a container: the container's tint; outside: the own navigation bar's.
void setNavigationBarColor(UIViewController& controller, const UIColor& color);

} // namespace SimpleTabBarItemCategory
