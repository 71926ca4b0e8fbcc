/*
 * Tests the Categories page: its view frame with and without a navigation bar, layout flags by
 * system version, the grid of five icon tiles, and navigation from each tile to a
 * `ToneListController` of its type. The fixture builds a real hierarchy: a tab bar controller
 * whose second, selected tab is the navigation stack rooted at the page, shown in a key window.
 * The base URL points at a `TestCatalogue` for the fixture's lifetime. Touches go through
 * `window->sendTouch` at view centres converted to window coordinates. Lists loaded after a push
 * are compared with the catalogue's own page for the same type.
 */
#include "app/screens/CategoryViewController.h"

#include "app/catalogue/ToneListController.h"
#include "app/screens/CategoryIconView.h"
#include "app/storage/StoreManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIWindow.h"
#include "service/TestCatalogue.h"
#include "tests/app/support/ScopedBaseURL.h"
#include "tests/app/tabs/TabTestSupport.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

namespace {

// Runs the main loop until idle, for at most 15; it returns false on timeout, which callers assert
// on.
bool runUntilIdle() {
    return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 15);
}

// Collects only direct subviews that are `CategoryIconView`, in subview order; other subviews are
// skipped.
std::vector<std::shared_ptr<CategoryIconView>> tiles(const std::shared_ptr<UIView>& page) {
    std::vector<std::shared_ptr<CategoryIconView>> out;
    for (const auto& v : page->subviews()) {
        if (auto tile = std::dynamic_pointer_cast<CategoryIconView>(v)) {
            out.push_back(tile);
        }
    }
    return out;
}

// The ids of the list's loaded entries, in display order.
std::vector<int32_t> ids(const ToneListController& list) {
    std::vector<int32_t> out;
    for (const auto& info : list.mFMInfos()) {
        out.push_back(info->mID());
    }
    return out;
}

// Default device options with only the screen height changed.
testsupport::TestDevice::Options screen(double height) {
    testsupport::TestDevice::Options options;
    options.settings.screenHeight = height;
    return options;
}

TEST(CategoryPageFrameTest, TheApplicationFrameLessTheNavigationBar) {
    testsupport::TestDevice dev(screen(480)); // application frame 320 × 460
    auto page = CategoryViewController::initWithTitle("Categories");
    EXPECT_EQ(page->title(), "Categories");
    auto nav = UINavigationController::initWithRootViewController(page);
    // The navigation bar takes 44 of the 460-point application frame (460 − 44 = 416), starting
    // below the 20-point status bar. A page outside a navigation controller keeps the full frame.
    EXPECT_EQ(page->view()->frame(), CGRectMake(0, 20, 320, 416));
    EXPECT_TRUE(tabtest::sameColor(page->view()->backgroundColor(), UIColor::whiteColor()));

    auto alone = CategoryViewController::initWithTitle("Categories");
    EXPECT_EQ(alone->view()->frame(), CGRectMake(0, 20, 320, 460));
}

// The flags are set to true before `view()` forces the view to load. On 7.0 and 8.1, loading must
// turn both off and clear the extended edges. On 6.1, they stay as set, with all edges extended.
TEST(CategoryPageFrameTest, LayoutFlagsOnSystemSevenAndLater) {
    for (const char* version : {"6.1", "7.0", "8.1"}) {
        testsupport::TestDevice::Options options;
        options.settings.systemVersion = version;
        testsupport::TestDevice dev(options);
        auto page = CategoryViewController::initWithTitle("Categories");
        page->setModalPresentationCapturesStatusBarAppearance(true);
        page->setExtendedLayoutIncludesOpaqueBars(true);
        page->view();
        const bool seven = std::string(version) != "6.1";
        EXPECT_EQ(page->edgesForExtendedLayout(), seven ? UIRectEdgeNone : UIRectEdgeAll)
            << version;
        EXPECT_EQ(page->extendedLayoutIncludesOpaqueBars(), !seven) << version;
        EXPECT_EQ(page->modalPresentationCapturesStatusBarAppearance(), !seven) << version;
    }
}

// The Categories stack in a tab bar controller on the screen, against a catalogue.
class CategoryViewControllerTest : public testing::Test {
protected:
    // Selecting index 1 makes the navigation stack the visible tab. `layoutIfNeeded` settles tile
    // and button frames before any test computes touch points from them.
    void SetUp() override {
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        StoreManager::load();
        page = CategoryViewController::initWithTitle("Categories");
        nav = UINavigationController::initWithRootViewController(page);
        tabs = UITabBarController::init();
        tabs->setViewControllers({UIViewController::init(), nav});
        tabs->setSelectedIndex(1);
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->setRootViewController(tabs);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
    }
    // Fails the test if loads it started are still running after 15.
    void TearDown() override { EXPECT_TRUE(runUntilIdle()); }

    // Converting to a null view gives window coordinates, which `sendTouch` expects.
    CGPoint centreOf(const std::shared_ptr<UIView>& v) {
        CGRect r = v->convertRectToView(v->bounds(), nullptr);
        return CGPointMake(r.midX(), r.midY());
    }
    std::shared_ptr<ToneListController> shownList() {
        return std::dynamic_pointer_cast<ToneListController>(nav->topViewController());
    }
    // A fatal failure here returns from `goBack` only; the calling test continues and its next
    // check fails instead.
    void goBack() {
        auto back = nav->navigationBar()->backButton();
        ASSERT_TRUE(back);
        window->sendTouch(UITouchPhaseBegan, centreOf(back));
        window->sendTouch(UITouchPhaseEnded, centreOf(back));
    }
    // The ids the catalogue store gives for a type with the same request arguments; the expected
    // content of a freshly loaded list.
    std::vector<int32_t> servicePage(int32_t type) {
        std::vector<int32_t> out;
        for (const auto& tone : catalogue.store().page(type, 0, 20).items) {
            out.push_back(tone.id);
        }
        return out;
    }

