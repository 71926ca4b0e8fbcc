#include "app/tabs/SimpleTabController.h"
#include "app/tabs/UINavigationController+FullScreenPushInSimpleTabController.h"
#include "app/tabs/UIViewController+SimpleTabBarItem.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIWindow.h"
#include "tests/app/tabs/TabTestSupport.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

namespace {

using namespace SimpleTabBarItemCategory;
using tabtest::rgb;
using tabtest::sameColor;
using Log = std::vector<std::string>;

// A child that records the appearance notices it gets.
class Child : public UIViewController {
public:
    Child(std::string name, std::shared_ptr<Log> log) : name_(std::move(name)), log_(log) {}
    static std::shared_ptr<Child> make(const std::string& name, std::shared_ptr<Log> log,
                                       bool withItem = true) {
        auto child = std::make_shared<Child>(name, std::move(log));
        if (withItem) {
            setSimpleTabBarItem(*child, SimpleTabBarItem::itemWithTitle(name));
        }
        return child;
    }
    void viewWillAppear(bool animated) override {
        log_->push_back(name_ + ".willAppear" + (animated ? "(animated)" : ""));
    }
    void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
    void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

class Gate : public SimpleTabControllerDelegate {
public:
    explicit Gate(std::shared_ptr<Log> log) : log_(std::move(log)) {}
    int refuse = -1;
    bool shouldSelectViewController(const std::shared_ptr<SimpleTabController>&,
                                    const std::shared_ptr<UIViewController>&, int index) override {
        log_->push_back("should " + std::to_string(index));
        return index != refuse;
    }
    void didSelectViewController(const std::shared_ptr<SimpleTabController>&,
                                 const std::shared_ptr<UIViewController>&, int index) override {
        log_->push_back("did " + std::to_string(index));
    }

private:
    std::shared_ptr<Log> log_;
};

double barHeight(double fontSize = 16) {
    return sizeWithFont("Mainpage", UIFont::systemFontOfSize(fontSize)).height + 10 + 5;
}

class SimpleTabControllerTest : public testing::Test {
protected:
    // Movements still on their way end once their time has passed, here at once.
    void TearDown() override {
        RunLoop::main().advanceClock(1);
        EXPECT_TRUE(RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 10));
    }

