/*
 * Tests for the view controller. Its view is built on the first view() call and, under memory
 * pressure, unloaded only when it is not in a window. Its title flows into its navigation item and
 * tab bar item, and container controllers are found by walking up through parent controllers.
 * Later tests cover the responder chain, the layout flags, appearance callbacks that fire once per
 * change however often a transition is begun or ended, and associated objects held by key.
 * Counting and Unloading subclass the controller only to count its lifecycle hooks.
 */
#include "platform/uikit/UIViewController.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIWindow.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

namespace {

// Counts how often loadView and viewDidLoad run, so a test can check that the view is built
// exactly once.
class Counting : public UIViewController {
public:
    int loads = 0;
    int didLoads = 0;
    // When set, loadView supplies its own 100 by 100 view with tag 7 instead of doing nothing,
    // which lets CustomLoadViewKeepsItsView check that a view set during loading is the one kept.
    bool customView = false;
    void loadView() override {
        ++loads;
        if (customView) {
            setView(UIView::initWithFrame(CGRectMake(0, 0, 100, 100)));
            view()->setTag(7); // asking for the view while loading must not recurse
        }
    }
    void viewDidLoad() override { ++didLoads; }
};

TEST(UIViewController, ViewLoadsOnceOnFirstUse) {
    auto vc = std::make_shared<Counting>();
    EXPECT_FALSE(vc->isViewLoaded());
    // The first view() call triggers loading; the second call must return the same object without
    // loading again.
    auto v = vc->view();
    EXPECT_TRUE(vc->isViewLoaded());
    EXPECT_EQ(vc->view(), v);
    EXPECT_EQ(vc->loads, 1);
    EXPECT_EQ(vc->didLoads, 1);
}

TEST(UIViewController, DefaultViewFillsTheApplicationFrame) {
    auto vc = UIViewController::init();
    // The frame starts at y 20 and is 548 high, so the top 20 points are left out of a 568-point
    // height.
    EXPECT_EQ(vc->view()->frame(), CGRectMake(0, 20, 320, 548));
}

TEST(UIViewController, FromSystem7TheDefaultViewFillsTheScreen) {
    struct Case {
        const char* version;
        CGRect frame;
    };
    // With the screen 480 high, versions before 7.0 expect 480 - 20 = 460 with y 20, and 7.0 and
    // later expect the full 0 to 480.
    for (const Case& c :
         {Case{"5.1", CGRectMake(0, 20, 320, 460)}, Case{"6.1", CGRectMake(0, 20, 320, 460)},
          Case{"7.0", CGRectMake(0, 0, 320, 480)}, Case{"8.1", CGRectMake(0, 0, 320, 480)}}) {
        // Names the version in any failure, because all four cases run inside one test.
        SCOPED_TRACE(c.version);
        platform::DeviceSettings settings;
        settings.systemVersion = c.version;
        settings.screenHeight = 480;
        // The device object lives only for this pass of the loop, and the controller is made and
        // measured while it exists.
        testsupport::TestDevice device({.settings = settings});
        EXPECT_EQ(UIViewController::init()->view()->frame(), c.frame);
    }
}

namespace {

class Unloading : public UIViewController {
public:
    int unloads = 0;
    void viewDidUnload() override { ++unloads; }
};

} // namespace

TEST(UIViewController, MemoryPressureUnloadsAViewOutsideAWindow) {
    auto off = std::make_shared<Unloading>();
    auto view = off->view();
    auto parent = UIView::initWithFrame(CGRectMake(0, 0, 10, 10));
    // Giving the view a superview that is not a window shows that having a parent alone does not
    // protect the view from unloading.
    parent->addSubview(view);
    off->didReceiveMemoryWarning();
    EXPECT_FALSE(off->isViewLoaded());
    EXPECT_EQ(off->unloads, 1);
    // Unloading detaches the view from its parent as well as dropping it.
    EXPECT_FALSE(view->superview());
    EXPECT_NE(off->view(), view); // built again on next use

    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 480));
    auto shown = std::make_shared<Unloading>();
    // Only this controller's view is in a window, so the same warning must leave it loaded and
    // skip viewDidUnload.
    window->addSubview(shown->view());
    shown->didReceiveMemoryWarning();
    EXPECT_TRUE(shown->isViewLoaded());
    EXPECT_EQ(shown->unloads, 0);
}

