/*
 * Implements view controllers: lazy view loading, titles and bar items, the parent and child tree,
 * appearance callbacks, keyed associations and helpers for container controllers. A controller's
 * view links back to it through setViewDelegate, so responders run from the view to the
 * controller, then to the superview or parent. Containers get a UILayoutContainerView whose
 * layoutSubviews calls layoutContainer, and whose didMoveToWindow drives appearance for root
 * controllers. installChildView and transitionChildren swap the shown child between paired begin
 * and end appearance calls. Screen geometry comes from the device host's settings, or from
 * defaults when there is none.
 */
#include "platform/uikit/UIViewController.h"

#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/UIDevice.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"

#include <algorithm>

namespace {

// Holds its owner weakly, since the owner holds this view strongly through view_.
class UILayoutContainerView : public UIView {
public:
    UILayoutContainerView(CGRect frame, std::weak_ptr<UIViewController> owner,
                          std::function<void()> layout)
        : UIView(frame), owner_(std::move(owner)), layout_(std::move(layout)) {}

    void layoutSubviews() override { layout_(); }
    void didMoveToWindow() override {
        auto owner = owner_.lock();
        // Only root controllers react; a child gets its appearance calls from its parent instead.
        if (!owner || owner->parentViewController()) {
            return;
        }
        // Entering a window makes the owner appear and leaving one makes it disappear, each as an
        // unanimated begin and end pair.
        if (window() && !owner->isAppearing()) {
            owner->beginAppearanceTransition(true, false);
            owner->endAppearanceTransition();
        } else if (!window() && owner->isAppearing()) {
            owner->beginAppearanceTransition(false, false);
            owner->endAppearanceTransition();
        }
    }

private:
    std::weak_ptr<UIViewController> owner_;
    std::function<void()> layout_;
};

} // namespace

UIViewController::UIViewController() = default;

UIViewController::~UIViewController() {
    if (view_) {
        // Clears the view's link to this controller, which is going away.
        view_->setViewDelegate({});
    }
}

std::shared_ptr<UIView> UIViewController::view() {
    CHIMORA_ASSERT_MAIN_THREAD();
    // A view asked for during loadView (by the subclass itself) must not recurse.
    if (!view_ && !loadingView_) {
        loadingView_ = true;
        // loadView may set view_ through setView.
        loadView();
        loadingView_ = false;
        // A loadView that sets no view still gets a plain one, so view_ is set before viewDidLoad.
        if (!view_) {
            setView(std::make_shared<UIView>(defaultViewFrame()));
        }
        // Runs once per load, after view_ is set.
        viewDidLoad();
    }
    return view_;
}

void UIViewController::setView(std::shared_ptr<UIView> view) {
    if (view_) {
        view_->setViewDelegate({});
    }
    view_ = std::move(view);
    if (view_) {
        // The view's next responder becomes this controller.
        view_->setViewDelegate(weak_from_this());
    }
}

void UIViewController::didReceiveMemoryWarning() {
    // Differs from the device: views are unloaded on every system, as they were before 6.0.
    if (view_ && !view_->window()) {
        view_->removeFromSuperview();
        setView(nullptr);
        viewDidUnload();
    }
}

void UIViewController::loadView() {
    setView(std::make_shared<UIView>(defaultViewFrame()));
}

CGRect UIViewController::defaultViewFrame() {
    // From 7.0 a screen's view is laid out under the status bar, over the whole screen.
    if (platform::hasDeviceHost() && UIDevice::currentDevice()->systemVersionFloat() >= 7.0f) {
        return screenBounds();
    }
    return applicationFrame();
}

void UIViewController::setTitle(const std::string& title) {
    title_ = title;
    // navigationItem() creates the item if needed; the tab item gets the title only if one already
    // exists.
    navigationItem()->setTitle(title);
    if (tabBarItem_) {
        tabBarItem_->setTitle(title);
    }
}

std::shared_ptr<UINavigationItem> UIViewController::navigationItem() {
    if (!navigationItem_) {
        // Created on first use with the current title.
        navigationItem_ = UINavigationItem::initWithTitle(title_);
    }
    return navigationItem_;
}

std::shared_ptr<UITabBarItem> UIViewController::tabBarItem() {
    if (!tabBarItem_) {
        tabBarItem_ = UITabBarItem::initWithTitle(title_, nullptr, 0);
    }
    return tabBarItem_;
}

void UIViewController::setTabBarItem(std::shared_ptr<UITabBarItem> item) {
    tabBarItem_ = std::move(item);
    if (auto tabs = tabBarController()) {
        // The tab bar controller is notified of the new item.
        tabs->tabBarItemsChanged();
    }
}

std::shared_ptr<UINavigationController> UIViewController::navigationController() const {
    // Walks parent links up to the nearest ancestor of that type; null if there is none.
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto nav = std::dynamic_pointer_cast<UINavigationController>(p)) {
            return nav;
        }
    }
    return nullptr;
}

std::shared_ptr<UITabBarController> UIViewController::tabBarController() const {
    for (auto p = parent_.lock(); p; p = p->parent_.lock()) {
        if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(p)) {
            return tabs;
        }
    }
    return nullptr;
}

void UIViewController::addChildViewController(const std::shared_ptr<UIViewController>& child) {
    // Null, or this controller itself, is ignored.
    if (!child || child.get() == this) {
        return;
    }
    // A child of another parent is detached first; adding it again to this parent keeps its place
    // in the list.
    if (auto old = child->parent_.lock(); old && old.get() != this) {
        child->removeFromParentViewController();
    }
    if (std::find(children_.begin(), children_.end(), child) == children_.end()) {
        children_.push_back(child);
    }
    // The parent is held weakly; the parent's children_ list owns the child.
    child->parent_ = weak_from_this();
}

