/*
 * Tests for the view inspector, which dumps a view tree as Json and names each view's class. A
 * dump lists layer properties only when they are set, and gives each child both its frame and its
 * position on screen through scrolled parents. The class name is the view's own runtime class,
 * including undeclared subclasses and the device's names for views the platform builds itself. A
 * parameterised suite runs one factory per class and checks both className and the dump's "class"
 * entry.
 */
#include "platform/uikit/ViewInspector.h"
#include "platform/uikit/UIActionSheet.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UITabBar.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UITableView.h"
#include "platform/uikit/UITableViewCell+Table.h"
#include "platform/uikit/UITableViewHeaderFooterView.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(UIViewDump, LayerKeysOnlyWhenSomethingIsSet) {
    auto v = UIView::initWithFrame(CGRectMake(0, 0, 10, 10));
    // A plain view has no "layer" key at all, but its "background" key is present and null.
    EXPECT_EQ(ViewInspector::dump(*v).get("layer"), nullptr);
    EXPECT_TRUE(ViewInspector::dump(*v).get("background")->isNull());
    v->layer()->setCornerRadius(2);
    v->layer()->setShadowOffset(CGSizeMake(0, -10));
    auto gradient = CAGradientLayer::layer();
    gradient->setColors({UIColor::whiteColor(), UIColor::blackColor()});
    v->layer()->addSublayer(gradient);
    Json dump = ViewInspector::dump(*v);
    const Json* layer = dump.get("layer");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->get("cornerRadius")->asNumber(), 2);
    EXPECT_EQ(layer->get("shadowOffset")->serialize(), "[0,-10]");
    // Gradient colours come as [red, green, blue, alpha], with channels from 0 to 255 and alpha
    // from 0 to 1.
    EXPECT_EQ(layer->get("gradient")->serialize(), "[[255,255,255,1],[0,0,0,1]]");
    // The shadow opacity was never set, so its key is left out even though other layer keys
    // appear.
    EXPECT_EQ(layer->get("shadowOpacity"), nullptr);
}

TEST(UIViewDump, ChildrenCarryScreenPositionsThroughScrolledParents) {
    auto root = UIView::initWithFrame(CGRectMake(0, 0, 320, 568));
    auto scroller = UIView::initWithFrame(CGRectMake(0, 64, 320, 455));
    // Scrolls the middle view's content down by 100 through its bounds origin.
    scroller->setBounds(CGRectMake(0, 100, 320, 455));
    auto row = UIView::initWithFrame(CGRectMake(0, 132, 320, 44));
    row->setTag(5);
    root->addSubview(scroller);
    scroller->addSubview(row);
    Json dump = ViewInspector::dump(*root);
    const Json& rowDump = dump.get("children")->items()[0].get("children")->items()[0];
    EXPECT_EQ(rowDump.get("frame")->serialize(), "[0,132,320,44]");
    // Screen y is 64 for the scroller, minus the bounds origin of 100, plus the row's 132, which
    // gives 96. The frame stays relative to the parent.
    EXPECT_EQ(rowDump.get("screen")->serialize(), "[0,96,320,44]");
    EXPECT_EQ(rowDump.get("tag")->asNumber(), 5);
    EXPECT_EQ(rowDump.get("class")->asString(), "UIView");
}

// ---- Class names ----

struct NamedView {
    const char* expected;
    std::function<std::shared_ptr<UIView>()> make;
};

// Returns null for a view without subviews, instead of reading an empty list.
std::shared_ptr<UIView> first(const std::shared_ptr<UIView>& parent) {
    return parent->subviews().empty() ? nullptr : parent->subviews().front();
}

const CGRect kFrame = CGRectMake(0, 0, 100, 40);

// Each NamedView makes one view and names the class it is expected to report.
class DumpClassName : public testing::TestWithParam<NamedView> {};

