/*
 * Attaches two values to any view controller as associated objects: its tab bar item, which is
 * retained, and its container, which is held weakly so a child does not keep its container alive.
 * Pushes and navigation-bar tints go through the container when the controller has one, and
 * otherwise through the controller's own navigation controller.
 */
#include "app/tabs/UIViewController+SimpleTabBarItem.h"

#include "app/tabs/SimpleTabBarItem.h"
#include "app/tabs/SimpleTabController.h"
#include "platform/uikit/UINavigationController.h"

namespace SimpleTabBarItemCategory {
namespace {

// Two separate keys, so the item and the container never overwrite each other.
const UIAssociationKey<SimpleTabBarItem> kTabBarItemKey{};
const UIAssociationKey<SimpleTabController> kTabControllerKey{};

} // namespace

void setSimpleTabBarItem(UIViewController& controller,
                         const std::shared_ptr<SimpleTabBarItem>& item) {
    controller.setAssociatedObject(kTabBarItemKey, item, UIAssociation::Retain);
}

std::shared_ptr<SimpleTabBarItem> getSimpleTabBarItem(const UIViewController& controller) {
    return controller.associatedObject(kTabBarItemKey);
}

void setSimpleTabController(UIViewController& controller,
                            const std::shared_ptr<SimpleTabController>& container) {
    controller.setAssociatedObject(kTabControllerKey, container, UIAssociation::Weak);
}

std::shared_ptr<SimpleTabController> getSimpleTabController(const UIViewController& controller) {
    return controller.associatedObject(kTabControllerKey);
}

void BTTpushViewController(UIViewController& controller,
                           const std::shared_ptr<UIViewController>& pushed, bool animated) {
    // A controller inside a container never pushes onto its own navigation controller, even when
    // it has one.
    if (auto container = getSimpleTabController(controller)) {
        container->STCPushViewController(pushed, animated);
        return;
    }
    if (auto nav = controller.navigationController()) {
        nav->pushViewController(pushed, animated);
    }
}

void setNavigationBarColor(UIViewController& controller, const UIColor& color) {
    // A container answers with its own operation, like a class overriding a category's.
    if (auto* container = dynamic_cast<SimpleTabController*>(&controller)) {
        container->setNavigationBarColor(color);
        return;
    }
    if (auto container = getSimpleTabController(controller)) {
        container->setNavigationBarColor(color);
        return;
    }
    if (auto nav = controller.navigationController()) {
        nav->navigationBar()->setTintColor(color);
    }
}

} // namespace SimpleTabBarItemCategory