TEST(UIViewController, CustomLoadViewKeepsItsView) {
    auto vc = std::make_shared<Counting>();
    vc->customView = true;
    EXPECT_EQ(vc->view()->frame(), CGRectMake(0, 0, 100, 100));
    // Reading tag 7 back proves that the view set inside loadView, and not a default one, is what
    // view() returns.
    EXPECT_EQ(vc->view()->tag(), 7);
    EXPECT_EQ(vc->loads, 1);
}

TEST(UIViewController, ViewPassesEventsOnToItsController) {
    auto vc = UIViewController::init();
    auto parent = UIView::initWithFrame(CGRectMake(0, 0, 320, 568));
    // The view's next responder is its controller. The controller's next responder is the view's
    // superview, and it is null until the view has one.
    EXPECT_EQ(vc->view()->nextResponder(), vc.get());
    EXPECT_EQ(vc->nextResponder(), nullptr);
    parent->addSubview(vc->view());
    EXPECT_EQ(vc->nextResponder(), parent.get());
}

TEST(UIViewController, TitleIsAlsoTheNavigationItemsTitle) {
    auto vc = UIViewController::init();
    vc->setTitle("Setting");
    EXPECT_EQ(vc->navigationItem()->title(), "Setting");
    vc->navigationItem()->setTitle("Other");
    // Setting the navigation item's title does not flow back, so the controller keeps its own
    // title.
    EXPECT_EQ(vc->title(), "Setting");
}

TEST(UIViewController, TabBarItemIsMadeOnDemandAndReplaceable) {
    auto vc = UIViewController::init();
    vc->setTitle("My Tones");
    // No tab bar item is set here, so the first call makes one that takes the controller's current
    // title.
    EXPECT_EQ(vc->tabBarItem()->title(), "My Tones");
    auto item = UITabBarItem::initWithTitle("My", nullptr, 0);
    vc->setTabBarItem(item);
    EXPECT_EQ(vc->tabBarItem(), item);
    vc->setTitle("Tones");
    // After the item is replaced, later titles go to the replacement item, not to a fresh one.
    EXPECT_EQ(item->title(), "Tones");
}

TEST(UIViewController, ContainersAreFoundThroughTheParents) {
    auto leaf = UIViewController::init();
    auto nav = UINavigationController::initWithRootViewController(leaf);
    auto tabs = UITabBarController::init();
    tabs->setViewControllers({nav});
    // The leaf finds the navigation controller as its parent and the tab bar controller one level
    // further up.
    EXPECT_EQ(leaf->navigationController(), nav);
    EXPECT_EQ(leaf->tabBarController(), tabs);
    EXPECT_EQ(nav->tabBarController(), tabs);
    // A navigation controller does not count as its own navigation controller.
    EXPECT_EQ(nav->navigationController(), nullptr);
    auto loose = UIViewController::init();
    EXPECT_EQ(loose->navigationController(), nullptr);
    EXPECT_EQ(loose->tabBarController(), nullptr);
}

TEST(UIViewController, LayoutFlagsAreKept) {
    auto vc = UIViewController::init();
    // Defaults: all edges are extended and scroll view insets are adjusted automatically.
    EXPECT_EQ(vc->edgesForExtendedLayout(), UIRectEdgeAll);
    EXPECT_TRUE(vc->automaticallyAdjustsScrollViewInsets());
    vc->setEdgesForExtendedLayout(UIRectEdgeNone);
    vc->setExtendedLayoutIncludesOpaqueBars(false);
    vc->setModalPresentationCapturesStatusBarAppearance(false);
    vc->setHidesBottomBarWhenPushed(true);
    // UIRectEdgeNone reads back as 0.
    EXPECT_EQ(vc->edgesForExtendedLayout(), 0);
    EXPECT_FALSE(vc->extendedLayoutIncludesOpaqueBars());
    EXPECT_FALSE(vc->modalPresentationCapturesStatusBarAppearance());
    EXPECT_TRUE(vc->hidesBottomBarWhenPushed());
}

