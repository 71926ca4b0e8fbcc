/*
 * Tests ProgressIndicator against a 320×568 key window that is covered by a button. The button
 * counts every tap that reaches it, so a count of zero means the indicator took the touch. Each
 * test calls showWithStatus first. It may then end the indicator with showSuccessWithStatus or
 * showErrorWithStatus, which shows a mark and arms dismissTimer. It may also call dismiss, which
 * removes the indicator at once and leaves the Dismissed state. onScreen and removalRuns let a
 * test check removal and trigger a pending removal without waiting out its delay.
 */
#include "platform/kits/ProgressIndicator.h"

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewInspector.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// Each test gets a new window, button and Counter from SetUp, so tap counts and overlays never
// carry over between tests.
class ProgressIndicatorTest : public testing::Test {
protected:
    void SetUp() override {
        // With this frame the window's centre is (160, 284), the point the panel-centring test
        // expects.
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->makeKeyAndVisible();
        // The button spans the whole window, so any tapped point lies on it unless something above
        // takes the touch.
        under = UIButton::initWithFrame(window->bounds());
        under->addTarget(counter, &Counter::tapped, UIControlEventTouchUpInside);
        window->addSubview(under);
    }

    // Sends both phases at one point, so a touch that gets past the indicator completes a
    // touch-up-inside on the button.
    void tap(CGPoint p) {
        window->sendTouch(UITouchPhaseBegan, p);
        window->sendTouch(UITouchPhaseEnded, p);
    }

    // Both checks are needed: the indicator must be listed among the window's overlays and also be
    // attached to the window as its superview.
    bool onScreen(const std::shared_ptr<ProgressIndicator>& indicator) const {
        const auto& overlays = window->overlays();
        return std::find(overlays.begin(), overlays.end(), indicator) != overlays.end() &&
               indicator->superview() == window;
    }

    // Lets the pending removal come due and runs the loop until it has happened.
    static bool removalRuns(const std::shared_ptr<ProgressIndicator>& indicator) {
        // With no armed timer (still spinning, or already dismissed) there is nothing to bring
        // forward, so the test sees false instead of waiting.
        auto timer = indicator->dismissTimer();
        if (!timer) {
            return false;
        }
        // Moving the fire date to now skips the 1.7 or 3 second delay; the loop then gets up to 5
        // seconds to carry out the removal.
        timer->setFireDate(NSDate::date());
        return RunLoop::main().runUntil([&] { return !indicator->isVisible(); }, 5);
    }

    // Target of the button's touch-up-inside action; taps counts how many touches got through to
    // the screen.
    struct Counter {
        int taps = 0;
        void tapped() { ++taps; }
    };

