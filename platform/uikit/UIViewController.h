#pragma once
// A screen: owns a view that it builds on first use, a navigation item and a tab bar item,
// and receives appearance events from the container that shows it. Main thread only.
#include "platform/uikit/UIView.h"
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class UINavigationItem;
class UITabBarItem;
class UINavigationController;
class UITabBarController;

enum UIRectEdge : int {
    UIRectEdgeNone = 0,
    UIRectEdgeTop = 1,
    UIRectEdgeLeft = 2,
    UIRectEdgeBottom = 4,
    UIRectEdgeRight = 8,
    UIRectEdgeAll = 15,
};
constexpr UIRectEdge operator|(UIRectEdge a, UIRectEdge b) {
    return static_cast<UIRectEdge>(static_cast<int>(a) | static_cast<int>(b));
}

// The key under which other code attaches a value of type T to a controller (the runtime's
// associated objects). A key is an object of its own: its address names the attachment.
template <class T> struct UIAssociationKey {};

enum class UIAssociation {
    Retain, // the controller owns the value
    Weak,   // the controller does not own it; it reads as empty once the value is gone
};

class UIViewController : public UIResponder, public std::enable_shared_from_this<UIViewController> {
public:
    UIViewController();
    ~UIViewController() override;
    static std::shared_ptr<UIViewController> init() { return std::make_shared<UIViewController>(); }

    // The view, built by loadView then viewDidLoad on first use.
    std::shared_ptr<UIView> view();
    void setView(std::shared_ptr<UIView> view);
    bool isViewLoaded() const { return view_ != nullptr; }
    // Default: a plain view of defaultViewFrame().
    virtual void loadView();
    virtual void viewDidLoad() {}
    // Called after the view's subviews were laid out by a container.
    virtual void viewDidLayoutSubviews() {}

    const std::string& title() const { return title_; }
    // Also the navigation item's title and an existing tab bar item's, as on the device.
    virtual void setTitle(const std::string& title);

    std::shared_ptr<UINavigationItem> navigationItem();
    std::shared_ptr<UITabBarItem> tabBarItem();
    void setTabBarItem(std::shared_ptr<UITabBarItem> item);

    // Containment: the nearest navigation / tab bar controller among the ancestors.
    std::shared_ptr<UIViewController> parentViewController() const { return parent_.lock(); }
    std::shared_ptr<UINavigationController> navigationController() const;
    std::shared_ptr<UITabBarController> tabBarController() const;
    const std::vector<std::shared_ptr<UIViewController>>& childViewControllers() const {
        return children_;
    }
    void addChildViewController(const std::shared_ptr<UIViewController>& child);
    void removeFromParentViewController();

    bool hidesBottomBarWhenPushed() const { return hidesBottomBarWhenPushed_; }
    void setHidesBottomBarWhenPushed(bool h) { hidesBottomBarWhenPushed_ = h; }

    // Layout flags of system 7; stored for the screens that set them.
    UIRectEdge edgesForExtendedLayout() const { return edgesForExtendedLayout_; }
    void setEdgesForExtendedLayout(UIRectEdge edges) { edgesForExtendedLayout_ = edges; }
    bool extendedLayoutIncludesOpaqueBars() const { return extendedLayoutIncludesOpaqueBars_; }
    void setExtendedLayoutIncludesOpaqueBars(bool b) { extendedLayoutIncludesOpaqueBars_ = b; }
    bool modalPresentationCapturesStatusBarAppearance() const { return capturesStatusBar_; }
    void setModalPresentationCapturesStatusBarAppearance(bool b) { capturesStatusBar_ = b; }
    bool automaticallyAdjustsScrollViewInsets() const { return adjustsScrollViewInsets_; }
    void setAutomaticallyAdjustsScrollViewInsets(bool b) { adjustsScrollViewInsets_ = b; }

    // Appearance events; subclasses call the base.
    virtual void viewWillAppear(bool animated) {}
    virtual void viewDidAppear(bool animated) {}
    virtual void viewWillDisappear(bool animated) {}
    virtual void viewDidDisappear(bool animated) {}
    // Under memory pressure a controller whose view is in no window drops the view, tells
    // viewDidUnload, and builds the view again on its next use.
    virtual void didReceiveMemoryWarning();
    // The view was dropped: let go of everything that pointed into it.
    virtual void viewDidUnload() {}

    // Drives the events above once per transition (a repeated begin is ignored) and passes
    // them on to the child that a container shows.
    void beginAppearanceTransition(bool isAppearing, bool animated);
    void endAppearanceTransition();
    // On screen, or on its way there.
    bool isAppearing() const { return state_ == State::Appearing || state_ == State::Appeared; }

    UIResponder* nextResponder() const override;

    // Values attached under keys of other code's own; an empty value removes the attachment.
    template <class T>
    void setAssociatedObject(const UIAssociationKey<T>& key, const std::shared_ptr<T>& value,
                             UIAssociation policy) {
        setAssociation(&key, value, policy);
    }
    template <class T> std::shared_ptr<T> associatedObject(const UIAssociationKey<T>& key) const {
        return std::static_pointer_cast<T>(association(&key));
    }

protected:
    // The child whose view a container shows now (receives the appearance events).
    virtual std::shared_ptr<UIViewController> appearanceChild() const { return nullptr; }
    // The view of a container: it lays the children out again whenever it is laid out, and
    // a root container that enters a window starts its own appearance events.
    std::shared_ptr<UIView> makeContainerView(CGRect frame);
    virtual void layoutContainer() {}
    // A container shows `child`'s view (none when null) under its `bar`, which stays; every
    // other view of the container's goes, and the container is laid out. Nothing happens
    // before the container's view is loaded.
    void installChildView(const std::shared_ptr<UIViewController>& child,
                          const std::shared_ptr<UIView>& bar);
    // While the container is on screen, `from` disappears and `to` appears (either may be
    // null) around `change`, in the device's order: the old one is told it will go before the
    // new one is told it will come, and has gone before the new one has come.
    void transitionChildren(const std::shared_ptr<UIViewController>& from,
                            const std::shared_ptr<UIViewController>& to, bool animated,
                            const std::function<void()>& change);
    // How far the status bar reaches into this controller's view (its top on the screen).
    CGFloat statusBarOverlap() const;
    // The screen's application frame (below the status bar).
    static CGRect applicationFrame();
    static CGRect screenBounds();
    // The frame of a view the controller builds itself: the whole screen from system 7.0,
    // the application frame (below the status bar) before.
    static CGRect defaultViewFrame();

private:
    enum class State { Disappeared, Appearing, Appeared, Disappearing };
    struct Association {
        std::shared_ptr<void> strong;
        std::weak_ptr<void> weak;
    };
    void setAssociation(const void* key, std::shared_ptr<void> value, UIAssociation policy);
    std::shared_ptr<void> association(const void* key) const;

    std::shared_ptr<UIView> view_;
    std::string title_;
    std::shared_ptr<UINavigationItem> navigationItem_;
    std::shared_ptr<UITabBarItem> tabBarItem_;
    std::weak_ptr<UIViewController> parent_;
    std::vector<std::shared_ptr<UIViewController>> children_;
    bool hidesBottomBarWhenPushed_ = false;
    UIRectEdge edgesForExtendedLayout_ = UIRectEdgeAll;
    bool extendedLayoutIncludesOpaqueBars_ = false;
    bool capturesStatusBar_ = false;
    bool adjustsScrollViewInsets_ = true;
    bool loadingView_ = false;
    State state_ = State::Disappeared;
    bool animatedTransition_ = false;
    std::map<const void*, Association> associations_;
};
