/*
 * Coordinates a list of child view controllers with a UITabBar pinned to the bottom of the screen,
 * showing the selected child's view above the bar. init wires the bar's tap handler after
 * make_shared returns, because shared_from_this cannot be used inside the constructor. Taps reach
 * tabBarItemTapped, which consults the delegate and then select. select runs transitionChildren
 * and, inside its callback, updates selectedIndex_, the bar's selected item and the installed
 * view. layoutContent sizes the bar and the selected child, giving the child the full height when
 * a pushed screen hides the bar.
 */
#include "platform/uikit/UITabBarController.h"

#include "platform/uikit/UINavigationController.h"

#include <algorithm>

// The first frame comes from the screen bounds, so on a 568-point-high screen the bar starts at y
// 519; layoutContent later reframes it from the view's bounds.
UITabBarController::UITabBarController()
    : tabBar_(UITabBar::initWithFrame(CGRectMake(0, screenBounds().size.height - UITabBar::kHeight,
                                                 screenBounds().size.width, UITabBar::kHeight))) {}

std::shared_ptr<UITabBarController> UITabBarController::init() {
    auto tabs = std::make_shared<UITabBarController>();
    tabs->wireBar();
    return tabs;
}

void UITabBarController::wireBar() {
    // The controller owns the bar and the bar stores the handler, so a strong capture here would
    // keep both alive; the weak pointer lets a tap after destruction do nothing.
    std::weak_ptr<UITabBarController> weak = self();
    tabBar_->setTapHandler([weak](int index) {
        if (auto t = weak.lock()) {
            t->tabBarItemTapped(index);
        }
    });
}

std::shared_ptr<UITabBarController> UITabBarController::self() {
    return std::static_pointer_cast<UITabBarController>(shared_from_this());
}

// Children missing from the new list are detached before it is adopted. The previous selection is
// kept where it is still present, otherwise index 0, or -1 for an empty list. For example, [A,B,C]
// with B selected becomes [C,B] with index 1, while [D] gives index 0 and a transition from B to
// D.
void UITabBarController::setViewControllers(
    std::vector<std::shared_ptr<UIViewController>> controllers, bool animated) {
    auto old = selectedViewController();
    for (const auto& vc : controllers_) {
        if (std::find(controllers.begin(), controllers.end(), vc) == controllers.end()) {
            vc->removeFromParentViewController();
        }
    }
    controllers_ = std::move(controllers);
    for (const auto& vc : controllers_) {
        addChildViewController(vc);
    }
    int index = 0;
    if (old) {
        auto it = std::find(controllers_.begin(), controllers_.end(), old);
        if (it != controllers_.end()) {
            index = static_cast<int>(it - controllers_.begin());
        }
    }
    selectedIndex_ = controllers_.empty() ? -1 : index;
    auto now = selectedViewController();
    const bool changed = old != now;
    // When the selection is unchanged, both ends are passed as null; the callback rebuilds the bar
    // items and reinstalls the selected view.
    transitionChildren(changed ? old : nullptr, changed ? now : nullptr, animated, [this] {
        tabBarItemsChanged();
        installSelectedView();
    });
}

std::shared_ptr<UIViewController> UITabBarController::selectedViewController() const {
    if (selectedIndex_ < 0 || static_cast<size_t>(selectedIndex_) >= controllers_.size()) {
        return nullptr;
    }
    return controllers_[static_cast<size_t>(selectedIndex_)];
}

// Out-of-range indices are ignored here because select indexes controllers_ without checking
// bounds.
void UITabBarController::setSelectedIndex(int index) {
    if (index < 0 || static_cast<size_t>(index) >= controllers_.size()) {
        return;
    }
    select(index);
}

void UITabBarController::setSelectedViewController(const std::shared_ptr<UIViewController>& vc) {
    auto it = std::find(controllers_.begin(), controllers_.end(), vc);
    if (it != controllers_.end()) {
        select(static_cast<int>(it - controllers_.begin()));
    }
}

