/*
 * Tests NoticeOverlay, a view that covers its superview and shows a caption in a centred box, then
 * hides on a timer or on request and removes itself. The fixture makes a 320 by 568 key window
 * with a full-size button beneath every overlay, so touch tests can count the taps that get
 * through. Hiding is a fade queued on the main run loop: settle runs that loop until nothing is
 * left, and only then is the overlay off its superview and the delegate told.
 */
#include "platform/kits/NoticeOverlay.h"

#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewInspector.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Records, in order, the caption of each overlay reported hidden.
struct HideRecorder : NoticeOverlayDelegate {
    std::vector<std::string> hidden;
    void noticeOverlayWasHidden(const std::shared_ptr<NoticeOverlay>& overlay) override {
        hidden.push_back(overlay->caption());
    }
};

class NoticeOverlayTest : public testing::Test {
protected:
    void SetUp() override {
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->makeKeyAndVisible();
        // The button fills the window and sits below any overlay added later, so a tap at the
        // centre reaches it only when the overlay lets it through.
        under = UIButton::initWithFrame(window->bounds());
        // addTarget takes the shared Counter and a member pointer; each touch-up inside the button
        // adds one tap.
        under->addTarget(counter, &Counter::tapped, UIControlEventTouchUpInside);
        window->addSubview(under);
    }

    std::shared_ptr<NoticeOverlay> showOver(const std::string& caption) {
        // The overlay joins the window before show, since show does nothing without a superview.
        auto overlay = NoticeOverlay::create();
        window->addSubview(overlay);
        overlay->setCaption(caption);
        overlay->show();
        return overlay;
    }

    // Runs what the fired timer and the fade queued on the main thread.
    static void settle() {
        // runOnce returns false once no work is pending, which ends the loop.
        while (RunLoop::main().runOnce()) {
        }
    }

    struct Counter {
        int taps = 0;
        void tapped(std::shared_ptr<UIControl>) { ++taps; }
    };

    testsupport::TestDevice dev;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIButton> under;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
};

TEST_F(NoticeOverlayTest, ShowsTheCaptionInABoxInTheMiddleOfItsSuperview) {
    // The box is centred on the window's middle, (160, 284), within half a point.
    auto overlay = showOver("Tone Selected Failure");
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlay->superview(), window);
    EXPECT_EQ(overlay->frame(), window->bounds());

    auto box = overlay->box();
    EXPECT_FALSE(box->isHidden());
    EXPECT_NEAR(box->frame().midX(), 160, 0.5);
    EXPECT_NEAR(box->frame().midY(), 284, 0.5);
    EXPECT_EQ(overlay->captionLabel()->text(), "Tone Selected Failure");
    EXPECT_EQ(overlay->captionLabel()->superview(), box);
    CGRect label = overlay->captionLabel()->frame();
    EXPECT_GT(label.size.width, 0);
    EXPECT_LE(label.maxX(), box->bounds().maxX());
    EXPECT_LE(label.maxY(), box->bounds().maxY());
}

TEST_F(NoticeOverlayTest, ALongCaptionWrapsInsideTheScreen) {
    // One 400-character word and a second word: the box stays within the 320-point width and the
    // caption wraps to more than one and a half lines.
    auto overlay = showOver(std::string(400, 'x') + " " + std::string(40, 'y'));
    CGRect box = overlay->box()->frame();
    EXPECT_GE(box.minX(), 0);
    EXPECT_LE(box.maxX(), 320);
    EXPECT_GT(overlay->captionLabel()->frame().size.height,
              overlay->captionLabel()->font().lineHeight() * 1.5);
}

TEST_F(NoticeOverlayTest, OpacityAndShadowShapeTheBox) {
    auto overlay = NoticeOverlay::create();
    // setOpacity sets the alpha of the box's background; turning the shadow on gives a shadow
    // colour and a nonzero shadow opacity, and turning it off sets that opacity back to 0.
    overlay->setOpacity(0.6);
    overlay->setHasShadow(true);
    auto box = overlay->box();
    ASSERT_TRUE(box->backgroundColor());
    EXPECT_DOUBLE_EQ(box->backgroundColor()->alpha, 0.6);
    EXPECT_GT(box->layer()->shadowOpacity(), 0);
    EXPECT_TRUE(box->layer()->shadowColor());

    overlay->setHasShadow(false);
    EXPECT_EQ(box->layer()->shadowOpacity(), 0);
    // An opacity above 1 is clamped to 1.
    overlay->setOpacity(1.7);
    EXPECT_DOUBLE_EQ(overlay->opacity(), 1.0);
}