TEST(UIViewController, AppearanceTransitionsRunOncePerChange) {
    // Logs each appearance callback so the test can check their order and how many times each one
    // ran.
    struct Events : UIViewController {
        std::vector<std::string> log;
        void viewWillAppear(bool) override { log.push_back("will"); }
        void viewDidAppear(bool) override { log.push_back("did"); }
        void viewWillDisappear(bool) override { log.push_back("willGo"); }
        void viewDidDisappear(bool) override { log.push_back("gone"); }
    };
    auto vc = std::make_shared<Events>();
    vc->beginAppearanceTransition(true, false);
    // Beginning the same transition twice, and ending it twice, must still log a single will and
    // did pair.
    vc->beginAppearanceTransition(true, false);
    vc->endAppearanceTransition();
    vc->endAppearanceTransition();
    EXPECT_TRUE(vc->isAppearing());
    vc->beginAppearanceTransition(false, false);
    vc->endAppearanceTransition();
    // Exactly four entries: one pair for appearing and one pair for disappearing.
    EXPECT_EQ(vc->log, (std::vector<std::string>{"will", "did", "willGo", "gone"}));
    EXPECT_FALSE(vc->isAppearing());
}

} // namespace

namespace {

struct Payload {
    int value = 0;
};
// Two keys of the same value type; the test expects each key to hold its own value on each
// controller.
const UIAssociationKey<Payload> kOwned{};
const UIAssociationKey<Payload> kLink{};
// This key's value type is a controller, so it can hold a weak link to another controller.
const UIAssociationKey<UIViewController> kController{};

TEST(UIViewControllerAssociations, EmptyUntilSetAndEachKeyHoldsItsOwn) {
    auto vc = UIViewController::init();
    EXPECT_EQ(vc->associatedObject(kOwned), nullptr);
    auto a = std::make_shared<Payload>(Payload{1});
    auto b = std::make_shared<Payload>(Payload{2});
    vc->setAssociatedObject(kOwned, a, UIAssociation::Retain);
    vc->setAssociatedObject(kLink, b, UIAssociation::Retain);
    EXPECT_EQ(vc->associatedObject(kOwned), a);
    EXPECT_EQ(vc->associatedObject(kLink), b);
    // A fresh controller sees nothing under a key that another controller has set.
    EXPECT_EQ(UIViewController::init()->associatedObject(kOwned), nullptr);

    vc->setAssociatedObject(kOwned, b, UIAssociation::Retain); // replaces
    EXPECT_EQ(vc->associatedObject(kOwned), b);
    // Setting an empty pointer clears only this key; the value under kLink stays.
    vc->setAssociatedObject(kOwned, std::shared_ptr<Payload>(), UIAssociation::Retain);
    EXPECT_EQ(vc->associatedObject(kOwned), nullptr);
    EXPECT_EQ(vc->associatedObject(kLink), b);
}

TEST(UIViewControllerAssociations, RetainedValuesLiveWithTheControllerWeakOnesDoNot) {
    auto vc = UIViewController::init();
    std::weak_ptr<Payload> owned;
    {
        auto value = std::make_shared<Payload>(Payload{3});
        owned = value;
        vc->setAssociatedObject(kOwned, value, UIAssociation::Retain);
    }
    // The local pointer is gone after the block, so only the Retain association keeps the payload
    // alive.
    ASSERT_FALSE(owned.expired());
    EXPECT_EQ(vc->associatedObject(kOwned)->value, 3);

    auto other = UIViewController::init();
    // A Weak association does not keep other alive, so resetting the test's pointer destroys it.
    vc->setAssociatedObject(kController, other, UIAssociation::Weak);
    EXPECT_EQ(vc->associatedObject(kController), other);
    other.reset();
    // A weak link to a controller that is gone reads as none instead of dangling.
    EXPECT_EQ(vc->associatedObject(kController), nullptr);

    // Dropping the controller releases what it retained, which expires the payload it held.
    vc.reset();
    EXPECT_TRUE(owned.expired());
}

} // namespace