// Same order as a navigation push: the old screen starts leaving before the new one starts
// coming, and has gone before the new one has come.
void UITabBarController::select(int index) {
    if (index == selectedIndex_) {
        return;
    }
    // Holds a strong reference to the controller for the length of the transition.
    auto keep = shared_from_this();
    auto from = selectedViewController();
    auto to = controllers_[static_cast<size_t>(index)];
    if (isViewLoaded()) {
        to->view();
    }
    // selectedIndex_ changes only inside the callback, so until it runs selectedViewController()
    // still returns the outgoing child.
    transitionChildren(from, to, false, [&] {
        selectedIndex_ = index;
        tabBar_->setSelectedItem(to->tabBarItem());
        installSelectedView();
    });
}

// A delegate veto stops everything, including didSelectViewController. Tapping the tab that is
// already selected pops a navigation child to its root instead of selecting it again.
void UITabBarController::tabBarItemTapped(int index) {
    if (index < 0 || static_cast<size_t>(index) >= controllers_.size()) {
        return;
    }
    auto keep = self();
    auto vc = controllers_[static_cast<size_t>(index)];
    if (auto d = delegate(); d && !d->shouldSelectViewController(keep, vc)) {
        return;
    }
    if (index == selectedIndex_) {
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc)) {
            nav->popToRootViewControllerAnimated(true);
        }
    } else {
        select(index);
    }
    if (auto d = delegate()) {
        d->didSelectViewController(keep, vc);
    }
}

// Items are built in child order, so bar index i corresponds to controllers_[i]; the tap handler
// relies on this to pass its index straight through.
void UITabBarController::tabBarItemsChanged() {
    std::vector<std::shared_ptr<UITabBarItem>> items;
    items.reserve(controllers_.size());
    for (const auto& vc : controllers_) {
        items.push_back(vc->tabBarItem());
    }
    tabBar_->setItems(std::move(items));
    if (auto vc = selectedViewController()) {
        tabBar_->setSelectedItem(vc->tabBarItem());
    }
}

// Only a navigation child whose top screen is not its root and asks for hidesBottomBarWhenPushed
// hides the bar; a root screen never does.
bool UITabBarController::isTabBarHiddenByContent() const {
    auto vc = selectedViewController();
    if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc)) {
        auto top = nav->topViewController();
        return top && top != nav->viewControllers().front() && top->hidesBottomBarWhenPushed();
    }
    return false;
}

void UITabBarController::loadView() {
    setView(makeContainerView(screenBounds()));
}

void UITabBarController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // This covers controllers not created through init; because setTapHandler replaces the
    // handler, wiring twice is harmless.
    wireBar();
    view()->addSubview(tabBar_);
    installSelectedView();
}

void UITabBarController::installSelectedView() {
    installChildView(selectedViewController(), tabBar_);
}

void UITabBarController::layoutContent() {
    if (!isViewLoaded()) {
        return;
    }
    CGRect b = view()->bounds();
    bool hidden = isTabBarHiddenByContent();
    tabBar_->setHidden(hidden);
    tabBar_->setFrame(
        CGRectMake(0, b.size.height - UITabBar::kHeight, b.size.width, UITabBar::kHeight));
    if (auto vc = selectedViewController(); vc && vc->isViewLoaded()) {
        // For bounds of 320 by 568, the child gets 320 by 519 with the bar shown and 320 by 568
        // with it hidden; the max guards against bounds shorter than 49.
        CGFloat h = hidden ? b.size.height : b.size.height - UITabBar::kHeight;
        CGRect frame = CGRectMake(0, 0, b.size.width, std::max<CGFloat>(0, h));
        vc->view()->setFrame(frame);
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(vc)) {
            // Its layout depends on where it sits on the screen, not only on its size.
            nav->layoutContent();
        }
    }
}
