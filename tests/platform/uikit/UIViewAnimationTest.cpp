#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIView.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

bool runUntilIdle() {
    return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 10);
}

class UIViewMovement : public testing::Test {
protected:
    void TearDown() override { EXPECT_TRUE(runUntilIdle()); }

    std::shared_ptr<UIView> v = UIView::initWithFrame(CGRectMake(0, 10, 40, 2));
};

TEST_F(UIViewMovement, TheStateAppliesAtOnceAndTheScreenFollowsOverTheDuration) {
    const double before = RunLoop::now();
    UIView::animateWithDuration(0.5, [&] {
        v->setFrame(CGRectMake(100, 10, 40, 2));
        v->setAlpha(0.2);
    });
    const double after = RunLoop::now();

    // Layout, hit testing and dumps see the end state at once.
    EXPECT_EQ(v->frame(), CGRectMake(100, 10, 40, 2));
    EXPECT_DOUBLE_EQ(v->alpha(), 0.2);
    // The screen starts where the view was and arrives at the end of the duration.
    EXPECT_EQ(v->presentationFrameAt(before), CGRectMake(0, 10, 40, 2));
    EXPECT_DOUBLE_EQ(v->presentationAlphaAt(before), 1);
    EXPECT_EQ(v->presentationFrameAt(after + 0.5), CGRectMake(100, 10, 40, 2));
    EXPECT_DOUBLE_EQ(v->presentationAlphaAt(after + 0.5), 0.2);
    // Halfway through time is halfway along the way (slow at both ends, symmetric).
    const double middle = (before + after) / 2 + 0.25;
    EXPECT_NEAR(v->presentationFrameAt(middle).origin.x, 50, 0.5);
    EXPECT_NEAR(v->presentationAlphaAt(middle), 0.6, 0.01);
    const double early = before + 0.05;
    EXPECT_LT(v->presentationFrameAt(early).origin.x, 10); // eases in

    // The movement is work in flight until it has arrived.
    EXPECT_TRUE(UIView::hasAnimationsInFlight());
    EXPECT_FALSE(RunLoop::main().isIdle());
    ASSERT_TRUE(runUntilIdle());
    EXPECT_FALSE(UIView::hasAnimationsInFlight());
    EXPECT_EQ(v->presentationFrameAt(RunLoop::now()), v->frame());
}

TEST_F(UIViewMovement, AZeroDurationShowsTheChangeAtOnce) {
    std::optional<bool> finished;
    const double before = RunLoop::now();
    UIView::animateWithDuration(
        0, [&] { v->setFrame(CGRectMake(100, 10, 40, 2)); }, [&](bool f) { finished = f; });
    EXPECT_EQ(v->presentationFrameAt(before), CGRectMake(100, 10, 40, 2));
    EXPECT_FALSE(UIView::hasAnimationsInFlight());
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return finished.has_value(); }, 5));
    EXPECT_EQ(finished, true);
}

TEST_F(UIViewMovement, NothingChangedNothingMoves) {
    UIView::animateWithDuration(0.5, [&] { v->setFrame(v->frame()); });
    EXPECT_FALSE(UIView::hasAnimationsInFlight());
    EXPECT_TRUE(RunLoop::main().isIdle());
}

TEST_F(UIViewMovement, ChangesOutsideABlockShowAtOnce) {
    const double before = RunLoop::now();
    v->setFrame(CGRectMake(100, 10, 40, 2));
    v->setAlpha(0.5);
    EXPECT_EQ(v->presentationFrameAt(before), CGRectMake(100, 10, 40, 2));
    EXPECT_DOUBLE_EQ(v->presentationAlphaAt(before), 0.5);
}

TEST_F(UIViewMovement, SeveralChangesInOneBlockStartFromTheFirstValue) {
    const double before = RunLoop::now();
    UIView::animateWithDuration(0.3, [&] {
        v->setFrame(CGRectMake(50, 10, 40, 2));
        v->setCenter(CGPointMake(220, 11)); // ends at x 200
    });
    EXPECT_EQ(v->frame(), CGRectMake(200, 10, 40, 2));
    EXPECT_EQ(v->presentationFrameAt(before).origin.x, 0);
}

TEST_F(UIViewMovement, ANewMovementStartsWhereTheScreenShowsTheView) {
    UIView::animateWithDuration(2, [&] { v->setFrame(CGRectMake(100, 10, 40, 2)); });
    const double shownAt = RunLoop::now();
    const double shownX = v->presentationFrameAt(shownAt).origin.x;
    EXPECT_LT(shownX, 50);
    UIView::animateWithDuration(0.2, [&] { v->setFrame(CGRectMake(0, 10, 40, 2)); });
    // Back from about where it was shown, not from the end it had been given.
    EXPECT_NEAR(v->presentationFrameAt(shownAt).origin.x, shownX, 1);
    // A movement of no duration shows the new place at once.
    UIView::animateWithDuration(0, [&] { v->setFrame(CGRectMake(30, 10, 40, 2)); });
    EXPECT_EQ(v->presentationFrameAt(shownAt), CGRectMake(30, 10, 40, 2));
    // The first movement's time runs out without being waited for; the loop must be idle then.
    RunLoop::main().advanceClock(2);
}

TEST_F(UIViewMovement, ASizeChangeShowsAtOnceWhileTheCentreMoves) {
    const double before = RunLoop::now();
    UIView::animateWithDuration(0.3, [&] { v->setFrame(CGRectMake(0, 10, 20, 2)); });
    // The centre moves from 20 to 10; the width is the new one from the start.
    CGRect shown = v->presentationFrameAt(before);
    EXPECT_EQ(shown.size, CGSizeMake(20, 2));
    EXPECT_DOUBLE_EQ(shown.midX(), 20);
}

TEST_F(UIViewMovement, AViewGoneBeforeTheEndDoesNotHoldTheLoop) {
    UIView::animateWithDuration(0.2, [&] { v->setAlpha(0); });
    v.reset();
    EXPECT_TRUE(runUntilIdle());
    EXPECT_FALSE(UIView::hasAnimationsInFlight());
}

} // namespace
