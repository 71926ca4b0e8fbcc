/*
 * Tests SimpleTabBar, a row of SimpleTabBarItems laid out from a style that the bar asks its
 * delegate for. The fixture builds a bar of titled items 36 high from a numbered style, then
 * checks item frames, separator views, the underscore and the colours items take on selection.
 * moveTo changes the selection and moves the underscore, either sliding it over
 * SimpleTabBar::kSwitchSeconds or jumping, depending on the style. TearDown moves the clock on and
 * drains the loop, so one test's animations end before the next test starts.
 */
#include "app/tabs/SimpleTabBar.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/ViewInspector.h"
#include "tests/app/tabs/TabTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tabtest::rgb;
using tabtest::sameColor;

// Hands the bar a fixed style and counts how often it is asked. Tests can change `style` after the
// bar is built, because the bar asks again.
class StyleSource : public SimpleTabBarDelegate {
public:
    explicit StyleSource(std::shared_ptr<SimpleTabControllerStyle> s) : style(std::move(s)) {}
    std::shared_ptr<SimpleTabControllerStyle> getStyleOfCorrespondingController() override {
        ++asked;
        return style;
    }
    std::shared_ptr<SimpleTabControllerStyle> style;
    int asked = 0;
};

constexpr double kH = 36;

class SimpleTabBarTest : public testing::Test {
protected:
    // Movements still on their way end once their time has passed, here at once.
    void TearDown() override {
        // Advancing the clock by 1 ends any switch animation still running.
        RunLoop::main().advanceClock(1);
        EXPECT_TRUE(RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 10));
    }

    // Replaces `source` and `items`, so each call builds a fresh bar. The layout pass places items
    // and separators before any check.
    std::shared_ptr<SimpleTabBar> makeBar(int styleType, int count = 3, double width = 320) {
        source = std::make_shared<StyleSource>(
            SimpleTabControllerStyle::getSimpleTabControllerStyleByType(styleType));
        return makeBarWith(count, width);
    }
    std::shared_ptr<SimpleTabBar> makeBarWith(int count, double width = 320) {
        items.clear();
        for (int i = 0; i < count; ++i) {
            items.push_back(SimpleTabBarItem::itemWithTitle("T" + std::to_string(i)));
        }
        auto bar = SimpleTabBar::initWithFrame(CGRectMake(0, 0, width, kH), items, source);
        bar->layoutIfNeeded();
        return bar;
    }
    // The separators: the plain views among the bar's subviews.
    static std::vector<std::shared_ptr<UIView>> separators(const SimpleTabBar& bar) {
        std::vector<std::shared_ptr<UIView>> out;
        for (const auto& v : bar.subviews()) {
            // The name match is exact, so items and other UIView subclasses are left out, leaving
            // only plain UIView instances.
            if (ViewInspector::className(*v) == "UIView") {
                out.push_back(v);
            }
        }
        return out;
    }
    static void expectRect(CGRect actual, CGRect expected, const std::string& what) {
        // The widths are fractions like (320 - 2.4) / 3, so rects are compared with a tolerance
        // rather than exactly.
        EXPECT_NEAR(actual.origin.x, expected.origin.x, 1e-9) << what;
        EXPECT_NEAR(actual.origin.y, expected.origin.y, 1e-9) << what;
        EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9) << what;
        EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9) << what;
    }

    std::shared_ptr<StyleSource> source;
    std::vector<std::shared_ptr<SimpleTabBarItem>> items;
};

TEST_F(SimpleTabBarTest, StyleFourLaysOutItemsSeparatorsAndUnderscore) {
    auto bar = makeBar(4);
    // Style 4 keeps 1.2 points for each of the 2 separators, leaving (320 - 2.4) / 3 ≈ 105.87 per
    // item. Item i then starts at i × (w + 1.2).
    const double w = (320 - 2.4) / 3;
    EXPECT_DOUBLE_EQ(bar->mSperatorLineWidth(), 1.2);
    EXPECT_NEAR(bar->getWidhtOfBarItemView(), w, 1e-9);
    const double xs[] = {0, w + 1.2, 2 * w + 2.4};
    for (size_t i = 0; i < 3; ++i) {
        expectRect(items[i]->frame(), CGRectMake(xs[i], 0, w, kH), "item " + std::to_string(i));
        EXPECT_EQ(items[i]->superview(), bar);
        // The margin insets and colours come from the style and are copied into each item.
        EXPECT_EQ(items[i]->mMarginInsets(), UIEdgeInsetsMake(20, 0, 50, 0));
        EXPECT_FALSE(items[i]->mSelected());
        // The style's item values were copied in.
        EXPECT_TRUE(sameColor(items[i]->mSelectedTitleColor(), rgb(88, 162, 48)));
        EXPECT_EQ(items[i]->mTitleLabel()->font(), UIFont::systemFontOfSize(16));
        EXPECT_TRUE(sameColor(items[i]->backgroundColor(), UIColor::clearColor()));
    }
    auto seps = separators(*bar);
    ASSERT_EQ(seps.size(), 2u);
    // Each separator sits right after its item, two thirds of the bar high and centred: y = 6 and
    // height 24 for a bar 36 high.
    expectRect(seps[0]->frame(), CGRectMake(w, kH / 6, 1.2, 2 * kH / 3), "separator 0");
    expectRect(seps[1]->frame(), CGRectMake(2 * w + 1.2, kH / 6, 1.2, 2 * kH / 3), "separator 1");
    EXPECT_TRUE(sameColor(seps[0]->backgroundColor(), UIColor::lightGrayColor()));

    auto underscore = bar->mUnderScoreLabel();
    ASSERT_TRUE(underscore);
    // The underscore is 2 high on the bar's bottom edge, at y = 34.
    expectRect(underscore->frame(), CGRectMake(0, kH - 2, w, 2), "underscore");
    EXPECT_TRUE(sameColor(underscore->backgroundColor(), rgb(88, 162, 48)));
    EXPECT_EQ(bar->mSelectedIndex(), -1); // under item 0, yet nothing is selected
}

