/*
 * Keeps a stack of child view controllers, bottom first, and a navigation bar that mirrors their
 * navigation items. Push and pop change the stack first and then call show, which tells the
 * delegate, moves the child views, and in the transition's completion refreshes the bar's items
 * and installs the new top view. The controller owns the bar, and the bar holds the back handler,
 * so that handler reaches the controller through a weak reference. Wiring it needs self(), so it
 * can only run once a shared_ptr owns the controller: in initWithRootViewController, and again in
 * viewDidLoad.
 */
#include "platform/uikit/UINavigationController.h"

#include "platform/uikit/UITabBarController.h"

#include <algorithm>

// The bar takes the screen width for now; layoutContainer later sets its frame from the
// container's bounds.
UINavigationController::UINavigationController()
    : bar_(UINavigationBar::initWithFrame(
          CGRectMake(0, 0, screenBounds().size.width, UINavigationBar::kHeight))) {}

std::shared_ptr<UINavigationController>
UINavigationController::initWithRootViewController(const std::shared_ptr<UIViewController>& root) {
    // Made with make_shared because wireBar calls shared_from_this, which needs an owning
    // shared_ptr.
    auto nav = std::make_shared<UINavigationController>();
    // A null root leaves the stack empty, so topViewController returns null.
    if (root) {
        nav->addChildViewController(root);
        nav->stack_.push_back(root);
    }
    nav->wireBar();
    nav->updateBar();
    return nav;
}

void UINavigationController::wireBar() {
    // A strong capture would form a cycle: controller owns bar_, bar_ owns the handler, handler
    // owns controller.
    std::weak_ptr<UINavigationController> weak = self();
    bar_->setBackHandler([weak] {
        if (auto n = weak.lock()) {
            n->popViewControllerAnimated(true);
        }
    });
}

std::shared_ptr<UINavigationController> UINavigationController::self() {
    return std::static_pointer_cast<UINavigationController>(shared_from_this());
}

std::shared_ptr<UIViewController> UINavigationController::topViewController() const {
    return stack_.empty() ? nullptr : stack_.back();
}

void UINavigationController::pushViewController(const std::shared_ptr<UIViewController>& vc,
                                                bool animated) {
    // Null controllers and ones already in the stack are ignored, so each controller appears at
    // most once.
    if (!vc || std::find(stack_.begin(), stack_.end(), vc) != stack_.end()) {
        return;
    }
    // Read before the push so show gets the outgoing screen; it is null when the stack was empty.
    auto from = topViewController();
    addChildViewController(vc);
    stack_.push_back(vc);
    show(from, vc, animated);
}

std::shared_ptr<UIViewController> UINavigationController::popViewControllerAnimated(bool animated) {
    // The root is never popped: with one controller or none, nothing changes and null is returned.
    if (stack_.size() < 2) {
        return nullptr;
    }
    auto popped = stack_.back();
    // The stack shrinks before show, so updateBar and installTopView in the completion see the new
    // top; the popped controller leaves its parent only after the transition.
    stack_.pop_back();
    show(popped, topViewController(), animated);
    popped->removeFromParentViewController();
    return popped;
}

std::vector<std::shared_ptr<UIViewController>>
UINavigationController::popToRootViewControllerAnimated(bool animated) {
    if (stack_.size() < 2) {
        return {};
    }
    // Example: a stack A, B, C returns B, C, bottom first, and only C, the one on screen, is
    // transitioned out.
    std::vector<std::shared_ptr<UIViewController>> popped(stack_.begin() + 1, stack_.end());
    auto from = stack_.back();
    stack_.resize(1);
    show(from, stack_.front(), animated);
    for (const auto& vc : popped) {
        vc->removeFromParentViewController();
    }
    return popped;
}

// The device's order: the old screen is told it will go before the new one is told it will
// come, and the old one has gone before the new one has come.
void UINavigationController::show(const std::shared_ptr<UIViewController>& from,
                                  const std::shared_ptr<UIViewController>& to, bool animated) {
    // Holds a strong reference across both delegate calls and is the sender they receive.
    auto keep = self();
    if (auto d = delegate()) {
        d->willShowViewController(keep, to, animated);
    }
    // Loads the incoming view only once the container's own view exists.
    if (isViewLoaded()) {
        to->view();
    }
    transitionChildren(from, to, animated, [this] {
        updateBar();
        installTopView();
        // Inside a tab bar controller, that controller lays out its content again.
        if (auto tabs = tabBarController()) {
            tabs->layoutContent();
        }
    });
    if (auto d = delegate()) {
        d->didShowViewController(keep, to, animated);
    }
}

// One item per stacked controller in the same order, so the bar's top item is the top controller's
// and its back item belongs to the one beneath.
void UINavigationController::updateBar() {
    std::vector<std::shared_ptr<UINavigationItem>> items;
    items.reserve(stack_.size());
    for (const auto& vc : stack_) {
        items.push_back(vc->navigationItem());
    }
    bar_->setItems(std::move(items));
}

void UINavigationController::setNavigationBarHidden(bool hidden, bool animated) {
    // Stored separately so viewDidLoad can apply a choice made before the view loaded.
    barHidden_ = hidden;
    bar_->setHidden(hidden);
    if (isViewLoaded()) {
        layoutContainer();
    }
}

void UINavigationController::loadView() {
    setView(makeContainerView(screenBounds()));
}

void UINavigationController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Repeated here for a controller made without initWithRootViewController; a second call just
    // replaces the handler.
    wireBar();
    view()->addSubview(bar_);
    bar_->setHidden(barHidden_);
    installTopView();
}

CGRect UINavigationController::contentFrame() const {
    if (!isViewLoaded()) {
        return CGRectZero;
    }
    // view() is non-const; the view exists here.
    auto* self = const_cast<UINavigationController*>(this);
    CGRect b = self->view()->bounds();
    // Example: with the bar shown, an overlap of 20 and a 480-high view, content starts at 64 and
    // is 416 high; a hidden bar gives the whole bounds.
    CGFloat top = barHidden_ ? 0 : statusBarOverlap() + UINavigationBar::kHeight;
    return CGRectMake(0, top, b.size.width, std::max<CGFloat>(0, b.size.height - top));
}

void UINavigationController::installTopView() {
    installChildView(topViewController(), bar_);
}

void UINavigationController::layoutContainer() {
    if (!isViewLoaded()) {
        return;
    }
    CGRect b = view()->bounds();
    bar_->setFrame(CGRectMake(0, statusBarOverlap(), b.size.width, UINavigationBar::kHeight));
    // Only the top child is framed; controllers beneath are framed when they become the top.
    if (auto top = topViewController(); top && top->isViewLoaded()) {
        top->view()->setFrame(contentFrame());
        top->viewDidLayoutSubviews();
    }
}