TEST_F(NoticeOverlayTest, TouchesPassThroughOnlyWhenAskedTo) {
    auto overlay = showOver("hello");
    CGPoint middle = CGPointMake(160, 284);
    // A tap is a began and an ended touch at the same point, sent through the window's touch
    // handling.
    auto tap = [&] {
        window->sendTouch(UITouchPhaseBegan, middle);
        window->sendTouch(UITouchPhaseEnded, middle);
    };

    // When blocking, the hit test at the centre finds something other than the button and the tap
    // counts nothing.
    overlay->setTouches(NoticeTouches::Block);
    EXPECT_NE(window->hitTest(middle), under);
    tap();
    EXPECT_EQ(counter->taps, 0);

    overlay->setTouches(NoticeTouches::PassThrough);
    // When passing through, the overlay's own hitTest returns null, so the window's hit test falls
    // through to the button beneath.
    EXPECT_EQ(overlay->hitTest(CGPointMake(160, 284)), nullptr);
    EXPECT_EQ(window->hitTest(middle), under);
    tap();
    EXPECT_EQ(counter->taps, 1);
}

TEST_F(NoticeOverlayTest, HidesWhenItsTimerFiresAndTellsTheDelegate) {
    auto recorder = std::make_shared<HideRecorder>();
    auto overlay = showOver("bye");
    overlay->setDelegate(recorder);
    // hideAfterDelay schedules a timer that the overlay keeps; its fire date lies at most 2
    // seconds ahead, and the lower bound of 1.5 allows for time spent since scheduling.
    overlay->hideAfterDelay(2.0);
    auto timer = overlay->hideTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isValid());
    double remaining = timer->fireDate().timeIntervalSinceNow();
    EXPECT_GT(remaining, 1.5);
    EXPECT_LE(remaining, 2.0);

    settle(); // nothing is due yet
    EXPECT_EQ(overlay->superview(), window);

    // Firing by hand skips the wait; the hide still needs settle, after which the overlay is off
    // its superview, the delegate has its one caption and the timer is cleared.
    timer->fire();
    settle();
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_EQ(overlay->superview(), nullptr);
    EXPECT_EQ(recorder->hidden, std::vector<std::string>{"bye"});
    EXPECT_FALSE(overlay->hideTimer());
}

TEST_F(NoticeOverlayTest, ALaterDelayReplacesTheEarlierOne) {
    auto overlay = showOver("again");
    overlay->hideAfterDelay(1.0);
    auto first = overlay->hideTimer();
    // Scheduling again invalidates the earlier timer and keeps only the new one, about 3 seconds
    // out.
    overlay->hideAfterDelay(3.0);
    EXPECT_FALSE(first->isValid());
    EXPECT_GT(overlay->hideTimer()->fireDate().timeIntervalSinceNow(), 2.5);
}

TEST_F(NoticeOverlayTest, TheBoxShrinksByTheDisappearScaleAsItGoes) {
    struct Case {
        double factor;
        double expectedScale;
    };
    for (const Case& c : {Case{1.0, 1.0}, Case{0.5, 0.5}}) {
        auto overlay = showOver("scale");
        // Worked case: with factor 0.5, a box of width w ends at width w/2 with the same centre,
        // and the overlay's alpha is already 0 right after hide, before settle removes it.
        overlay->setDisappearScaleFactor(c.factor);
        CGRect shown = overlay->box()->frame();
        overlay->hide();
        CGRect gone = overlay->box()->frame();
        EXPECT_DOUBLE_EQ(gone.size.width, shown.size.width * c.expectedScale) << c.factor;
        EXPECT_DOUBLE_EQ(gone.size.height, shown.size.height * c.expectedScale) << c.factor;
        EXPECT_DOUBLE_EQ(gone.midX(), shown.midX()) << c.factor;
        EXPECT_DOUBLE_EQ(overlay->alpha(), 0) << c.factor;
        settle();
        EXPECT_EQ(overlay->superview(), nullptr) << c.factor;
    }
}

TEST_F(NoticeOverlayTest, EachNoticeIsItsOwnOverlayAndGoesOnItsOwn) {
    auto first = showOver("first");
    auto second = showOver("second");
    // Each showOver makes a new overlay; the window's subviews are the button, then the two
    // overlays in the order they were added.
    ASSERT_NE(first, second);
    auto& children = window->subviews();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[1], first);
    EXPECT_EQ(children[2], second) << "the later notice stands over the earlier";

    first->hideAfterDelay(1);
    second->hideAfterDelay(1);
    // Firing only the first timer removes only the first overlay; the second keeps its place and
    // its own timer.
    first->hideTimer()->fire();
    settle();
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(second->superview(), window);
    EXPECT_TRUE(second->isShowing());
}

TEST_F(NoticeOverlayTest, WithoutASuperviewNothingShows) {
    // Never added to a view: show leaves it not showing and its box hidden.
    auto overlay = NoticeOverlay::create();
    overlay->setCaption("nowhere");
    overlay->show();
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_TRUE(overlay->box()->isHidden());
}

TEST_F(NoticeOverlayTest, AppearsInTheDumpAsAViewWithItsCaption) {
    showOver("dumped caption");
    // Dumping the window must show the overlay's class name and its caption as quoted strings.
    const std::string dump = ViewInspector::dump(*window).serialize();
    EXPECT_NE(dump.find("\"NoticeOverlay\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"dumped caption\""), std::string::npos) << dump;
}

} // namespace