    SimpleTabController::Children children(int n) {
        SimpleTabController::Children out;
        for (int i = 0; i < n; ++i) {
            out.push_back(Child::make("C" + std::to_string(i), log));
        }
        return out;
    }
    // The home page's setting: the container at the root of a navigation stack in a tab bar
    // controller, in a window on the screen.
    void showInTabs(const std::shared_ptr<SimpleTabController>& c) {
        nav = UINavigationController::initWithRootViewController(c);
        tabs = UITabBarController::init();
        tabs->setViewControllers({nav});
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    void tap(const std::shared_ptr<UIView>& v) {
        CGRect r = v->convertRectToView(v->bounds(), nullptr);
        window->sendTouch(UITouchPhaseBegan, CGPointMake(r.midX(), r.midY()));
        window->sendTouch(UITouchPhaseEnded, CGPointMake(r.midX(), r.midY()));
    }

    testsupport::TestDevice dev;
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UITabBarController> tabs;
    std::shared_ptr<UIWindow> window;
};

TEST_F(SimpleTabControllerTest, ConstructionLinksTheChildrenAndPicksTheStyle) {
    auto kids = children(3);
    auto c = SimpleTabController::initWithViewControllers(kids, 3);
    EXPECT_EQ(c->getSelectedIndex(), -1);
    EXPECT_EQ(c->getCurrentViewController(), nullptr);
    EXPECT_EQ(c->mYOffset(), 0);
    EXPECT_EQ(c->mInitSelectedIndex(), 0);
    EXPECT_EQ(c->getNumOfChildViewControllers(), 3);
    EXPECT_FALSE(c->isViewLoaded());
    EXPECT_EQ(c->getTabBarSize(), CGSizeMake(0, 0));
    for (const auto& kid : kids) {
        EXPECT_EQ(getSimpleTabController(*kid), c);
        // Not registered as a child controller: only its view goes into the container.
        EXPECT_EQ(kid->parentViewController(), nullptr);
    }
    EXPECT_EQ(c->getStyleOfCorrespondingController(), c->mStyle());
    EXPECT_TRUE(sameColor(c->mStyle()->mTabBarColor(), rgb(163, 163, 163)));
    EXPECT_EQ(c->getChildViewControllerByIndex(1), kids[1]);
    for (int index : {-1, 3}) {
        EXPECT_EQ(c->getChildViewControllerByIndex(index), nullptr) << index;
    }
}

TEST_F(SimpleTabControllerTest, HomeGeometryUnderBothBars) {
    auto kids = children(3);
    auto c = SimpleTabController::initWithViewControllers(kids, 4, 0, 0);
    showInTabs(c);
    const double h = barHeight();
    const double rootH = 548 - 49 - 44;
    EXPECT_EQ(c->view()->bounds().size, CGSizeMake(320, rootH));
    EXPECT_TRUE(sameColor(c->view()->backgroundColor(), UIColor::clearColor()));
    EXPECT_EQ(c->mTabBar()->frame(), CGRectMake(0, 0, 320, h));
    EXPECT_EQ(c->getTabBarSize(), CGSizeMake(320, h));
    EXPECT_TRUE(sameColor(c->mTabBar()->backgroundColor(), rgb(235, 235, 235)));
    EXPECT_EQ(c->mContainedViewSize(), CGSizeMake(320, rootH - h));
    // The first child shows from the bar's bottom edge to the root view's.
    EXPECT_EQ(c->getSelectedIndex(), 0);
    EXPECT_EQ(c->getCurrentViewController(), kids[0]);
    EXPECT_EQ(c->mContentView(), kids[0]->view());
    EXPECT_EQ(kids[0]->view()->superview(), c->view());
    EXPECT_EQ(kids[0]->view()->frame(), CGRectMake(0, h, 320, rootH - h));
    EXPECT_TRUE(c->mTabBar()->mBarItems()[0]->mSelected());
    EXPECT_EQ(c->mTabBar()->mBarItems()[0], getSimpleTabBarItem(*kids[0]));
    // The bar stays in front once the container has appeared.
    EXPECT_EQ(c->view()->subviews().back(), c->mTabBar());
    EXPECT_EQ(c->edgesForExtendedLayout(), UIRectEdgeNone);
    // On the screen, right under the navigation bar.
    EXPECT_EQ(c->mTabBar()->convertRectToView(c->mTabBar()->bounds(), nullptr),
              CGRectMake(0, 64, 320, h));
}

TEST_F(SimpleTabControllerTest, AnOffsetMovesTheBarAndShortensTheContent) {
    auto kids = children(2);
    auto c = SimpleTabController::initWithViewControllers(kids, 4, 10, 1);
    showInTabs(c);
    const double h = barHeight();
    const double rootH = 548 - 49 - 44;
    EXPECT_EQ(c->mTabBar()->frame(), CGRectMake(0, 10, 320, h));
    EXPECT_EQ(c->getSelectedIndex(), 1);
    EXPECT_EQ(kids[1]->view()->frame(), CGRectMake(0, 10 + h, 320, rootH - 10 - h));
    EXPECT_EQ(c->mContainedViewSize(), CGSizeMake(320, rootH - h)); // the offset not taken off
}

TEST_F(SimpleTabControllerTest, SetYOffsetMovesTheBarAndTheContentTop) {
    auto kids = children(2);
    auto c = SimpleTabController::initWithViewControllers(kids, 4);
    showInTabs(c);
    const CGRect bar = c->mTabBar()->frame();
    const CGRect content = kids[0]->view()->frame();
    c->setYOffset(30);
    EXPECT_EQ(c->mYOffset(), 30);
    EXPECT_EQ(c->mTabBar()->frame(), CGRectOffset(bar, 0, 30));
    EXPECT_EQ(kids[0]->view()->frame(),
              CGRectMake(0, content.origin.y + 30, 320, content.size.height - 30));
    c->setYOffset(30);
    EXPECT_EQ(c->mTabBar()->frame(), CGRectOffset(bar, 0, 30));
    EXPECT_EQ(kids[0]->view()->frame().size.height, content.size.height - 30);

    // Before the view loads only the number changes; the bar is then made there.
    auto later = SimpleTabController::initWithViewControllers(children(1), 4);
    later->setYOffset(12);
    EXPECT_EQ(later->mYOffset(), 12);
    EXPECT_EQ(later->view()->subviews().front()->frame().origin.y, 12);
}

TEST_F(SimpleTabControllerTest, ANestedContainerTakesItsSizeFromItsParent) {
    auto inner = SimpleTabController::initWithViewControllers(children(2), 2);
    setSimpleTabBarItem(*inner, SimpleTabBarItem::itemWithTitle(std::string("Inner")));
    auto outerKids = children(1);
    outerKids.push_back(inner);
    auto outer = SimpleTabController::initWithViewControllers(outerKids, 4, 0, 1);
    showInTabs(outer);
    const double rootH = 548 - 49 - 44;
    EXPECT_EQ(outer->view()->bounds().size, CGSizeMake(320, rootH));
    // Not the screen less the bars: exactly what the parent leaves below its own bar.
    EXPECT_EQ(inner->view()->bounds().size, outer->mContainedViewSize());
    EXPECT_EQ(inner->mTabBar()->frame().size.height, barHeight(14));
    EXPECT_EQ(inner->mContainedViewSize(),
              CGSizeMake(320, outer->mContainedViewSize().height - barHeight(14)));
    EXPECT_EQ(inner->getRootSimpleTabController(), outer);
    EXPECT_EQ(outer->getRootSimpleTabController(), outer);
    EXPECT_EQ(inner->getRootNavigationController(), nav);
}

TEST_F(SimpleTabControllerTest, SwitchesAskAndTellTheDelegateAndSkipWhatCannotChange) {
    auto kids = children(3);
    auto c = SimpleTabController::initWithViewControllers(kids, 4);
    auto gate = std::make_shared<Gate>(log);
    c->setMDelegate(gate);
    showInTabs(c);
    c->navigationItem()->backBarButtonItem()->setTitle("marker");
    log->clear();

    for (int index : {-1, 3, 0}) {
        c->moveTo(index);
    }
    EXPECT_TRUE(log->empty()) << testing::PrintToString(*log);
    EXPECT_EQ(c->navigationItem()->backBarButtonItem()->title(), "marker"); // not adjusted

    gate->refuse = 2;
    c->moveTo(2);
    EXPECT_EQ(*log, (Log{"should 2"}));
    EXPECT_EQ(c->getSelectedIndex(), 0);
    EXPECT_EQ(c->mTabBar()->mSelectedIndex(), 0); // the bar keeps its selection
    EXPECT_EQ(c->mContentView(), kids[0]->view());
    EXPECT_EQ(kids[2]->view()->superview(), nullptr);

    log->clear();
    c->gotoTabByIndex(1);
    EXPECT_EQ(*log, (Log{"should 1", "did 1"}));
    EXPECT_EQ(c->getSelectedIndex(), 1);
    EXPECT_EQ(c->mTabBar()->mSelectedIndex(), 1);
    EXPECT_EQ(c->mContentView(), kids[1]->view());
    EXPECT_EQ(kids[0]->view()->superview(), nullptr);
    EXPECT_EQ(c->navigationItem()->backBarButtonItem()->title(), "Return");
}

TEST_F(SimpleTabControllerTest, OnlyTheInitialChildHearsItAppear) {
    auto kids = children(3);
    auto c = SimpleTabController::initWithViewControllers(kids, 4);
    showInTabs(c);
    EXPECT_EQ(*log, (Log{"C0.willAppear(animated)", "C0.didAppear"}));

    log->clear();
    tap(c->mTabBar()->mBarItems()[2]);
    EXPECT_EQ(c->getSelectedIndex(), 2);
    EXPECT_EQ(c->mContentView(), kids[2]->view());
    EXPECT_TRUE(log->empty()) << testing::PrintToString(*log);

    // The container's own appearance is not passed on either.
    tabs->setViewControllers({nav, UIViewController::init()});
    tabs->setSelectedIndex(1);
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(log->empty()) << testing::PrintToString(*log);
}

TEST_F(SimpleTabControllerTest, AnInitialIndexOutOfRangeShowsNothingUntilAValidSwitch) {
    auto kids = children(2);
    auto c = SimpleTabController::initWithViewControllers(kids, 4, 0, 5);
    showInTabs(c);
    EXPECT_EQ(c->getSelectedIndex(), -1);
    EXPECT_EQ(c->mContentView(), nullptr);
    EXPECT_EQ(c->view()->subviews().size(), 1u); // the bar alone
    c->moveTo(1);
    EXPECT_EQ(c->getCurrentViewController(), kids[1]);
}

TEST_F(SimpleTabControllerTest, ASwitchBeforeTheViewLoadsShowsTheInitialChildFirst) {
    auto kids = children(2);
    auto c = SimpleTabController::initWithViewControllers(kids, 4);
    c->moveTo(1);
    EXPECT_TRUE(c->isViewLoaded());
    EXPECT_EQ(c->getSelectedIndex(), 1);
    EXPECT_EQ(c->mContentView(), kids[1]->view());
    EXPECT_EQ(kids[0]->view()->superview(), nullptr);
    EXPECT_EQ(*log, (Log{"C0.willAppear(animated)", "C0.didAppear"}));
}

TEST_F(SimpleTabControllerTest, AChildWithoutAnItemGetsOneOfItsTitle) {
    auto kids = children(1);
    auto bare = Child::make("unused", log, false);
    bare->setTitle("Bare");
    kids.push_back(bare);
    auto c = SimpleTabController::initWithViewControllers(kids, 4);
    showInTabs(c);
    ASSERT_EQ(c->mTabBar()->mBarItems().size(), 2u);
    auto item = getSimpleTabBarItem(*bare);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->mTitle(), "Bare");
    tap(item);
    EXPECT_EQ(c->getCurrentViewController(), bare);
}

struct BackTextCase {
    int type;
    const char* itemTitle; // null: the selected item has no title
    const char* containerTitle;
    const char* expected;
};

TEST_F(SimpleTabControllerTest, BackTextByType) {
    const BackTextCase cases[] = {
        {2, "The Hot", "Home", "Return"}, {1, "The Hot", "Home", "The Hot"},
        {1, nullptr, "Home", "Home"},     {1, nullptr, "", "Return"},
        {0, "The Hot", "Home", "Home"},   {0, "The Hot", "", "Return"},
        {7, "The Hot", "Home", "Home"},
    };
    for (const auto& bc : cases) {
        auto kid = std::make_shared<Child>("K", log);
        setSimpleTabBarItem(
            *kid, SimpleTabBarItem::itemWithTitle(
                      bc.itemTitle ? std::optional<std::string>(bc.itemTitle) : std::nullopt));
        auto c = SimpleTabController::initWithViewControllers({kid}, 4);
        c->setTitle(bc.containerTitle);
        c->mStyle()->setMBackTextType(bc.type);
        c->view(); // the first switch adjusts the text
        auto back = c->navigationItem()->backBarButtonItem();
        ASSERT_TRUE(back) << bc.type;
        EXPECT_EQ(back->title(), bc.expected)
            << bc.type << " " << (bc.itemTitle ? bc.itemTitle : "-") << " " << bc.containerTitle;
        EXPECT_EQ(back->style(), UIBarButtonItemStyleBordered);
        EXPECT_FALSE(back->hasAction());
    }
}

TEST_F(SimpleTabControllerTest, OnlyTheOutermostContainerSetsTheBackText) {
    auto deepest = SimpleTabController::initWithViewControllers(children(1), 4);
    setSimpleTabBarItem(*deepest, SimpleTabBarItem::itemWithTitle(std::string("D")));
    auto middle = SimpleTabController::initWithViewControllers({deepest}, 4);
    setSimpleTabBarItem(*middle, SimpleTabBarItem::itemWithTitle(std::string("M")));
    auto outer = SimpleTabController::initWithViewControllers({middle}, 4);
    showInTabs(outer);
    EXPECT_EQ(deepest->getRootSimpleTabController(), outer);
    EXPECT_TRUE(deepest->isViewLoaded());
    EXPECT_FALSE(deepest->navigationItem()->backBarButtonItem());
    EXPECT_FALSE(middle->navigationItem()->backBarButtonItem());
    deepest->adjustBackTextIfNeeded();
    EXPECT_FALSE(deepest->navigationItem()->backBarButtonItem());
    ASSERT_TRUE(outer->navigationItem()->backBarButtonItem());
    EXPECT_EQ(outer->navigationItem()->backBarButtonItem()->title(), "Return");
}

TEST_F(SimpleTabControllerTest, PushesFromAChildGoFullScreenAndAlwaysAnimated) {
    auto kids = children(2);
    auto c = SimpleTabController::initWithViewControllers(kids, 4);
    showInTabs(c);
    auto other = std::make_shared<UINavigationControllerDelegate>();
    nav->setDelegate(other);
    log->clear();

    auto pushed = Child::make("P", log);
    BTTpushViewController(*kids[1], pushed, false);
    EXPECT_EQ(nav->topViewController(), pushed);
    EXPECT_EQ(log->front(), "P.willAppear(animated)");
    EXPECT_EQ(nav->delegate(), nav); // prepared for the push: its own delegate
    // The pushed screen covers the container's bar and reads "Return" on its back button.
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "Return");
    EXPECT_EQ(pushed->view()->superview(), nav->view());

