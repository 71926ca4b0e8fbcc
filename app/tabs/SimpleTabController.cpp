/*
 * Shows a bar of tab items at the top and, below it, the view of one child at a time. Construction
 * stores the children and links each back to this container. Loading the view builds the bar from
 * the children's items and measures the space left below it. viewDidLoad connects each item's
 * press to tabBarItemPressed and shows the initial child; every switch then goes through moveTo,
 * which asks the delegate, swaps the content view, tells the delegate and updates the back-button
 * text.
 */
#include "app/tabs/SimpleTabController.h"

#include "app/tabs/UINavigationController+FullScreenPushInSimpleTabController.h"
#include "app/tabs/UIViewController+SimpleTabBarItem.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/UIDevice.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITabBarController.h"

#include <algorithm>

using namespace SimpleTabBarItemCategory;

namespace {

std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

} // namespace

// Goes through the protected template so a subclass gets the same setup; setUp needs the object to
// be owned by a shared_ptr already.
std::shared_ptr<SimpleTabController>
SimpleTabController::initWithViewControllers(Children children, int style, float yOffset,
                                             int initSelectedIndex) {
    return makeWithViewControllers<SimpleTabController>(std::move(children), style, yOffset,
                                                        initSelectedIndex);
}

std::shared_ptr<SimpleTabController> SimpleTabController::initWithViewControllers(Children children,
                                                                                  int style) {
    return initWithViewControllers(std::move(children), style, 0.0f, 0);
}

void SimpleTabController::setUp(Children children, int style, float yOffset,
                                int initSelectedIndex) {
    mYOffset_ = yOffset;
    mInitSelectedIndex_ = initSelectedIndex;
    mChildViewControllers_ = std::move(children);
    // self() relies on shared_from_this, which is why setUp runs after make_shared and not in the
    // constructor; null children get no back link.
    auto me = self();
    for (const auto& child : mChildViewControllers_) {
        if (child) {
            setSimpleTabController(*child, me);
        }
    }
    // -1 means nothing is shown yet, so the first moveTo to any valid index, 0 included, is not
    // mistaken for a repeat.
    mSelectedIndex_ = -1;
    mStyle_ = SimpleTabControllerStyle::getSimpleTabControllerStyleByType(style);
}

std::shared_ptr<SimpleTabController> SimpleTabController::self() {
    return std::static_pointer_cast<SimpleTabController>(shared_from_this());
}

std::vector<std::shared_ptr<SimpleTabBarItem>> SimpleTabController::barItems() {
    std::vector<std::shared_ptr<SimpleTabBarItem>> items;
    items.reserve(mChildViewControllers_.size());
    for (const auto& child : mChildViewControllers_) {
        // A new item is stored on its child, so later calls return the same object; a null child
        // gets a fresh empty-titled item on every call.
        auto item = child ? getSimpleTabBarItem(*child) : nullptr;
        if (!item) {
            // Keeps the items in step with the children: each item still selects its child.
            item = SimpleTabBarItem::itemWithTitle(child ? child->title() : std::string());
            if (child) {
                setSimpleTabBarItem(*child, item);
            }
        }
        items.push_back(item);
    }
    return items;
}