void UIViewController::removeFromParentViewController() {
    auto parent = parent_.lock();
    // parent_ is cleared even when the parent is already gone.
    parent_.reset();
    if (!parent) {
        return;
    }
    auto& siblings = parent->children_;
    // Hold ourselves: the parent's list may have been the last owner.
    auto keep = shared_from_this();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), keep), siblings.end());
}

void UIViewController::beginAppearanceTransition(bool isAppearing, bool animated) {
    // A begin in the direction isAppearing() already reports does nothing.
    if (isAppearing == this->isAppearing()) {
        return;
    }
    state_ = isAppearing ? State::Appearing : State::Disappearing;
    animatedTransition_ = animated;
    if (isAppearing) {
        viewWillAppear(animated);
    } else {
        viewWillDisappear(animated);
    }
    // The same transition is passed down to the child given by appearanceChild.
    if (auto child = appearanceChild()) {
        child->beginAppearanceTransition(isAppearing, animated);
    }
}

void UIViewController::endAppearanceTransition() {
    // An end with no begin in progress does nothing and is not passed down.
    if (state_ == State::Appearing) {
        state_ = State::Appeared;
        viewDidAppear(animatedTransition_);
    } else if (state_ == State::Disappearing) {
        state_ = State::Disappeared;
        viewDidDisappear(animatedTransition_);
    } else {
        return;
    }
    if (auto child = appearanceChild()) {
        child->endAppearanceTransition();
    }
}

UIResponder* UIViewController::nextResponder() const {
    if (view_) {
        // A view in a superview passes events there first; otherwise they go to the parent
        // controller.
        if (auto super = view_->superview()) {
            return super.get();
        }
    }
    return parent_.lock().get();
}

void UIViewController::setAssociation(const void* key, std::shared_ptr<void> value,
                                      UIAssociation policy) {
    // A null value removes the key.
    if (!value) {
        associations_.erase(key);
        return;
    }
    Association a;
    if (policy == UIAssociation::Retain) {
        // Retain stores a strong reference; every other policy stores a weak one.
        a.strong = std::move(value);
    } else {
        a.weak = value;
    }
    associations_[key] = std::move(a);
}

std::shared_ptr<void> UIViewController::association(const void* key) const {
    auto it = associations_.find(key);
    if (it == associations_.end()) {
        return nullptr;
    }
    // A weak entry whose object is gone reads as null, though the key stays in the map.
    return it->second.strong ? it->second.strong : it->second.weak.lock();
}

std::shared_ptr<UIView> UIViewController::makeContainerView(CGRect frame) {
    std::weak_ptr<UIViewController> weak = weak_from_this();
    // The closure captures the controller weakly too, so the container never keeps it alive.
    return std::make_shared<UILayoutContainerView>(frame, weak, [weak] {
        if (auto owner = weak.lock()) {
            owner->layoutContainer();
        }
    });
}

void UIViewController::installChildView(const std::shared_ptr<UIViewController>& child,
                                        const std::shared_ptr<UIView>& bar) {
    // Nothing is installed before the view exists, because view() below would load it.
    if (!isViewLoaded()) {
        return;
    }
    auto container = view();
    auto shown = child ? child->view() : nullptr;
    // Removes every subview except the bar and the child's view, walking a copy because removal
    // edits the list.
    for (const auto& sub : std::vector<std::shared_ptr<UIView>>(container->subviews())) {
        if (sub != bar && sub != shown) {
            sub->removeFromSuperview();
        }
    }
    if (shown && shown->superview() != container) {
        // Index 0 puts the child's view behind the bar.
        container->insertSubviewAtIndex(shown, 0);
    }
    layoutContainer();
}

void UIViewController::transitionChildren(const std::shared_ptr<UIViewController>& from,
                                          const std::shared_ptr<UIViewController>& to,
                                          bool animated, const std::function<void()>& change) {
    // Appearance calls are made only while this container is itself appearing; otherwise change()
    // runs alone.
    const bool onScreen = isAppearing();
    if (onScreen) {
        if (from) {
            from->beginAppearanceTransition(false, animated);
        }
        if (to) {
            to->beginAppearanceTransition(true, animated);
        }
    }
    // Both begins come before the change and both ends after it.
    change();
    if (onScreen) {
        if (from) {
            from->endAppearanceTransition();
        }
        if (to) {
            to->endAppearanceTransition();
        }
    }
}

CGFloat UIViewController::statusBarOverlap() const {
    if (!view_) {
        return 0;
    }
    // The view's top in window coordinates; a view with no superview uses its own frame origin.
    CGFloat top = view_->convertPointToView(view_->bounds().origin, nullptr).y;
    if (!view_->superview()) {
        top = view_->frame().origin.y;
    }
    CGFloat status = applicationFrame().origin.y;
    // The overlap with the status bar, clamped to [0, bar height]: e.g. a 20 pt bar with the
    // view's top at 0 gives 20, and with it at 64 gives 0.
    return std::clamp<CGFloat>(status - top, 0, status);
}

CGRect UIViewController::screenBounds() {
    // Used when there is no device host.
    platform::DeviceSettings defaults;
    const auto& s = platform::hasDeviceHost() ? platform::deviceHost().settings() : defaults;
    return CGRectMake(0, 0, s.screenWidth, s.screenHeight);
}

CGRect UIViewController::applicationFrame() {
    platform::DeviceSettings defaults;
    const auto& s = platform::hasDeviceHost() ? platform::deviceHost().settings() : defaults;
    // The screen minus the status bar at the top: e.g. 320×480 with a 20 pt bar gives
    // (0,20,320,460).
    return CGRectMake(0, s.statusBarHeight, s.screenWidth, s.screenHeight - s.statusBarHeight);
}
