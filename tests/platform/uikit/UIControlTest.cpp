/*
 * Drives UIControl, UIButton and UISwitch through UIWindow::sendTouch and records which target
 * actions fire, in what order, and how highlighting follows the finger. A Recorder collects each
 * action as a string, and the ControlTouches fixture wires four touch actions of one control to
 * it, so each test compares the log with an expected sequence. The tests cover the 70-point slop
 * that decides inside or outside on release, cancellation, disabled controls, released targets,
 * target removal, and a panning ancestor that takes a drag away from the control.
 */
#include "platform/uikit/UIControl.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UISwitch.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

namespace {

// Each action appends a tag to log. down and changed take the sender and write a fallback tag when
// it is null, so seeing "down", "on" or "off" also shows that a sender arrived.
struct Recorder {
    std::vector<std::string> log;
    void down(std::shared_ptr<UIControl> sender) { log.push_back(sender ? "down" : "down?"); }
    void upInside() { log.push_back("up-inside"); }
    void upOutside() { log.push_back("up-outside"); }
    void cancel() { log.push_back("cancel"); }
    void first() { log.push_back("first"); }
    void second() { log.push_back("second"); }
    void changed(std::shared_ptr<UISwitch> sw) {
        log.push_back(sw ? (sw->isOn() ? "on" : "off") : "not a switch");
    }
};

// A window with one control at (100, 100, 80, 30), touched through the window's dispatch.
class ControlTouches : public testing::Test {
protected:
    // The control must be in the window for sendTouch to reach it. rec is held only by the
    // fixture, which lets TargetThatIsGoneIsNotCalled release it.
    void SetUp() override {
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        control = UIControl::initWithFrame(CGRectMake(100, 100, 80, 30));
        window->addSubview(control);
        rec = std::make_shared<Recorder>();
        control->addTarget(rec, &Recorder::down, UIControlEventTouchDown);
        control->addTarget(rec, &Recorder::upInside, UIControlEventTouchUpInside);
        control->addTarget(rec, &Recorder::upOutside, UIControlEventTouchUpOutside);
        control->addTarget(rec, &Recorder::cancel, UIControlEventTouchCancel);
    }
    // A tap is Began then Ended at the same point, with no Moved in between.
    void tap(CGPoint p) {
        window->sendTouch(UITouchPhaseBegan, p);
        window->sendTouch(UITouchPhaseEnded, p);
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIControl> control;
    std::shared_ptr<Recorder> rec;
};

using Log = std::vector<std::string>;

// After the touch ends, the highlight is cleared even though the touch ended inside.
TEST_F(ControlTouches, TapSendsDownThenUpInside) {
    tap(CGPointMake(110, 110));
    EXPECT_EQ(rec->log, (Log{"down", "up-inside"}));
    EXPECT_FALSE(control->isHighlighted());
}

// Highlight follows whether the finger is within the slop area. y 300 is 170 points below the
// bottom edge at 130, past the 70-point slop, so the highlight drops, and it returns when the
// finger comes back. While pressed, state() is exactly Highlighted.
TEST_F(ControlTouches, HighlightedWhileTouched) {
    window->sendTouch(UITouchPhaseBegan, CGPointMake(110, 110));
    EXPECT_TRUE(control->isHighlighted());
    EXPECT_EQ(control->state(), UIControlStateHighlighted);
    window->sendTouch(UITouchPhaseMoved, CGPointMake(110, 300)); // far outside the slop
    EXPECT_FALSE(control->isHighlighted());
    window->sendTouch(UITouchPhaseMoved, CGPointMake(110, 110));
    EXPECT_TRUE(control->isHighlighted());
    window->sendTouch(UITouchPhaseEnded, CGPointMake(110, 110));
    EXPECT_FALSE(control->isHighlighted());
}

// A release point for the table below and the action tag it must produce after "down".
struct ReleaseCase {
    CGPoint release;
    const char* expected;
};

class ControlRelease : public ControlTouches, public testing::WithParamInterface<ReleaseCase> {};

// The control spans x 100..180, y 100..130; a touch still counts within 70 pt around it.
TEST_P(ControlRelease, InsideIsTheBoundsWidenedBySlop) {
    window->sendTouch(UITouchPhaseBegan, CGPointMake(110, 110));
    window->sendTouch(UITouchPhaseMoved, GetParam().release);
    window->sendTouch(UITouchPhaseEnded, GetParam().release);
    EXPECT_EQ(rec->log, (Log{"down", GetParam().expected}));
}

// At the edges, x 180 + 70 = 250 and y 130 + 70 = 200 are already outside while 249 and 199 are
// inside. On the low side, 100 − 70 = 30 is inside and 29 is outside, so the widened rectangle
// includes its lower edges and excludes its upper ones.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlRelease,
    testing::Values(ReleaseCase{{150, 115}, "up-inside"}, ReleaseCase{{249, 115}, "up-inside"},
                    ReleaseCase{{250, 115}, "up-outside"}, ReleaseCase{{30, 30}, "up-inside"},
                    ReleaseCase{{29, 115}, "up-outside"}, ReleaseCase{{150, 199}, "up-inside"},
                    ReleaseCase{{150, 200}, "up-outside"}));

// A cancelled touch sends TouchCancel instead of either up event and still clears the highlight.
TEST_F(ControlTouches, CancelSendsNoUpEvent) {
    window->sendTouch(UITouchPhaseBegan, CGPointMake(110, 110));
    window->sendTouch(UITouchPhaseCancelled, CGPointMake(110, 110));
    EXPECT_EQ(rec->log, (Log{"down", "cancel"}));
    EXPECT_FALSE(control->isHighlighted());
}

// Disabling makes state() exactly Disabled, and a disabled control neither fires actions nor
// highlights on a tap.
TEST_F(ControlTouches, DisabledControlSendsNothing) {
    control->setEnabled(false);
    EXPECT_EQ(control->state(), UIControlStateDisabled);
    tap(CGPointMake(110, 110));
    EXPECT_TRUE(rec->log.empty());
    EXPECT_FALSE(control->isHighlighted());
}

// The control does not keep its targets alive. Once the fixture's rec is reset the recorder is
// destroyed, and the tap must still reach the other, live target.
TEST_F(ControlTouches, TargetThatIsGoneIsNotCalled) {
    auto other = std::make_shared<Recorder>();
    control->addTarget(other, &Recorder::first, UIControlEventTouchUpInside);
    std::weak_ptr<Recorder> gone = rec;
    rec.reset();
    ASSERT_TRUE(gone.expired());
    tap(CGPointMake(110, 110)); // must not touch the dead recorder
    EXPECT_EQ(other->log, (Log{"first"}));
}

// sendActionsForControlEvents fires actions without a touch. Targets for one event run in the
// order they were added, and rec's up-inside action from SetUp also fires once.
TEST_F(ControlTouches, ActionsForOneEventRunInOrderAdded) {
    auto other = std::make_shared<Recorder>();
    control->addTarget(other, &Recorder::second, UIControlEventTouchUpInside);
    control->addTarget(other, &Recorder::first, UIControlEventTouchUpInside);
    control->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(other->log, (Log{"second", "first"}));
    EXPECT_EQ(rec->log, (Log{"up-inside"}));
}

// removeTarget for TouchDown leaves rec's other registrations in place, so only the up-inside
// action remains.
TEST_F(ControlTouches, RemoveTargetDropsOnlyThoseEvents) {
    control->removeTarget(rec, UIControlEventTouchDown);
    tap(CGPointMake(110, 110));
    EXPECT_EQ(rec->log, (Log{"up-inside"}));
}

// A 10-point move is not yet a drag; 11 points is. At that point the Pannable ancestor gets
// panBegan and the control gets TouchCancel rather than an up event. The later move and end go
// only to the pan handlers, giving one began, one moved and one ended.
TEST_F(ControlTouches, PanningAncestorTakesOverADragAndCancelsTheControl) {
    struct Pannable : UIView {
        using UIView::UIView;
        bool handlesPan() const override { return true; }
        void panBegan(CGPoint start, CGPoint current) override { events.push_back("began"); }
        void panMoved(CGPoint current) override { events.push_back("moved"); }
        void panEnded(CGPoint current) override { events.push_back("ended"); }
        std::vector<std::string> events;
    };
    auto scroller = std::make_shared<Pannable>(CGRectMake(0, 0, 320, 400));
    window->addSubview(scroller);
    scroller->addSubview(control); // moves the control into the scroller
    window->sendTouch(UITouchPhaseBegan, CGPointMake(110, 110));
    window->sendTouch(UITouchPhaseMoved, CGPointMake(110, 120)); // 10 pt: not yet a drag
    EXPECT_TRUE(scroller->events.empty());
    window->sendTouch(UITouchPhaseMoved, CGPointMake(110, 121));
    window->sendTouch(UITouchPhaseMoved, CGPointMake(110, 150));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(110, 150));
    EXPECT_EQ(rec->log, (Log{"down", "cancel"}));
    EXPECT_EQ(scroller->events, (Log{"began", "moved", "ended"}));
}

