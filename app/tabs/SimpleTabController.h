#pragma once
// A view controller that shows a bar of tab items near the top of its view and, below it, the
// view of the child whose item is selected. The children are not registered as child
// controllers: only their views are placed here, so only the first child shown gets
// appearance notices. A child may itself be a container; it then sizes its view from its
// parent's. Screens pushed "full screen" go onto the navigation stack of the outermost
// container and cover its bar.
#include "app/tabs/SimpleTabBar.h"
#include "app/tabs/SimpleTabBarDelegate.h"
#include "app/tabs/SimpleTabControllerDelegate.h"
#include "app/tabs/SimpleTabControllerStyle.h"
#include "platform/uikit/UIViewController.h"

#include <memory>
#include <vector>

class UINavigationController;

class SimpleTabController : public UIViewController, public SimpleTabBarDelegate {
public:
    using Children = std::vector<std::shared_ptr<UIViewController>>;

    SimpleTabController() = default; // use initWithViewControllers

    // Each child should carry its tab bar item (setSimpleTabBarItem) before the view loads;
    // one without gets an item of its own title.
    static std::shared_ptr<SimpleTabController>
    initWithViewControllers(Children children, int style, float yOffset, int initSelectedIndex);
    static std::shared_ptr<SimpleTabController> initWithViewControllers(Children children,
                                                                        int style);

    // Switching; out of range, the index shown now or a refusal of the delegate: nothing
    // happens. Only with mustCall does the child shown get viewWillAppear/viewDidAppear.
    void moveTo(int index);
    void moveTo(int index, bool withViewAppearMustCalled);
    void gotoTabByIndex(int index) { moveTo(index); }
    void tabBarItemPressed(const std::shared_ptr<SimpleTabBarItem>& sender);
    // Moves the bar (and the content's top edge; its bottom edge stays).
    void setYOffset(float yOffset);
    // Only has an effect before the view loads.
    void setInitSelectedIndex(int index) { mInitSelectedIndex_ = index; }
    // The back-button text of the screens pushed above the outermost container.
    void adjustBackTextIfNeeded();

    CGSize getTabBarSize() const;
    int getSelectedIndex() const { return mSelectedIndex_; }
    int getNumOfChildViewControllers() const {
        return static_cast<int>(mChildViewControllers_.size());
    }
    std::shared_ptr<UIViewController> getChildViewControllerByIndex(int index) const;
    // None before the first switch.
    std::shared_ptr<UIViewController> getCurrentViewController() const;
    std::shared_ptr<SimpleTabControllerStyle> getStyleOfCorrespondingController() override {
        return mStyle_;
    }
    std::shared_ptr<SimpleTabController> getRootSimpleTabController();
    std::shared_ptr<UINavigationController> getRootNavigationController();

    // Pushes onto the outermost container's navigation stack, always animated.
    void STCPushViewController(const std::shared_ptr<UIViewController>& controller, bool animated);
    // Tints the outermost container's navigation bar.
    void setNavigationBarColor(const UIColor& color);

    float mYOffset() const { return mYOffset_; }
    const Children& mChildViewControllers() const { return mChildViewControllers_; }
    CGSize mContainedViewSize() const { return mContainedViewSize_; }
    const std::shared_ptr<SimpleTabBar>& mTabBar() const { return mTabBar_; }
    std::shared_ptr<UIView> mContentView() const { return mContentView_.lock(); }
    int mInitSelectedIndex() const { return mInitSelectedIndex_; }
    const std::shared_ptr<SimpleTabControllerStyle>& mStyle() const { return mStyle_; }
    std::shared_ptr<SimpleTabControllerDelegate> mDelegate() const { return mDelegate_.lock(); }
    void setMDelegate(std::weak_ptr<SimpleTabControllerDelegate> d) { mDelegate_ = std::move(d); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

protected:
    // A container of class T (this one or a subclass), built by the same construction.
    template <class T>
    static std::shared_ptr<T> makeWithViewControllers(Children children, int style, float yOffset,
                                                      int initSelectedIndex) {
        auto container = std::make_shared<T>();
        container->setUp(std::move(children), style, yOffset, initSelectedIndex);
        return container;
    }

private:
    void setUp(Children children, int style, float yOffset, int initSelectedIndex);
    std::shared_ptr<SimpleTabController> self();
    // The items of the children, in order; a child without one gets one of its title.
    std::vector<std::shared_ptr<SimpleTabBarItem>> barItems();

    float mYOffset_ = 0;
    Children mChildViewControllers_;
    CGSize mContainedViewSize_{};
    std::shared_ptr<SimpleTabBar> mTabBar_;
    std::weak_ptr<UIView> mContentView_;
    int mInitSelectedIndex_ = 0;
    int mSelectedIndex_ = -1;
    std::shared_ptr<SimpleTabControllerStyle> mStyle_;
    std::weak_ptr<SimpleTabControllerDelegate> mDelegate_;
};
