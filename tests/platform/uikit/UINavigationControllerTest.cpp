/*
 * Checks UINavigationController's push and pop operations and the order of view lifecycle
 * callbacks around them. Also covers its delegate, the navigation bar's back, left and right
 * buttons, the frames given to bar and content alone and inside a UITabBarController, and
 * UIBarButtonItem target-action. Screen controllers and NavDelegate write every callback into one
 * shared Log, so a test reads a single ordered sequence. NavTest builds a stack with root A off
 * screen, and showInWindow puts it on screen and clears the log. Touch tests reach bar buttons
 * through tapView and the window's dispatch.
 */
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewInspector.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// A screen that writes its events into a shared log.
class Screen : public UIViewController {
public:
    Screen(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(log) {}
    // Builds a screen whose title is its name; that title is what NavDelegate logs and what the
    // bar uses for back buttons.
    static std::shared_ptr<Screen> make(const std::string& name, const std::shared_ptr<Log>& log) {
        auto s = std::make_shared<Screen>(name, log);
        s->setTitle(name);
        return s;
    }
    // Each lifecycle override records "name.event" and ignores the animated flag.
    void viewDidLoad() override { log_->push_back(name_ + ".didLoad"); }
    void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
    void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

// Logs willShow and didShow with the shown controller's title, so its lines interleave with Screen
// events in the same log.
class NavDelegate : public UINavigationControllerDelegate {
public:
    explicit NavDelegate(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    void willShowViewController(const std::shared_ptr<UINavigationController>&,
                                const std::shared_ptr<UIViewController>& vc, bool) override {
        log_->push_back("willShow " + vc->title());
    }
    void didShowViewController(const std::shared_ptr<UINavigationController>&,
                               const std::shared_ptr<UIViewController>& vc, bool) override {
        log_->push_back("didShow " + vc->title());
    }

private:
    std::shared_ptr<Log> log_;
};

class NavTest : public testing::Test {
protected:
    // The stack is built off screen, and the log stays empty until something asks for a view.
    void SetUp() override {
        log = std::make_shared<Log>();
        root = Screen::make("A", log);
        nav = UINavigationController::initWithRootViewController(root);
    }
    // Puts the stack on screen as the window's root, then forgets the events so far.
    void showInWindow() {
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->makeKeyAndVisible();
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        log->clear();
    }
    // Taps the centre of v in window coordinates, reached by converting to nullptr. The view must
    // already be in the window and laid out.
    void tapView(const std::shared_ptr<UIView>& v) {
        ASSERT_NE(v, nullptr);
        ASSERT_NE(window, nullptr);
        CGRect r = v->convertRectToView(v->bounds(), nullptr);
        CGPoint p = CGPointMake(r.midX(), r.midY());
        window->sendTouch(UITouchPhaseBegan, p);
        window->sendTouch(UITouchPhaseEnded, p);
    }

    std::shared_ptr<Log> log;
    std::shared_ptr<Screen> root;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UIWindow> window;
};

// Setting the window's root controller alone loads A and sends both appearance events, without a
// layoutIfNeeded.
TEST_F(NavTest, RootOnScreenGetsItsAppearanceEvents) {
    window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    window->setRootViewController(nav);
    EXPECT_EQ(*log, (Log{"A.didLoad", "A.willAppear", "A.didAppear"}));
}

// Even when animated, a push completes before it returns. B loads first, then both controllers get
// their will events and then their did events, with the leaving screen first in each pair. B
// becomes top and visible, gets nav as parent, and its view replaces A's under nav's view.
TEST_F(NavTest, PushOrderOfAppearanceEvents) {
    showInWindow();
    auto b = Screen::make("B", log);
    nav->pushViewController(b, true);
    EXPECT_EQ(*log, (Log{"B.didLoad", "A.willDisappear", "B.willAppear", "A.didDisappear",
                         "B.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b);
    EXPECT_EQ(nav->visibleViewController(), b);
    EXPECT_EQ(b->navigationController(), nav);
    EXPECT_EQ(b->parentViewController(), nav);
    EXPECT_EQ(b->view()->superview(), nav->view());
    EXPECT_EQ(root->view()->superview(), nullptr);
}

// Popping returns the popped controller, runs the mirror order with B leaving first, and clears
// B's navigationController.
TEST_F(NavTest, PopOrderOfAppearanceEvents) {
    showInWindow();
    auto b = Screen::make("B", log);
    nav->pushViewController(b, false);
    log->clear();
    EXPECT_EQ(nav->popViewControllerAnimated(true), b);
    EXPECT_EQ(*log, (Log{"B.willDisappear", "A.willAppear", "B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(b->navigationController(), nullptr);
    EXPECT_EQ(nav->topViewController(), root);
}

// The root cannot be popped: pop answers null, popToRoot answers an empty list, no events are
// sent, and the stack keeps its one controller.
TEST_F(NavTest, PopOfTheRootDoesNothing) {
    showInWindow();
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(nav->popToRootViewControllerAnimated(true).empty());
    EXPECT_TRUE(log->empty());
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// popToRoot returns the removed controllers bottom to top, B then C. Only C, the one on screen,
// gets disappear events; B leaves without any.
TEST_F(NavTest, PopToRootAnswersThePoppedScreens) {
    showInWindow();
    auto b = Screen::make("B", log);
    auto c = Screen::make("C", log);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log->clear();
    auto popped = nav->popToRootViewControllerAnimated(true);
    EXPECT_EQ(popped, (std::vector<std::shared_ptr<UIViewController>>{b, c}));
    EXPECT_EQ(*log, (Log{"C.willDisappear", "A.willAppear", "C.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
}

// Off screen, a push sends nothing, not even B's load. Asking for nav's view then loads only the
// top screen, and A stays unloaded.
TEST_F(NavTest, OffScreenStackSendsNoAppearanceEvents) {
    auto b = Screen::make("B", log);
    nav->pushViewController(b, true);
    EXPECT_TRUE(log->empty()) << "nothing is loaded or shown yet";
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    nav->view();
    EXPECT_EQ(*log, (Log{"B.didLoad"})) << "only the top screen's view is needed";
}

// Pushing a controller already in the stack, or null, changes nothing and sends no event.
TEST_F(NavTest, PushingTheSameScreenTwiceIsIgnored) {
    showInWindow();
    nav->pushViewController(root, true);
    nav->pushViewController(nullptr, true);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(log->empty());
}

// willShow comes before all appearance events and didShow after them. nav does not keep the
// delegate alive: after the test drops it, the pop logs only its four appearance events.
TEST_F(NavTest, DelegateHearsAroundTheTransition) {
    auto delegate = std::make_shared<NavDelegate>(log);
    nav->setDelegate(delegate);
    showInWindow();
    nav->pushViewController(Screen::make("B", log), true);
    EXPECT_EQ(log->front(), "willShow B");
    EXPECT_EQ(log->back(), "didShow B");
    delegate.reset();
    log->clear();
    nav->popViewControllerAnimated(true); // a released delegate is simply not told
    EXPECT_EQ(log->size(), 4u);
}

// nav set as its own delegate is stored and returned as such, and a push still completes.
TEST_F(NavTest, AControllerCanBeItsOwnDelegate) {
    nav->setDelegate(nav);
    EXPECT_EQ(nav->delegate(), nav);
    showInWindow();
    nav->pushViewController(Screen::make("B", log), true);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
}

// The back title comes from the previous controller: its back item's title if it has one, else its
// own title, else "Back". hidesBackButton on the pushed controller removes the button, and the bar
// then reports an empty title.
TEST_F(NavTest, BackButtonTitle) {
    struct Case {
        std::string previousTitle;
        std::string backItemTitle; // empty: no back item
        bool hidesBackButton;
        std::string expected;
    };
    const Case cases[] = {
        {"Home", "", false, "Home"},
        {"Home", "Return", false, "Return"},
        {"", "", false, "Back"},
        {"Home", "", true, ""},
    };
    for (const auto& c : cases) {
        auto first = std::make_shared<UIViewController>();
        first->setTitle(c.previousTitle);
        if (!c.backItemTitle.empty()) {
            first->navigationItem()->setBackBarButtonItem(
                UIBarButtonItem::initWithTitle(c.backItemTitle, UIBarButtonItemStyleBordered));
        }
        auto n = UINavigationController::initWithRootViewController(first);
        auto second = std::make_shared<UIViewController>();
        second->navigationItem()->setHidesBackButton(c.hidesBackButton);
        n->pushViewController(second, false);
        // Each case uses its own off-screen stack, so the bar's state is read without a window.
        EXPECT_EQ(n->navigationBar()->backButtonTitle(), c.expected) << c.previousTitle;
        EXPECT_EQ(n->navigationBar()->backButton() != nullptr, !c.expected.empty());
    }
}

// The bar reads the back item's title live, so a change made after the push shows in
// backButtonTitle and in the button's dumped title.
TEST_F(NavTest, BackButtonFollowsALaterTitleChange) {
    auto back = UIBarButtonItem::initWithTitle("", UIBarButtonItemStyleBordered);
    root->navigationItem()->setBackBarButtonItem(back);
    nav->pushViewController(Screen::make("B", log), false);
    back->setTitle("Return");
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "Return");
    EXPECT_EQ(ViewInspector::dump(*nav->navigationBar()->backButton()).get("title")->asString(),
              "Return");
}

// A one-controller stack has no back button, and its top item takes its title from A.
TEST_F(NavTest, RootHasNoBackButton) {
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);
    EXPECT_EQ(nav->navigationBar()->topItem()->title(), "A");
}

// Layout after the push gives the back button a frame before it is tapped. Tapping pops back to A
// and removes the back button.
TEST_F(NavTest, TappingBackPops) {
    showInWindow();
    auto b = Screen::make("B", log);
    nav->pushViewController(b, true);
    window->layoutIfNeeded();
    tapView(nav->navigationBar()->backButton());
    EXPECT_EQ(nav->topViewController(), root);
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);
}

// The bar sits below a 20-point status bar and is 44 high, so content starts at 20 + 44 = 64 and
// is 568 − 64 = 504 high. Hiding the bar gives the content the whole window from y 0, status bar
// area included.
TEST_F(NavTest, BarSitsUnderTheStatusBarAndTheContentBelowIt) {
    showInWindow();
    EXPECT_EQ(nav->navigationBar()->frame(), CGRectMake(0, 20, 320, 44));
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 64, 320, 504));
    nav->setNavigationBarHidden(true);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 0, 320, 568));
}

// Inside a tab bar controller, the 49-point tab bar sits at 568 − 49 = 519 and the content ends
// there: 519 − 64 = 455 high. A pushed screen with hidesBottomBarWhenPushed hides the tab bar
// while on top and gets the full 504; popping shows the bar again and restores 455.
TEST_F(NavTest, InsideATabBarControllerTheContentEndsAboveTheTabBar) {
    auto tabs = UITabBarController::init();
    tabs->setViewControllers({nav});
    window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    window->setRootViewController(tabs);
    window->layoutIfNeeded();
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 64, 320, 455));
    EXPECT_EQ(root->tabBarController(), tabs);
    EXPECT_EQ(tabs->tabBar()->frame(), CGRectMake(0, 519, 320, 49));

    auto web = Screen::make("Web", log);
    web->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(web, true);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    EXPECT_EQ(web->view()->frame(), CGRectMake(0, 64, 320, 504));
    nav->popViewControllerAnimated(true);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(root->view()->frame(), CGRectMake(0, 64, 320, 455));
}

// --- bar button items ---

struct Target {
    // Records every sender the action is called with; plain counts calls of the action that takes
    // no sender.
    std::vector<std::shared_ptr<UIBarButtonItem>> senders;
    int plain = 0;
    void withSender(std::shared_ptr<UIBarButtonItem> sender) { senders.push_back(sender); }
    void withoutSender() { ++plain; }
};

// sendAction passes the item itself as the sender.
TEST(UIBarButtonItem, ActionGoesToTheTargetWithTheItemAsSender) {
    auto target = std::make_shared<Target>();
    auto item = UIBarButtonItem::initWithTitle("Edit", UIBarButtonItemStyleBordered, target,
                                               &Target::withSender);
    EXPECT_EQ(item->style(), UIBarButtonItemStyleBordered);
    item->sendAction();
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], item);
}

// A system item keeps its system item type and can call an action that takes no sender.
TEST(UIBarButtonItem, SystemItemWithAPlainAction) {
    auto target = std::make_shared<Target>();
    auto item = UIBarButtonItem::initWithBarButtonSystemItem(UIBarButtonSystemItemCompose, target,
                                                             &Target::withoutSender);
    EXPECT_EQ(item->systemItem(), UIBarButtonSystemItemCompose);
    item->sendAction();
    EXPECT_EQ(target->plain, 1);
}

// A disabled item sends nothing. The item does not keep its target alive, and sending after the
// target is gone, or from an item built without a target, simply returns.
TEST(UIBarButtonItem, ReleasedTargetOrDisabledItemDoesNothing) {
    auto target = std::make_shared<Target>();
    auto item = UIBarButtonItem::initWithTitle("Go", UIBarButtonItemStylePlain, target,
                                               &Target::withoutSender);
    item->setEnabled(false);
    item->sendAction();
    EXPECT_EQ(target->plain, 0);
    item->setEnabled(true);
    std::weak_ptr<Target> weak = target;
    target.reset();
    EXPECT_TRUE(weak.expired()) << "the item does not keep its target";
    item->sendAction();
    auto noTarget = UIBarButtonItem::initWithTitle("Back", UIBarButtonItemStyleBordered);
    EXPECT_FALSE(noTarget->hasAction());
    noTarget->sendAction();
}

// A right item becomes a button at the right of the bar, past x 200 in window coordinates. Tapping
// it sends the action with the item as sender, and clearing the item removes the button at once.
TEST_F(NavTest, TappingTheRightButtonSendsItsAction) {
    auto target = std::make_shared<Target>();
    auto item = UIBarButtonItem::initWithBarButtonSystemItem(UIBarButtonSystemItemCompose, target,
                                                             &Target::withSender);
    root->navigationItem()->setRightBarButtonItem(item);
    showInWindow();
    auto button = nav->navigationBar()->rightButton();
    ASSERT_NE(button, nullptr);
    EXPECT_GT(button->convertRectToView(button->bounds(), nullptr).minX(), 200);
    tapView(button);
    ASSERT_EQ(target->senders.size(), 1u);
    EXPECT_EQ(target->senders[0], item);
    root->navigationItem()->setRightBarButtonItem(nullptr);
    EXPECT_EQ(nav->navigationBar()->rightButton(), nullptr);
}

// A left item on the pushed controller takes the place of the back button that A's title would
// otherwise supply.
TEST_F(NavTest, LeftItemReplacesTheBackButton) {
    auto b = Screen::make("B", log);
    b->navigationItem()->setLeftBarButtonItem(
        UIBarButtonItem::initWithTitle("Cancel", UIBarButtonItemStylePlain));
    nav->pushViewController(b, false);
    EXPECT_EQ(nav->navigationBar()->backButton(), nullptr);
    EXPECT_NE(nav->navigationBar()->leftButton(), nullptr);
}

} // namespace