    // Outside a container: a plain push with the flag given.
    log->clear();
    auto plain = Child::make("Q", log);
    BTTpushViewController(*pushed, plain, false);
    EXPECT_EQ(nav->topViewController(), plain);
    EXPECT_EQ(*log, (Log{"P.willDisappear", "Q.willAppear", "Q.didAppear"}));
}

TEST_F(SimpleTabControllerTest, WithoutANavigationControllerPushesAndTintsDoNothing) {
    auto kids = children(1);
    auto c = SimpleTabController::initWithViewControllers(kids, 4);
    c->view();
    EXPECT_EQ(c->getRootNavigationController(), nullptr);
    c->STCPushViewController(UIViewController::init(), true);
    setNavigationBarColor(*kids[0], UIColor::redColor());
    auto loose = UIViewController::init();
    BTTpushViewController(*loose, UIViewController::init(), true);
    EXPECT_EQ(loose->navigationController(), nullptr);
}

TEST_F(SimpleTabControllerTest, TheNavigationBarColourGoesToTheOutermostStack) {
    auto kids = children(1);
    auto c = SimpleTabController::initWithViewControllers(kids, 4);
    showInTabs(c);
    setNavigationBarColor(*kids[0], rgb(1, 2, 3));
    EXPECT_TRUE(sameColor(nav->navigationBar()->tintColor(), rgb(1, 2, 3)));
    c->setNavigationBarColor(rgb(4, 5, 6));
    EXPECT_TRUE(sameColor(nav->navigationBar()->tintColor(), rgb(4, 5, 6)));
    setNavigationBarColor(*c, rgb(7, 8, 9)); // the container's own operation
    EXPECT_TRUE(sameColor(nav->navigationBar()->tintColor(), rgb(7, 8, 9)));

    auto loose = UIViewController::init();
    auto looseNav = UINavigationController::initWithRootViewController(loose);
    setNavigationBarColor(*loose, rgb(10, 11, 12));
    EXPECT_TRUE(sameColor(looseNav->navigationBar()->tintColor(), rgb(10, 11, 12)));
}

TEST_F(SimpleTabControllerTest, PushedScreenSizeLeavesRoomForAVisibleNavigationBar) {
    auto n = UINavigationController::initWithRootViewController(UIViewController::init());
    EXPECT_EQ(FullScreenPushInSimpleTabController::getPushedViewControllerSize(*n),
              CGSizeMake(320, 548 - 44));
    n->setNavigationBarHidden(true);
    EXPECT_EQ(FullScreenPushInSimpleTabController::getPushedViewControllerSize(*n),
              CGSizeMake(320, 548));
    FullScreenPushInSimpleTabController::prepareFullScreenPush(*n);
    EXPECT_EQ(n->delegate(), n);
}

TEST_F(SimpleTabControllerTest, AGoneContainerLeavesItsChildrenUnlinked) {
    auto kid = Child::make("K", log);
    {
        auto c = SimpleTabController::initWithViewControllers({kid}, 4);
        EXPECT_EQ(getSimpleTabController(*kid), c);
    }
    EXPECT_EQ(getSimpleTabController(*kid), nullptr);
}

} // namespace