void SimpleTabController::loadView() {
    // A top-level container takes the application frame less a tab bar and a visible navigation
    // bar, so 320×460 with bars 49 and 44 high gives 320×367; a nested container takes the space
    // its parent left below its own bar.
    CGSize size = UIScreen::mainScreen()->applicationFrame().size;
    if (auto parent = getSimpleTabController(*this)) {
        size = parent->mContainedViewSize();
    } else {
        if (auto tabs = tabBarController()) {
            size.height -= tabs->tabBar()->bounds().size.height;
        }
        if (auto nav = navigationController(); nav && !nav->isNavigationBarHidden()) {
            size.height -= nav->navigationBar()->bounds().size.height;
        }
    }
    auto root = UIView::initWithFrame(CGRectMake(0, 0, size.width, size.height));
    root->setBackgroundColor(UIColor::clearColor());
    setView(root);

    // The sample text only gives the font's line height.
    const UIEdgeInsets padding = mStyle_->mTabBarPadding();
    const CGFloat barHeight = sizeWithFont(localized("Mainpage"), mStyle_->mItemFont()).height +
                              padding.top + padding.bottom;
    const CGFloat width = root->bounds().size.width;
    // The container is passed as a weak delegate, so the bar does not keep it alive.
    mTabBar_ = SimpleTabBar::initWithFrame(CGRectMake(0, mYOffset_, width, barHeight), barItems(),
                                           std::weak_ptr<SimpleTabBarDelegate>(self()));
    mTabBar_->setBackgroundColor(mStyle_->mTabBarColor());
    root->addSubview(mTabBar_);
    mContainedViewSize_ = CGSizeMake(width, root->bounds().size.height - barHeight);
}

void SimpleTabController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // Turning off extended layout keeps the view, and so mYOffset_, measured from below the
    // navigation and status bars rather than under them.
    if (UIDevice::currentDevice()->systemVersionFloat() >= 7.0f) {
        setEdgesForExtendedLayout(UIRectEdgeNone);
        setExtendedLayoutIncludesOpaqueBars(false);
        setModalPresentationCapturesStatusBarAppearance(false);
    }
    auto me = self();
    // The initial switch passes true because a child's view is only placed here, never added
    // through containment, so it gets no appearance calls otherwise.
    for (const auto& item : mTabBar_->mBarItems()) {
        item->addTarget(me, &SimpleTabController::tabBarItemPressed, UIControlEventTouchUpInside);
    }
    moveTo(mInitSelectedIndex_, true);
}

void SimpleTabController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    if (mTabBar_) {
        view()->bringSubviewToFront(mTabBar_);
    }
}

void SimpleTabController::moveTo(int index) {
    moveTo(index, false);
}

void SimpleTabController::moveTo(int index, bool withViewAppearMustCalled) {
    if (index < 0 || index >= getNumOfChildViewControllers() || index == mSelectedIndex_) {
        return;
    }
    if (!isViewLoaded()) {
        // Loading shows the initial child first; the switch then goes on from there.
        view();
        if (index == mSelectedIndex_) {
            return;
        }
    }
    auto me = self();
    auto target = mChildViewControllers_[static_cast<size_t>(index)];
    if (!target) {
        return;
    }
    if (auto delegate = mDelegate();
        delegate && !delegate->shouldSelectViewController(me, target, index)) {
        return;
    }
    if (mTabBar_) {
        mTabBar_->moveTo(index);
    }
    // Only the view is held, and weakly, so the old child's view leaves the hierarchy while the
    // child stays owned by mChildViewControllers_.
    if (auto shown = mContentView_.lock()) {
        shown->removeFromSuperview();
    }
    auto content = target->view();
    mContentView_ = content;
    const CGRect root = view()->bounds();
    const CGRect bar = mTabBar_ ? mTabBar_->frame() : CGRectZero;
    // With mYOffset_ 20, a bar 34 high and a root 480 high, the content starts at 54 and is 426
    // high, reaching the root's bottom.
    content->setFrame(CGRectMake(0, bar.origin.y + bar.size.height, root.size.width,
                                 root.size.height - mYOffset_ - bar.size.height));
    if (withViewAppearMustCalled) {
        target->viewWillAppear(true);
    }
    view()->addSubview(content);
    if (withViewAppearMustCalled) {
        target->viewDidAppear(true);
    }
    // The index is set before the delegate is told, so the delegate and getCurrentViewController
    // both see the new child.
    mSelectedIndex_ = index;
    if (auto delegate = mDelegate()) {
        delegate->didSelectViewController(me, target, mSelectedIndex_);
    }
    adjustBackTextIfNeeded();
}