TEST_F(SimpleTabBarTest, StylesWithoutSeparatorsShareTheWidthAndHaveNoUnderscore) {
    for (int style : {2, 3}) {
        auto bar = makeBar(style);
        EXPECT_EQ(bar->mSperatorLineWidth(), 0) << style;
        // With no separator width, each of the 3 items gets 320 / 3.
        EXPECT_NEAR(bar->getWidhtOfBarItemView(), 320.0 / 3, 1e-9) << style;
        expectRect(items[2]->frame(), CGRectMake(2 * 320.0 / 3, 0, 320.0 / 3, kH), "item 2");
        // Separators of no width: nothing shows between the items.
        for (const auto& separator : separators(*bar)) {
            // Separators are still created, only with zero width.
            EXPECT_EQ(separator->frame().size.width, 0) << style;
        }
        EXPECT_FALSE(bar->mUnderScoreLabel()) << style;
    }
}

TEST_F(SimpleTabBarTest, SideInsetsKeepTheRowAwayFromTheEdges) {
    auto style = SimpleTabControllerStyle::getSimpleTabControllerStyle4();
    // Only the left and right padding change the row: 10 + 20 = 30 off the width. The top and
    // bottom values leave items at y 0 and full height.
    style->setMTabBarPadding(UIEdgeInsetsMake(10, 10, 5, 20));
    source = std::make_shared<StyleSource>(style);
    auto bar = makeBarWith(2);
    // For example, (320 - 1.2 - 30) / 2 = 144.4, so item 1 starts at 10 + 144.4 + 1.2 = 155.6.
    const double w = (320 - 1.2 - 30) / 2;
    EXPECT_NEAR(bar->getWidhtOfBarItemView(), w, 1e-9);
    expectRect(items[0]->frame(), CGRectMake(10, 0, w, kH), "item 0");
    expectRect(items[1]->frame(), CGRectMake(10 + w + 1.2, 0, w, kH), "item 1");
    expectRect(bar->mUnderScoreLabel()->frame(), CGRectMake(10, kH - 2, w, 2), "underscore");
    bar->moveTo(1);
    EXPECT_NEAR(bar->mUnderScoreLabel()->frame().origin.x, 10 + w + 1.2, 1e-9);
}

TEST_F(SimpleTabBarTest, SelectingMovesTheUnderscoreAndRecoloursTheTitles) {
    auto bar = makeBar(4);
    const double w = (320 - 2.4) / 3;
    // Moving to 0 first, then to 2, checks that the previous selection is cleared.
    bar->moveTo(0);
    bar->moveTo(2);
    // The state is there when moveTo returns.
    EXPECT_EQ(bar->mSelectedIndex(), 2);
    // The underscore lands at 2 × (w + 1.2), under item 2.
    expectRect(bar->mUnderScoreLabel()->frame(), CGRectMake(2 * w + 2.4, kH - 2, w, 2),
               "underscore");
    EXPECT_TRUE(items[2]->mSelected());
    EXPECT_FALSE(items[0]->mSelected());
    EXPECT_TRUE(sameColor(items[2]->mTitleLabel()->textColor(), rgb(88, 162, 48)));
    EXPECT_TRUE(sameColor(items[0]->mTitleLabel()->textColor(), UIColor::blackColor()));
    EXPECT_TRUE(sameColor(items[1]->mTitleLabel()->textColor(), UIColor::blackColor()));
}

