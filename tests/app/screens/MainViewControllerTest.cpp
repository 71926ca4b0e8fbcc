/*
 * Covers the shared home page: three `ToneListController` children under a simple tab bar, built
 * once per process and keeping its first title. It checks switching between the lists by `moveTo`
 * and the first-page load of all three lists on the application-became-active notification. Each
 * test gets its own catalogue and base URL, while the page object persists across tests. Tests
 * therefore first bring the page to a known selection, and restore selection 0 when they change
 * it.
 */
#include "app/screens/MainViewController.h"

#include "app/catalogue/ToneListController.h"
#include "app/storage/StoreManager.h"
#include "app/tabs/UIViewController+SimpleTabBarItem.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UINavigationItem.h"
#include "service/TestCatalogue.h"
#include "tests/app/support/ScopedBaseURL.h"
#include "tests/app/tabs/TabTestSupport.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

// The home page is one object for the whole process: these tests look at it as it is, in
// whatever state an earlier test in the same process left it.
namespace {

using namespace SimpleTabBarItemCategory;

// Runs the main loop until idle, for at most 15; false on timeout.
bool runUntilIdle() {
    return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 15);
}

// Keeps one entry per child, null for a child that is not a `ToneListController`, so indexes line
// up with the page's children.
std::vector<std::shared_ptr<ToneListController>> lists(const MainViewController& page) {
    std::vector<std::shared_ptr<ToneListController>> out;
    for (const auto& child : page.mChildViewControllers()) {
        out.push_back(std::dynamic_pointer_cast<ToneListController>(child));
    }
    return out;
}

class MainViewControllerTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        StoreManager::load();
    }
    void TearDown() override { EXPECT_TRUE(runUntilIdle()); }

    testsupport::TestDevice dev;
    chimora::service::TestCatalogue catalogue{45};
    ScopedBaseURL base{dev, catalogue.baseURL()};
};

// A second call with another title returns the same object and leaves the first title unchanged.
// The children must be in type order 0, −2, −3, each under its own tab item with the page as its
// tab controller.
TEST_F(MainViewControllerTest, BuiltOnceWithThreeListsUnderTheirItems) {
    auto page = MainViewController::sharedWithTitle("Home");
    const std::string title = page->title();
    EXPECT_FALSE(title.empty());
    auto again = MainViewController::sharedWithTitle("Other");
    EXPECT_EQ(again, page);
    EXPECT_EQ(again->title(), title); // the first title stays

    auto children = lists(*page);
    ASSERT_EQ(children.size(), 3u);
    const int32_t types[] = {0, -2, -3};
    const char* titles[] = {"The New", "The Hot", "Recommanded"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(children[i]) << i;
        EXPECT_EQ(children[i]->mType(), types[i]);
        auto item = getSimpleTabBarItem(*children[i]);
        ASSERT_TRUE(item) << i;
        EXPECT_EQ(item->mTitle(), titles[i]);
        EXPECT_EQ(getSimpleTabController(*children[i]), page);
    }
    EXPECT_EQ(page->mYOffset(), 0);
    EXPECT_EQ(page->mInitSelectedIndex(), 0);
    EXPECT_EQ(page->mStyle()->mBackTextType(), 2);
    EXPECT_TRUE(
        tabtest::sameColor(page->mStyle()->mItemSelectedTitleColor(), tabtest::rgb(88, 162, 48)));
    EXPECT_TRUE(page->mStyle()->mTabHaveSperator());
}

// Loading the view and waiting for idle settles the page before its selection is read. Each
// `moveTo` swaps the content view to the chosen list's table and removes the previous table from
// the hierarchy. The test ends on index 0 for later tests.
TEST_F(MainViewControllerTest, ShowsTheNewestListFirstAndSwitchesBetweenTheLists) {
    auto page = MainViewController::sharedWithTitle("Home");
    auto children = lists(*page);
    page->view();
    ASSERT_TRUE(runUntilIdle());
    if (page->getSelectedIndex() != 0) {
        page->moveTo(0); // left elsewhere by an earlier test of this process
    }
    EXPECT_EQ(page->getCurrentViewController(), children[0]);
    EXPECT_EQ(page->mContentView(), children[0]->tableView());
    EXPECT_TRUE(page->mTabBar()->mBarItems()[0]->mSelected());

    page->moveTo(1);
    EXPECT_EQ(page->mContentView(), children[1]->tableView());
    EXPECT_EQ(children[0]->tableView()->superview(), nullptr);
    EXPECT_TRUE(page->mTabBar()->mBarItems()[1]->mSelected());
    EXPECT_FALSE(page->mTabBar()->mBarItems()[0]->mSelected());
    EXPECT_EQ(page->navigationItem()->backBarButtonItem()->title(), "Return");
    page->moveTo(0);
}

// Posting the notification must make every list load the first page for its type from the current
// catalogue. The non-empty check keeps an empty-versus-empty match from passing.
TEST_F(MainViewControllerTest, AllThreeListsLoadTheirFirstPageWhenTheAppBecomesActive) {
    auto page = MainViewController::sharedWithTitle("Home");
    auto children = lists(*page);
    ASSERT_TRUE(runUntilIdle());
    NSNotificationCenter::defaultCenter().postNotificationName(
        UIApplicationDidBecomeActiveNotification);
    ASSERT_TRUE(runUntilIdle());
    for (const auto& list : children) {
        std::vector<int32_t> expected;
        for (const auto& tone : catalogue.store().page(list->mType(), 0, 20).items) {
            expected.push_back(tone.id);
        }
        std::vector<int32_t> shown;
        for (const auto& info : list->mFMInfos()) {
            shown.push_back(info->mID());
        }
        EXPECT_FALSE(expected.empty()) << list->mType();
        EXPECT_EQ(shown, expected) << "type " << list->mType();
    }
}

} // namespace
