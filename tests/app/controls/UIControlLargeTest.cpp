/*
 * Checks that a large-area control and a large-area button base both accept hit tests over their
 * frame widened by margin insets. The same table of margin cases runs through `checkArea` for each
 * class. Each case probes points in the control's own coordinates, on both sides of every widened
 * edge. Further tests show that a subview, hidden, disabled or transparent state, or a window
 * routing the touch leaves this geometry-only answer unchanged. Two last tests check that
 * `TaggedRowButton` carries an optional index path and converts to a `GlossyButton` with default
 * state.
 */
#include "app/controls/UIControlLarge.h"
#include "app/controls/TaggedRowButton.h"
#include "app/controls/UIButtonLarge.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <functional>

// The enlarged touch area, the same rule on a control and on a button base.
namespace {

// A point in the control's bounds coordinates, and whether `hitTest` must return the control
// itself (true) or null (false).
struct Probe {
    CGPoint point;
    bool inside;
};

// One named margin set with its probes; the label also becomes the suffix of the generated test
// name.
struct AreaCase {
    const char* label;
    UIEdgeInsets margins; // top, left, bottom, right
    std::vector<Probe> probes;
};

// Controls of 80 x 30 placed away from the origin: the answer must not depend on the frame's
// position, only on its size.
const std::vector<AreaCase> kAreaCases = {
    {"NoMargins",
     {0, 0, 0, 0},
     {{{0, 0}, true},
      {{79.9, 29.9}, true},
      {{80, 10}, false},
      {{10, 30}, false},
      {{-0.1, 10}, false},
      {{10, -0.1}, false}}},
    {"TabBarItemMargins",
     {20, 0, 50, 0},
     {{{10, -20}, true},
      {{10, -20.1}, false},
      {{10, 79.9}, true},
      {{10, 80}, false},
      {{80, 10}, false},
      {{0, 50}, true}}},
    {"AllFourSides",
     {5, 10, 15, 20},
     {{{-10, -5}, true},
      {{-10.1, 0}, false},
      {{99.9, 44.9}, true},
      {{100, 10}, false},
      {{10, 45}, false}}},
    {"NegativeMarginsPullEdgesIn",
     {-5, -10, -5, -10},
     {{{10, 5}, true},
      {{9.9, 10}, false},
      {{69.9, 24.9}, true},
      {{70, 10}, false},
      {{10, 25}, false},
      {{10, 4.9}, false}}},
    // Margins that pull the edges past each other: the area from (50, 20) sized -20 x -10
    // is the rectangle from (30, 10) to (50, 20), as the platform standardizes rectangles.
    {"CrossedMarginsGiveTheStandardizedArea",
     {-20, -50, -20, -50},
     {{{30, 10}, true},
      {{49.9, 19.9}, true},
      {{40, 15}, true},
      {{50, 15}, false},
      {{29.9, 15}, false},
      {{40, 9.9}, false},
      {{40, 20}, false}}},
    // Only the width crosses.
    {"CrossedSidesOnly",
     {0, -60, 0, -60},
     {{{20, 0}, true}, {{59.9, 29.9}, true}, {{60, 10}, false}, {{19.9, 10}, false}}},
};

class LargeAreaTest : public testing::TestWithParam<AreaCase> {};

// Works for any class with a static `initWithFrame`, `setMMarginInsets`, `mMarginInsets` and
// `hitTest`. The widened area is half-open, so a probe 0.1 inside an edge hits and one on the far
// edge misses. For example, margins 20 top and 50 bottom on a height of 30 give y from -20 up to
// but not including 80. An inside probe must return the control itself, not merely a non-null
// view.
template <class Control> void checkArea(const AreaCase& c, const char* kind) {
    auto control = Control::initWithFrame(CGRectMake(33, 47, 80, 30));
    control->setMMarginInsets(c.margins);
    EXPECT_EQ(control->mMarginInsets(), c.margins);
    for (const Probe& p : c.probes) {
        auto hit = control->hitTest(p.point);
        if (p.inside) {
            EXPECT_EQ(hit.get(), control.get()) << kind << " " << p.point.x << "," << p.point.y;
        } else {
            EXPECT_EQ(hit, nullptr) << kind << " " << p.point.x << "," << p.point.y;
        }
    }
}

// The two classes share the margin rule, so one table checks both; the kind string tells which
// class failed.
TEST_P(LargeAreaTest, TheAreaIsTheFrameWidenedByTheMargins) {
    checkArea<UIControlLarge>(GetParam(), "control");
    checkArea<UIButtonLarge>(GetParam(), "button");
}

// Names each instance by its label, so labels must stay unique and be valid test-name characters.
INSTANTIATE_TEST_SUITE_P(Margins, LargeAreaTest, testing::ValuesIn(kAreaCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(UIControlLargeTest, NewControlsHaveNoMargins) {
    const UIEdgeInsets zero{0, 0, 0, 0};
    EXPECT_EQ(UIControlLarge::init()->mMarginInsets(), zero);
    EXPECT_EQ(UIControlLarge::initWithFrame(CGRectMake(0, 0, 10, 10))->mMarginInsets(), zero);
    EXPECT_EQ(UIButtonLarge::init()->mMarginInsets(), zero);
    EXPECT_EQ(UIButtonLarge::initWithFrame(CGRectMake(0, 0, 10, 10))->mMarginInsets(), zero);
}

// The badge spans x 60 to 90 and y -10 to 10, partly inside the top margin of 20. Both probes fall
// inside the badge, yet the control, not the badge, must be returned.
TEST(UIControlLargeTest, ASubviewInsideTheAreaNeverTakesTheTouch) {
    auto control = UIControlLarge::initWithFrame(CGRectMake(0, 0, 80, 30));
    auto badge = UIControl::initWithFrame(CGRectMake(60, -10, 30, 20));
    control->addSubview(badge);
    control->setMMarginInsets({20, 0, 50, 0});
    EXPECT_EQ(control->hitTest(CGPointMake(70, 0)).get(), control.get());
    EXPECT_EQ(control->hitTest(CGPointMake(65, -5)).get(), control.get());
}

// Each setup would normally stop a control taking touches. With zero margins, (5, 5) must still
// hit and (85, 5) must still miss; `i` identifies the failing setup.
TEST(UIControlLargeTest, HiddenDisabledOrTransparentControlsAnswerByGeometryAlone) {
    std::vector<std::function<void(UIControlLarge&)>> setups = {
        [](UIControlLarge& c) { c.setHidden(true); },
        [](UIControlLarge& c) { c.setEnabled(false); },
        [](UIControlLarge& c) { c.setAlpha(0); },
        [](UIControlLarge& c) { c.setUserInteractionEnabled(false); },
    };
    for (size_t i = 0; i < setups.size(); ++i) {
        auto control = UIControlLarge::initWithFrame(CGRectMake(0, 0, 80, 30));
        setups[i](*control);
        EXPECT_EQ(control->hitTest(CGPointMake(5, 5)).get(), control.get()) << i;
        EXPECT_EQ(control->hitTest(CGPointMake(85, 5)), nullptr) << i;
    }
}

// The control's area runs from y 480 (500 less the top margin of 20). The window point (110, 485)
// is 15 above the frame and reaches the control, while (110, 479) lies 1 point above the area and
// does not.
TEST(UIControlLargeTest, AWindowTouchInTheMarginReachesTheControl) {
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    auto control = UIControlLarge::initWithFrame(CGRectMake(100, 500, 80, 30));
    control->setMMarginInsets({20, 0, 50, 0});
    window->addSubview(control);
    EXPECT_EQ(window->hitTest(CGPointMake(110, 485)).get(), control.get());
    EXPECT_NE(window->hitTest(CGPointMake(110, 479)).get(), control.get());
}

// The index path is absent until set; setting `std::nullopt` clears it again. The frame passes
// through unchanged.
TEST(TaggedRowButtonTest, CarriesAnIndexPathOnlyOnceGivenOne) {
    auto button = TaggedRowButton::initWithFrame(CGRectMake(260, 27, 55, 25));
    EXPECT_FALSE(button->mIndexPath());
    EXPECT_EQ(button->frame(), CGRectMake(260, 27, 55, 25));
    button->setMIndexPath(NSIndexPath::indexPathForRow(3, 0));
    ASSERT_TRUE(button->mIndexPath());
    EXPECT_EQ(*button->mIndexPath(), NSIndexPath::indexPathForRow(3, 0));
    button->setMIndexPath(std::nullopt);
    EXPECT_FALSE(button->mIndexPath());
}

TEST(TaggedRowButtonTest, IsAGlossyButtonWithTheKitsDefaults) {
    auto button = TaggedRowButton::initWithFrame(CGRectMake(0, 0, 55, 25));
    // This conversion compiles only because `TaggedRowButton` converts to `GlossyButton`; the base
    // shows no tint colour by default.
    std::shared_ptr<GlossyButton> glossy = button;
    EXPECT_FALSE(glossy->tintColor());
    EXPECT_TRUE(button->isEnabled());
}

} // namespace