TEST_F(SimpleTabBarTest, TheUnderscoreSlidesInStyleFourAndJumpsInStyleTwo) {
    auto bar = makeBar(4);
    const double w = (320 - 2.4) / 3;
    const double before = RunLoop::now();
    bar->moveTo(1);
    const double after = RunLoop::now();
    const auto& underscore = bar->mUnderScoreLabel();
    // The slide's start time falls between `before` and `after`, so the midpoint uses their
    // average plus half the duration. The 1-point tolerance covers that spread.
    EXPECT_NEAR(underscore->presentationFrameAt(before).origin.x, 0, 1e-9);
    EXPECT_NEAR(underscore->presentationFrameAt(after + SimpleTabBar::kSwitchSeconds).origin.x,
                w + 1.2, 1e-9);
    const double halfway = (before + after) / 2 + SimpleTabBar::kSwitchSeconds / 2;
    EXPECT_NEAR(underscore->presentationFrameAt(halfway).origin.x, (w + 1.2) / 2, 1);
    EXPECT_TRUE(UIView::hasAnimationsInFlight());

    // A style that switches without animation shows the new selection at once.
    RunLoop::main().advanceClock(SimpleTabBar::kSwitchSeconds);
    ASSERT_TRUE(RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 10));
    // The bar reads the style at each switch, so this change applies to the next moveTo without
    // rebuilding the bar.
    source->style->setMItemSwitchWithAnimation(false); // asked again at every switch
    const double now = RunLoop::now();
    bar->moveTo(2);
    EXPECT_NEAR(underscore->presentationFrameAt(now).origin.x, 2 * w + 2.4, 1e-9);
    EXPECT_FALSE(UIView::hasAnimationsInFlight());
}

TEST_F(SimpleTabBarTest, OutOfRangeOrTheSelectedIndexChangesNothing) {
    auto bar = makeBar(4);
    bar->moveTo(1);
    const CGRect underscore = bar->mUnderScoreLabel()->frame();
    // -1, the item count 3, 100 and the already selected 1 are all ignored: selection, underscore
    // and item flags stay as they were.
    for (int index : {-1, 3, 100, 1}) {
        bar->moveTo(index);
        EXPECT_EQ(bar->mSelectedIndex(), 1) << index;
        EXPECT_EQ(bar->mUnderScoreLabel()->frame(), underscore) << index;
        for (size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->mSelected(), i == 1) << index;
        }
    }
}

TEST_F(SimpleTabBarTest, StyleThreeShowsEachItemInTheColourOfItsState) {
    auto bar = makeBar(3);
    for (int index : {0, 1, 0, 2, 1}) {
        bar->moveTo(index);
        // The background colours are checked after a layout pass, while the title colour follows
        // selection.
        bar->layoutIfNeeded();
        for (size_t i = 0; i < items.size(); ++i) {
            const bool selected = static_cast<int>(i) == index;
            EXPECT_TRUE(sameColor(items[i]->backgroundColor(),
                                  selected ? rgb(216, 216, 216) : rgb(163, 163, 163)))
                << "item " << i << " after selecting " << index;
            EXPECT_TRUE(sameColor(items[i]->mTitleLabel()->textColor(),
                                  selected ? rgb(255, 0, 23) : UIColor::blackColor()));
            EXPECT_EQ(items[i]->mTitleLabel()->font(), UIFont::systemFontOfSize(13));
        }
    }
}

TEST_F(SimpleTabBarTest, StyleTwoShowsGradientsForEachState) {
    auto bar = makeBar(2);
    bar->moveTo(1);
    // The second pass runs after a forced relayout, which replaces the gradient layers. The new
    // ones must carry the same colours for each state and match each item's size.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < items.size(); ++i) {
            auto gradient = items[i]->mBackgroundGadientLayer();
            ASSERT_TRUE(gradient) << i;
            ASSERT_EQ(gradient->colors().size(), 2u) << i;
            const bool selected = i == 1;
            EXPECT_TRUE(sameColor(gradient->colors()[0],
                                  selected ? rgb(173, 173, 173) : rgb(253, 253, 253)))
                << i;
            EXPECT_TRUE(sameColor(gradient->colors()[1],
                                  selected ? rgb(223, 223, 223) : rgb(206, 206, 206)))
                << i;
            EXPECT_TRUE(sameColor(items[i]->backgroundColor(), UIColor::clearColor())) << i;
            EXPECT_EQ(gradient->bounds().size, items[i]->bounds().size);
        }
        // A layout pass makes new layers with the same looks.
        for (const auto& item : items) {
            item->setNeedsLayout();
        }
        bar->layoutIfNeeded();
    }
}

TEST_F(SimpleTabBarTest, ABarWithoutItems) {
    auto bar = makeBar(4, 0);
    // With no items the width per item is 0, moveTo(0) is out of range and so ignored, and no
    // separators are made.
    EXPECT_EQ(bar->getWidhtOfBarItemView(), 0);
    bar->moveTo(0);
    EXPECT_EQ(bar->mSelectedIndex(), -1);
    EXPECT_TRUE(separators(*bar).empty());
}

TEST_F(SimpleTabBarTest, WithoutItsDelegateTheBarUsesAPlainRecord) {
    items = {SimpleTabBarItem::itemWithTitle(std::string("A")),
             SimpleTabBarItem::itemWithTitle(std::string("B"))};
    // An empty weak pointer leaves the bar without a style source. It then uses default values:
    // separators 1.2 wide and a red underscore.
    auto bar = SimpleTabBar::initWithFrame(CGRectMake(0, 0, 320, kH), items,
                                           std::weak_ptr<SimpleTabBarDelegate>());
    EXPECT_DOUBLE_EQ(bar->mSperatorLineWidth(), 1.2);
    ASSERT_TRUE(bar->mUnderScoreLabel());
    EXPECT_TRUE(sameColor(bar->mUnderScoreLabel()->backgroundColor(), UIColor::redColor()));
}

} // namespace