void SimpleTabController::tabBarItemPressed(const std::shared_ptr<SimpleTabBarItem>& sender) {
    if (!mTabBar_) {
        return;
    }
    for (size_t i = 0; i < mTabBar_->mBarItems().size(); ++i) {
        if (mTabBar_->mBarItems()[i] == sender) {
            moveTo(static_cast<int>(i));
        }
    }
}

void SimpleTabController::setYOffset(float yOffset) {
    if (yOffset == mYOffset_) {
        return;
    }
    // Going from 0 to 20 moves the bar down 20, and content at y 34 with height 446 becomes y 54
    // with height 426; before the view loads, only the stored offset changes, and loadView uses
    // it.
    const float delta = yOffset - mYOffset_;
    if (mTabBar_) {
        mTabBar_->setFrame(CGRectOffset(mTabBar_->frame(), 0, delta));
        if (auto content = mContentView_.lock()) {
            CGRect f = CGRectOffset(content->frame(), 0, delta);
            f.size.height -= delta;
            content->setFrame(f);
        }
    }
    mYOffset_ = yOffset;
}

void SimpleTabController::adjustBackTextIfNeeded() {
    // Only the outermost container sits on the navigation stack, so only its item's back button
    // reaches pushed screens.
    if (getRootSimpleTabController().get() != this) {
        return;
    }
    auto item = navigationItem();
    if (!item->backBarButtonItem()) {
        item->setBackBarButtonItem(
            UIBarButtonItem::initWithTitle(std::string(), UIBarButtonItemStyleBordered));
    }
    std::string text;
    switch (mStyle_->mBackTextType()) {
    case 2:
        text = localized("Return");
        break;
    case 1:
        // Type 1 takes the selected child's item title if it has one; otherwise it falls through
        // to the container's title, then to the localized "Return".
        if (auto current = getCurrentViewController()) {
            if (auto selected = getSimpleTabBarItem(*current); selected && selected->mTitle()) {
                text = *selected->mTitle();
                break;
            }
        }
        [[fallthrough]];
    default:
        text = title().empty() ? localized("Return") : title();
        break;
    }
    item->backBarButtonItem()->setTitle(text);
}

CGSize SimpleTabController::getTabBarSize() const {
    return mTabBar_ ? mTabBar_->bounds().size : CGSizeMake(0, 0);
}

std::shared_ptr<UIViewController>
SimpleTabController::getChildViewControllerByIndex(int index) const {
    if (index < 0 || index >= getNumOfChildViewControllers()) {
        return nullptr;
    }
    return mChildViewControllers_[static_cast<size_t>(index)];
}

std::shared_ptr<UIViewController> SimpleTabController::getCurrentViewController() const {
    return getChildViewControllerByIndex(mSelectedIndex_);
}

std::shared_ptr<SimpleTabController> SimpleTabController::getRootSimpleTabController() {
    auto root = self();
    // From C inside B inside A this gives A; in a ring where A and B hold each other, starting at
    // A, it stops at B rather than going round.
    std::vector<const SimpleTabController*> seen{this};
    while (auto parent = getSimpleTabController(*root)) {
        // Containers holding each other in a ring have no outermost one: stop going round.
        if (std::find(seen.begin(), seen.end(), parent.get()) != seen.end()) {
            break;
        }
        seen.push_back(parent.get());
        root = parent;
    }
    return root;
}

std::shared_ptr<UINavigationController> SimpleTabController::getRootNavigationController() {
    return getRootSimpleTabController()->navigationController();
}

void SimpleTabController::STCPushViewController(const std::shared_ptr<UIViewController>& controller,
                                                bool) {
    // With no navigation controller above the outermost container, nothing is pushed and the
    // caller is not told.
    auto nav = getRootNavigationController();
    if (!nav) {
        return;
    }
    FullScreenPushInSimpleTabController::prepareFullScreenPush(*nav);
    nav->pushViewController(controller, true);
}

void SimpleTabController::setNavigationBarColor(const UIColor& color) {
    if (auto nav = getRootNavigationController()) {
        nav->navigationBar()->setTintColor(color);
    }
}