    testsupport::TestDevice dev;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIButton> under;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

// The panel centre must come within half a point of (160, 284), which is half of 320 and half of
// 568.
TEST_F(ProgressIndicatorTest, SpinsInAPanelInTheMiddleOfTheWindowWithItsStatus) {
    auto indicator = ProgressIndicator::showWithStatus("Checking", ProgressIndicatorMask::Clear);
    ASSERT_TRUE(indicator);
    EXPECT_TRUE(onScreen(indicator));
    EXPECT_EQ(indicator->frame(), window->bounds());
    EXPECT_EQ(indicator->state(), ProgressIndicator::State::Spinning);
    EXPECT_EQ(indicator->status(), "Checking");
    EXPECT_TRUE(indicator->spinner()->isAnimating());
    EXPECT_FALSE(indicator->mark());

    const CGRect panel = indicator->panel()->frame();
    EXPECT_NEAR(panel.midX(), 160, 0.5);
    EXPECT_NEAR(panel.midY(), 284, 0.5);
    EXPECT_GT(indicator->panel()->layer()->cornerRadius(), 0);
    const CGRect spinner = indicator->spinner()->frame();
    const CGRect label = indicator->statusLabel()->frame();
    // The label frame is compared with the panel's size, not its frame, so the label's coordinates
    // are relative to the panel and it must fit inside it.
    EXPECT_LE(spinner.maxY(), label.minY()) << "the status stands under the spinner";
    EXPECT_GE(label.minX(), 0);
    EXPECT_LE(label.maxX(), panel.size.width);
    EXPECT_LE(label.maxY(), panel.size.height);
}

TEST_F(ProgressIndicatorTest, TheClearMaskBlocksEveryTouchWithoutDimming) {
    auto indicator = ProgressIndicator::showWithStatus("Checking", ProgressIndicatorMask::Clear);
    ASSERT_TRUE(indicator);
    EXPECT_FALSE(indicator->backgroundColor()) << "nothing dims the screen";
    // The four points cover two corners, the panel centre and a point near the bottom, so no part
    // of the screen lets a tap through.
    for (CGPoint p :
         {CGPointMake(5, 5), CGPointMake(300, 40), CGPointMake(160, 284), CGPointMake(20, 540)}) {
        tap(p);
    }
    EXPECT_EQ(counter->taps, 0);

    indicator->dismiss();
    tap(CGPointMake(160, 284));
    EXPECT_EQ(counter->taps, 1) << "touches reach the screen once it has gone";
}

TEST_F(ProgressIndicatorTest, TheDimmedMaskDarkensTheScreen) {
    // An empty status is accepted; only the dimming colour and the blocked tap are checked here.
    auto indicator = ProgressIndicator::showWithStatus("", ProgressIndicatorMask::Dimmed);
    ASSERT_TRUE(indicator);
    ASSERT_TRUE(indicator->backgroundColor());
    EXPECT_GT(indicator->backgroundColor()->alpha, 0);
    tap(CGPointMake(160, 500));
    EXPECT_EQ(counter->taps, 0);
}

// Only the red channel is read. A value above 0.5 counts as a light foreground, so black and the
// dark blue-grey panel need light text and spinner, while white and the translucent near-white
// panel need dark ones.
TEST_F(ProgressIndicatorTest, ThePanelColourSetsTheForeground) {
    struct Case {
        UIColor panel;
        bool lightForeground;
    };
    const Case cases[] = {
        {UIColor::blackColor(), true},
        {UIColor::colorWithRed(23 / 255.0, 23 / 255.0, 34 / 255.0, 1), true},
        {UIColor::whiteColor(), false},
        {UIColor::colorWithWhite(0.9, 0.8), false},
    };
    for (const auto& c : cases) {
        auto indicator = ProgressIndicator::showWithStatus("x", ProgressIndicatorMask::Clear);
        ASSERT_TRUE(indicator);
        indicator->setPanelColor(c.panel);
        EXPECT_EQ(indicator->panelColor(), c.panel);
        EXPECT_EQ(indicator->panel()->backgroundColor(), c.panel);
        const double text = indicator->statusLabel()->textColor().red;
        const double spinner = indicator->spinner()->color().red;
        EXPECT_EQ(text > 0.5, c.lightForeground) << c.panel.red;
        EXPECT_EQ(spinner > 0.5, c.lightForeground) << c.panel.red;
        // Each case dismisses its indicator so the next showWithStatus starts with no overlay left
        // from the previous one.
        indicator->dismiss();
    }
}

TEST_F(ProgressIndicatorTest, AnEndedIndicatorShowsItsMarkAndTextThenRemovesItself) {
    struct Case {
        bool success;
        const char* text;
        double delay;
    };
    // The two cases use different delays, 1.7 and 3 seconds, so the timer check below proves that
    // each call's own delay is used.
    for (const Case& c : {Case{true, "No updates found", 1.7}, Case{false, "Error", 3}}) {
        auto indicator =
            ProgressIndicator::showWithStatus("Checking", ProgressIndicatorMask::Clear);
        ASSERT_TRUE(indicator);
        indicator->setPanelColor(UIColor::blackColor());
        if (c.success) {
            indicator->showSuccessWithStatus(c.text, c.delay);
        } else {
            indicator->showErrorWithStatus(c.text, c.delay);
        }
        EXPECT_EQ(indicator->state(), c.success ? ProgressIndicator::State::Succeeded
                                                : ProgressIndicator::State::Failed);
        EXPECT_EQ(indicator->status(), c.text);
        EXPECT_FALSE(indicator->spinner()->isAnimating());
        ASSERT_TRUE(indicator->mark());
        // describe must produce exactly one member, whose value names the kind of mark.
        Json::Members described;
        indicator->mark()->describe(described);
        ASSERT_EQ(described.size(), 1u);
        EXPECT_EQ(described[0].second.asString(), c.success ? "success" : "error");
        // The mark takes the spinner's place exactly, which the stopped spinner leaves free.
        EXPECT_EQ(indicator->mark()->frame(), indicator->spinner()->frame());
        EXPECT_TRUE(onScreen(indicator)) << "it stays for its delay";

        auto timer = indicator->dismissTimer();
        ASSERT_TRUE(timer);
        // The timer was armed when the end call ran, so the remaining time is at most the delay
        // and, allowing half a second for the test itself, more than delay − 0.5 (for example
        // between 1.2 and 1.7).
        const double remaining = timer->fireDate().timeIntervalSinceNow();
        EXPECT_GT(remaining, c.delay - 0.5);
        EXPECT_LE(remaining, c.delay);
        ASSERT_TRUE(removalRuns(indicator));
        EXPECT_EQ(indicator->state(), ProgressIndicator::State::Dismissed);
        EXPECT_FALSE(onScreen(indicator));
    }
}

// Once ended, the indicator ignores a second ending: state, status and timer all stay as the first
// call set them. After dismiss, further end calls and a second dismiss change nothing, and the
// window's overlay list is left empty.
TEST_F(ProgressIndicatorTest, AnEndedIndicatorStaysEnded) {
    auto indicator = ProgressIndicator::showWithStatus("Checking", ProgressIndicatorMask::Clear);
    ASSERT_TRUE(indicator);
    indicator->showErrorWithStatus("Update checking error", 1.7);
    auto timer = indicator->dismissTimer();
    indicator->showSuccessWithStatus("No updates found", 1.7);
    EXPECT_EQ(indicator->state(), ProgressIndicator::State::Failed);
    EXPECT_EQ(indicator->status(), "Update checking error");
    EXPECT_EQ(indicator->dismissTimer(), timer) << "the first removal stands";

    indicator->dismiss();
    EXPECT_FALSE(timer->isValid());
    indicator->showErrorWithStatus("again", 1);
    indicator->showSuccessWithStatus("again", 1);
    indicator->dismiss();
    EXPECT_EQ(indicator->state(), ProgressIndicator::State::Dismissed);
    EXPECT_FALSE(indicator->dismissTimer());
    EXPECT_FALSE(onScreen(indicator));
    EXPECT_TRUE(window->overlays().empty());
}

// dismiss works synchronously, with no run-loop pass. Once the test drops its own reference the
// weak pointer expires, so nothing else keeps the indicator alive.
TEST_F(ProgressIndicatorTest, DismissRemovesAtOnceAndReleasesIt) {
    auto indicator = ProgressIndicator::showWithStatus("Checking", ProgressIndicatorMask::Clear);
    ASSERT_TRUE(indicator);
    std::weak_ptr<ProgressIndicator> weak = indicator;
    indicator->dismiss();
    EXPECT_FALSE(onScreen(indicator));
    EXPECT_FALSE(indicator->spinner()->isAnimating());
    indicator.reset();
    EXPECT_TRUE(weak.expired()) << "only the window held it";
}

TEST_F(ProgressIndicatorTest, AnIndicatorLetGoBeforeItsRemovalLeavesNoTimerBehind) {
    auto indicator = ProgressIndicator::showWithStatus("Checking", ProgressIndicatorMask::Clear);
    ASSERT_TRUE(indicator);
    // A 0.01 second delay arms a timer that would fire almost at once if the loop ran; the loop is
    // never run before both owners are gone.
    indicator->showSuccessWithStatus("done", 0.01);
    auto timer = indicator->dismissTimer();
    // The window is the owner; its going takes the indicator with it.
    window.reset();
    indicator.reset();
    // The timer is invalid afterwards, so destroying the indicator also cancelled its pending
    // removal.
    EXPECT_FALSE(timer->isValid());
}

// The panel must stay inside the 0–320 window width, and a label taller than 25 points means the
// text wrapped onto more than one line.
TEST_F(ProgressIndicatorTest, ALongStatusWrapsInsideThePanel) {
    auto indicator = ProgressIndicator::showWithStatus(
        "A status text far too long to stand on one line of the panel",
        ProgressIndicatorMask::Clear);
    ASSERT_TRUE(indicator);
    const CGRect panel = indicator->panel()->frame();
    const CGRect label = indicator->statusLabel()->frame();
    EXPECT_GE(panel.minX(), 0);
    EXPECT_LE(panel.maxX(), 320);
    EXPECT_GT(label.size.height, 25) << "more than one line";
    EXPECT_LE(label.maxY(), panel.size.height);
}

TEST_F(ProgressIndicatorTest, NoWindowNoIndicator) {
    // With a null window, showInWindow returns an empty pointer instead of showing anything.
    EXPECT_FALSE(ProgressIndicator::showInWindow(nullptr, "x", ProgressIndicatorMask::Clear));
}

TEST_F(ProgressIndicatorTest, TheDumpTellsTheState) {
    auto indicator = ProgressIndicator::showWithStatus("Checking", ProgressIndicatorMask::Clear);
    ASSERT_TRUE(indicator);
    indicator->showErrorWithStatus("Update checking error", 1.7);
    // The window dump is serialized JSON; substring checks find the indicator's class, its error
    // state and its text among the window's views.
    const std::string dump = ViewInspector::dump(*window).serialize();
    EXPECT_NE(dump.find("\"class\":\"ProgressIndicator\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"state\":\"error\""), std::string::npos);
    EXPECT_NE(dump.find("\"text\":\"Update checking error\""), std::string::npos);
}

} // namespace