// A UISwitch takes the size 51 by 31 whatever frame size it is given. setOn from code sends no
// ValueChanged, while a tap flips the value and sends it, with the new value visible to the
// target. Lifting at y 300, far below the switch's 10 to 41 span, neither flips nor sends.
TEST(UISwitchTouches, TapFlipsAndSendsValueChangedButSetOnDoesNot) {
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    auto sw = UISwitch::initWithFrame(CGRectMake(10, 10, 0, 0));
    EXPECT_EQ(sw->frame().size, CGSizeMake(51, 31));
    window->addSubview(sw);
    auto rec = std::make_shared<Recorder>();
    sw->addTarget(rec, &Recorder::changed, UIControlEventValueChanged);
    sw->setOn(true, false);
    EXPECT_TRUE(rec->log.empty());
    window->sendTouch(UITouchPhaseBegan, CGPointMake(20, 20));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(20, 20));
    EXPECT_FALSE(sw->isOn());
    window->sendTouch(UITouchPhaseBegan, CGPointMake(20, 20));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(20, 300)); // released outside: no change
    EXPECT_FALSE(sw->isOn());
    EXPECT_EQ(rec->log, (Log{"off"}));
}

} // namespace

namespace {

// A custom button showing only an image acts as soon as the finger lands on the image, and a
// finger lifted far away does not take that back.
TEST(ButtonTouchDown, ACustomImageButtonActsAtTouchDown) {
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    auto button = std::make_shared<UIButton>(CGRectMake(20, 20, 64, 64), UIButtonTypeCustom);
    auto pixel = std::make_shared<render::Bitmap>();
    pixel->width = pixel->height = 64;
    pixel->argb.assign(64 * 64, 0xff336699u);
    button->setImage(UIImage::imageWithBitmap(pixel, "tile"), UIControlStateNormal);
    window->addSubview(button);
    // Laying out the window places the image view inside the button before any touch. (52, 52) is
    // the button's centre: 20 + 64 / 2.
    window->layoutIfNeeded();
    auto rec = std::make_shared<Recorder>();
    button->addTarget(rec, &Recorder::down, UIControlEventTouchDown);
    button->addTarget(rec, &Recorder::upInside, UIControlEventTouchUpInside);

    window->sendTouch(UITouchPhaseBegan, CGPointMake(52, 52)); // on the image
    EXPECT_EQ(rec->log, (Log{"down"}));
    // Only TouchDown and TouchUpInside have targets here, so an unchanged log shows that no
    // up-inside was sent for this far-away release.
    window->sendTouch(UITouchPhaseMoved, CGPointMake(300, 500));
    window->sendTouch(UITouchPhaseEnded, CGPointMake(300, 500));
    EXPECT_EQ(rec->log, (Log{"down"}));
}

} // namespace