    testsupport::TestDevice dev;
    chimora::service::TestCatalogue catalogue{60};
    // Declared after `dev` and `catalogue`, so it is constructed after them and restores the base
    // URL before they are destroyed.
    ScopedBaseURL base{dev, catalogue.baseURL()};
    std::shared_ptr<CategoryViewController> page;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<UITabBarController> tabs;
    std::shared_ptr<UIWindow> window;
};

TEST_F(CategoryViewControllerTest, FiveTilesInTheirGrid) {
    struct Expected {
        CGRect frame;
        const char* image;
        const char* title;
    };
    // Three columns 108 apart (20, 128, 236) and two rows 114 apart (20, 134). Each tile is 94
    // high: a 64-point image button over a 30-point label.
    const Expected expected[] = {
        {CGRectMake(20, 20, 64, 94), "boy64", "Boys'"},
        {CGRectMake(128, 20, 64, 94), "girl64", "Girls'"},
        {CGRectMake(236, 20, 64, 94), "funny64", "Funny"},
        {CGRectMake(20, 134, 64, 94), "classic64", "Classic"},
        {CGRectMake(128, 134, 64, 94), "apple64", "iPhone"},
    };
    auto shown = tiles(page->view());
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].title);
        const auto& tile = shown[i];
        EXPECT_EQ(tile->frame(), expected[i].frame);
        EXPECT_FALSE(tile->backgroundColor());
        EXPECT_EQ(tile->button()->frame(), CGRectMake(0, 0, 64, 64));
        EXPECT_EQ(tile->button()->buttonType(), UIButtonTypeCustom);
        auto image = tile->button()->imageForState(UIControlStateNormal);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->name(), expected[i].image);
        EXPECT_EQ(image->scale(), 2); // the crisp artwork of the scale-2 screen
        const auto& label = tile->titleLabel();
        EXPECT_EQ(label->frame(), CGRectMake(0, 64, 64, 30));
        EXPECT_EQ(label->text(), expected[i].title);
        EXPECT_EQ(label->font(), UIFont::systemFontOfSize(13));
        EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
        EXPECT_TRUE(tabtest::sameColor(label->textColor(), UIColor::grayColor()));
        EXPECT_TRUE(tabtest::sameColor(label->backgroundColor(), UIColor::clearColor()));
    }
}

// Each push is checked right after touch-down, before the touch ends. Returning to the page
// between taps keeps the next tile reachable.
TEST_F(CategoryViewControllerTest, EachTileOpensItsTypeAtTouchDown) {
    // Grid order is not type order: the funny tile opens 4, the classic one 3.
    const int32_t types[] = {1, 2, 4, 3, 5};
    auto shown = tiles(page->view());
    ASSERT_EQ(shown.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        window->sendTouch(UITouchPhaseBegan, centreOf(shown[i]->button()));
        auto list = shownList();
        ASSERT_TRUE(list) << "nothing pushed at touch-down of tile " << i;
        EXPECT_EQ(list->mType(), types[i]);
        EXPECT_TRUE(list->hidesBottomBarWhenPushed());
        window->sendTouch(UITouchPhaseEnded, centreOf(shown[i]->button()));
        ASSERT_TRUE(runUntilIdle());
        goBack();
        EXPECT_EQ(nav->topViewController(), page);
    }
}

// Touch-down on the funny tile pushes type 4 and hides the tab bar. The list then reaches the
// screen's bottom: 568 − 64 = 504. After going back, the page's 455 height leaves 49 for the
// restored tab bar (568 − 64 − 455).
TEST_F(CategoryViewControllerTest, TheFunnyTileHidesTheTabBarUntilBack) {
    auto funny = tiles(page->view()).at(2);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    window->sendTouch(UITouchPhaseBegan, centreOf(funny->button()));
    auto list = shownList();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->mType(), 4);
    EXPECT_TRUE(tabs->tabBar()->isHidden());
    // Lifting the finger far from the tile takes nothing back.
    window->sendTouch(UITouchPhaseMoved, CGPointMake(300, 540));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(300, 540));
    EXPECT_EQ(shownList(), list);
    EXPECT_EQ(list->view()->frame(), CGRectMake(0, 64, 320, 504)); // down to the screen's edge
    EXPECT_EQ(list->title(), "Funny");
    EXPECT_EQ(nav->navigationBar()->backButtonTitle(), "Categories");
    ASSERT_TRUE(runUntilIdle());

    goBack();
    EXPECT_EQ(nav->topViewController(), page);
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    EXPECT_EQ(page->view()->frame(), CGRectMake(0, 64, 320, 455));
}

// Each tap must push a new controller, not reuse the last one, and each loads the same service
// page for type 2.
TEST_F(CategoryViewControllerTest, TwoTapsOnATilePushTwoListsEachLoadingItsOwnPage) {
    auto girls = tiles(page->view()).at(1);
    std::vector<std::shared_ptr<ToneListController>> opened;
    for (int tap = 0; tap < 2; ++tap) {
        window->sendTouch(UITouchPhaseBegan, centreOf(girls->button()));
        window->sendTouch(UITouchPhaseEnded, centreOf(girls->button()));
        ASSERT_TRUE(runUntilIdle());
        auto list = shownList();
        ASSERT_TRUE(list);
        EXPECT_EQ(ids(*list), servicePage(2)) << "tap " << tap;
        opened.push_back(list);
        goBack();
    }
    EXPECT_NE(opened[0], opened[1]);
    // Guards against the id comparisons above passing only because both sides were empty.
    EXPECT_FALSE(servicePage(2).empty());
}

} // namespace