TEST_P(DumpClassName, EveryViewIsNamedAfterItsOwnClass) {
    auto view = GetParam().make();
    ASSERT_TRUE(view) << GetParam().expected;
    EXPECT_EQ(ViewInspector::className(*view), GetParam().expected);
    // className and the dump must agree on the name.
    EXPECT_EQ(ViewInspector::dump(*view).get("class")->asString(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Factories, DumpClassName,
    testing::Values(
        NamedView{"UIView", [] { return UIView::initWithFrame(kFrame); }},
        NamedView{"UILabel", [] { return UILabel::initWithFrame(kFrame); }},
        NamedView{"UIControl", [] { return UIControl::initWithFrame(kFrame); }},
        NamedView{"UIButton", [] { return UIButton::buttonWithType(UIButtonTypeSystem); }},
        NamedView{"UIImageView", [] { return UIImageView::initWithFrame(kFrame); }},
        NamedView{"UISwitch", [] { return UISwitch::initWithFrame(kFrame); }},
        NamedView{"UIActivityIndicatorView",
                  [] { return UIActivityIndicatorView::initWithFrame(kFrame); }},
        NamedView{"UIScrollView", [] { return UIScrollView::initWithFrame(kFrame); }},
        NamedView{"UITableView", [] { return UITableView::initWithFrame(kFrame); }},
        NamedView{"UITableViewCell",
                  [] { return UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "c"); }},
        NamedView{"UITableViewHeaderFooterView",
                  [] {
                      // Built with its constructor, since the header view is made here without a
                      // factory.
                      return std::make_shared<UITableViewHeaderFooterView>(
                          "Title", UITableViewStylePlain,
                          UITableViewHeaderFooterView::Kind::Header);
                  }},
        NamedView{"UINavigationBar", [] { return UINavigationBar::initWithFrame(kFrame); }},
        NamedView{"UITabBar", [] { return UITabBar::initWithFrame(kFrame); }},
        NamedView{"UIWindow", [] { return UIWindow::initWithFrame(kFrame); }},
        NamedView{"UIAlertView",
                  [] { return UIAlertView::initWithTitle("t", "m", {}, std::string("OK")); }},
        NamedView{"UIActionSheet",
                  [] {
                      return UIActionSheet::initWithTitle("t", {}, std::string("Cancel"),
                                                          std::nullopt);
                  }},
        // Views the platform makes for itself carry the device's names for them.
        NamedView{"UINavigationButton",
                  [] {
                      auto bar = UINavigationBar::initWithFrame(CGRectMake(0, 0, 320, 44));
                      // With two items on the bar, the top item shows a back button for the one
                      // below it.
                      bar->setItems({UINavigationItem::initWithTitle("Back"),
                                     UINavigationItem::initWithTitle("Top")});
                      return bar->backButton();
                  }},
        NamedView{"UITabBarButton",
                  [] {
                      auto bar = UITabBar::initWithFrame(CGRectMake(0, 0, 320, 49));
                      bar->setItems({UITabBarItem::initWithTitle("One", nullptr, 0)});
                      // Lays out the bar before reading its first subview, the button made for the
                      // one item.
                      bar->layoutIfNeeded();
                      return first(bar);
                  }},
        NamedView{"UILayoutContainerView",
                  [] {
                      // The navigation controller's own view is a container that the platform
                      // builds.
                      return UINavigationController::initWithRootViewController(
                                 UIViewController::init())
                          ->view();
                  }},
        NamedView{"UITableViewCellDeleteConfirmationButton", [] {
                      auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, "c");
                      // The confirmation is shown with an action that does nothing, only so its
                      // button exists.
                      UITableViewCellTable::showDeleteConfirmation(*cell, "Delete", [] {});
                      return UITableViewCellTable::deleteConfirmationButton(*cell);
                  }}));

// A subclass that says nothing about its name is still dumped under it, not its parent's.
class QuietSubclass : public UILabel {};

TEST(DumpClassNameOfSubclasses, NeedsNoDeclarationInTheSubclass) {
    auto view = std::make_shared<QuietSubclass>();
    EXPECT_EQ(ViewInspector::className(*view), "QuietSubclass");
    // Dumping through a base-class reference still reports the runtime class.
    const UIView& asBase = *view;
    EXPECT_EQ(ViewInspector::dump(asBase).get("class")->asString(), "QuietSubclass");
}

} // namespace
