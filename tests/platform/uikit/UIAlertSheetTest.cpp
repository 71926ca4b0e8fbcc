/*
 * Tests alert views and action sheets inside a 320 × 568 window: which index each button gets,
 * where the buttons stand, and how taps reach them. Touches are sent through the window as a
 * finger would send them. AlertRecorder writes each delegate call as a line of text, so a test
 * checks the order of calls and whether the modal was still shown at each one. The fixture puts a
 * full-screen button under every modal; this shows whether touches pass through. It also keeps the
 * only test-side reference to the recorder, which a test can drop.
 */
#include "platform/uikit/UIActionSheet.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIWindow.h"
#include "platform/uikit/ViewInspector.h"

#include <gtest/gtest.h>

namespace {

// Implements both delegate interfaces. Overloads are chosen by the type of the first argument, so
// alerts and sheets log differently.
struct AlertRecorder : UIAlertViewDelegate, UIActionSheetDelegate {
    std::vector<std::string> log;
    void clickedButtonAtIndex(const std::shared_ptr<UIAlertView>& a, int i) override {
        // Records the tag, the index and whether the alert is still visible. The expected logs
        // read " visible" here, so the click comes before the alert is hidden.
        log.push_back("alert click " + std::to_string(a->tag()) + ":" + std::to_string(i) +
                      (a->isVisible() ? " visible" : " gone"));
    }
    void didDismissWithButtonIndex(const std::shared_ptr<UIAlertView>& a, int i) override {
        // Appends " visible" only while the alert is shown. Expected logs have no suffix, so the
        // alert is hidden before this call.
        log.push_back("alert dismissed " + std::to_string(i) + (a->isVisible() ? " visible" : ""));
    }
    void clickedButtonAtIndex(const std::shared_ptr<UIActionSheet>& s, int i) override {
        log.push_back("sheet click " + std::to_string(s->tag()) + ":" + std::to_string(i));
    }
    // Sheet entries record only the index, not visibility.
    void didDismissWithButtonIndex(const std::shared_ptr<UIActionSheet>&, int i) override {
        log.push_back("sheet dismissed " + std::to_string(i));
    }
};

using Log = std::vector<std::string>;

class ModalTest : public testing::Test {
protected:
    void SetUp() override {
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->makeKeyAndVisible();
        // Covers the whole window, so a touch the modal lets through lands on this button.
        under = UIButton::initWithFrame(window->bounds());
        window->addSubview(under);
        // Held by the fixture alone on the test side. DelegateThatIsGoneIsNotCalled drops it to
        // see a tap with no delegate left.
        rec = std::make_shared<AlertRecorder>();
    }
    // Taps the middle of a view, as a finger on the screen would.
    void tapView(const std::shared_ptr<UIView>& v) {
        ASSERT_TRUE(v);
        // The view's bounds, taken into the coordinates the window's touches use. The middle of
        // that rectangle is tapped.
        CGRect r = v->convertRectToView(v->bounds(), nullptr);
        CGPoint p = CGPointMake(r.midX(), r.midY());
        // Began then Ended at one point is a tap with no movement. A failed ASSERT above returns
        // from this helper only, not from the test.
        window->sendTouch(UITouchPhaseBegan, p);
        window->sendTouch(UITouchPhaseEnded, p);
    }
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIButton> under;
    std::shared_ptr<AlertRecorder> rec;
};

// An alert numbers its cancel button 0 and its other buttons from 1. Without a cancel button the
// cancel index is -1 and the others start at 0.
TEST_F(ModalTest, AlertIndexesCancelFirst) {
    auto alert = UIAlertView::initWithTitle("Notice", "msg", rec, std::string("Later"),
                                            {"Respring now", "Third"});
    EXPECT_EQ(alert->numberOfButtons(), 3);
    EXPECT_EQ(alert->cancelButtonIndex(), 0);
    EXPECT_EQ(alert->firstOtherButtonIndex(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(1), "Respring now");
    // Three buttons have indexes 0 to 2, so index 3 is past the end and gives an empty title.
    EXPECT_EQ(alert->buttonTitleAtIndex(3), "");
    auto noCancel = UIAlertView::initWithTitle("T", "", rec, std::nullopt, {"A"});
    EXPECT_EQ(noCancel->cancelButtonIndex(), -1);
    EXPECT_EQ(noCancel->buttonTitleAtIndex(0), "A");
}

TEST_F(ModalTest, TappingAnAlertButtonTellsTheDelegateThenDismisses) {
    auto alert = UIAlertView::initWithTitle("Notice", "Respring your device?", rec,
                                            std::string("Reboot myself later"), {"Respring now"});
    alert->setTag(106);
    alert->show();
    ASSERT_TRUE(alert->isVisible());
    // show() puts the alert into the window made key in SetUp.
    EXPECT_EQ(alert->window(), window.get());
    // Two buttons stand side by side, cancel on the left.
    auto cancel = alert->buttonAtIndex(0);
    auto other = alert->buttonAtIndex(1);
    ASSERT_TRUE(cancel && other);
    CGRect c = cancel->convertRectToView(cancel->bounds(), nullptr);
    CGRect o = other->convertRectToView(other->bounds(), nullptr);
    // With two buttons they stand side by side: cancel's right edge is at most 1 point past the
    // other's left edge, and their tops are level.
    EXPECT_LT(c.maxX(), o.minX() + 1);
    EXPECT_DOUBLE_EQ(c.minY(), o.minY());
    // From cancel's left edge to the other's right edge spans 270 points.
    EXPECT_NEAR(o.maxX() - c.minX(), 270, 0.01);

    tapView(other);
    // Both delegate calls happen inside the tap, the click first while still visible. Afterwards
    // the alert leaves its superview and the window's overlays.
    EXPECT_EQ(rec->log, (Log{"alert click 106:1 visible", "alert dismissed 1"}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(alert->superview(), nullptr);
    EXPECT_TRUE(window->overlays().empty());
}

TEST_F(ModalTest, AlertBlocksTouchesToViewsBelow) {
    struct Counter {
        int taps = 0;
        void tapped() { ++taps; }
    };
    auto counter = std::make_shared<Counter>();
    under->addTarget(counter, &Counter::tapped, UIControlEventTouchUpInside);
    auto alert = UIAlertView::initWithTitle("T", "M", rec, std::string("OK"));
    alert->show();
    // (5, 5) is outside the alert box but over `under`. The expectations below show the tap
    // neither reaches the button nor dismisses the alert.
    window->sendTouch(UITouchPhaseBegan, CGPointMake(5, 5)); // outside the box
    window->sendTouch(UITouchPhaseEnded, CGPointMake(5, 5));
    EXPECT_EQ(counter->taps, 0);
    EXPECT_TRUE(alert->isVisible());
    EXPECT_TRUE(rec->log.empty());
    tapView(alert->buttonAtIndex(0));
    // The tag was never set here, so it reads 0.
    EXPECT_EQ(rec->log, (Log{"alert click 0:0 visible", "alert dismissed 0"}));
    // Once the alert is gone, a tap reaches the button below again.
    tapView(under);
    EXPECT_EQ(counter->taps, 1);
}

// With three buttons they stack: the others in index order from the top, and cancel last although
// its index is 0. Each is 270 points wide.
TEST_F(ModalTest, StackedButtonsPutCancelAtTheBottom) {
    auto alert = UIAlertView::initWithTitle("T", "M", rec, std::string("Cancel"), {"A", "B"});
    alert->show();
    auto cancel = alert->buttonAtIndex(0);
    auto a = alert->buttonAtIndex(1);
    auto b = alert->buttonAtIndex(2);
    ASSERT_TRUE(cancel && a && b);
    EXPECT_LT(a->frame().minY(), b->frame().minY());
    EXPECT_LT(b->frame().minY(), cancel->frame().minY());
    EXPECT_EQ(a->frame().size.width, 270);
    tapView(b);
    EXPECT_EQ(rec->log, (Log{"alert click 0:2 visible", "alert dismissed 2"}));
}

// dismissWithClickedButtonIndex calls only didDismissWithButtonIndex, never clickedButtonAtIndex.
TEST_F(ModalTest, ProgrammaticDismissSkipsTheClick) {
    auto alert = UIAlertView::initWithTitle("T", "M", rec, std::string("Cancel"));
    alert->show();
    alert->dismissWithClickedButtonIndex(0, false);
    alert->dismissWithClickedButtonIndex(0, false); // a second time does nothing
    EXPECT_EQ(rec->log, (Log{"alert dismissed 0"}));
}

// Drops the fixture's reference before the tap. The alert must still dismiss.
TEST_F(ModalTest, DelegateThatIsGoneIsNotCalled) {
    auto alert = UIAlertView::initWithTitle("T", "M", rec, std::string("Cancel"));
    alert->show();
    rec.reset();
    tapView(alert->buttonAtIndex(0));
    EXPECT_FALSE(alert->isVisible());
}

// A sheet numbers its buttons differently from an alert: destructive first (0), then the others
// (1, 2), then cancel last (3).
TEST_F(ModalTest, ActionSheetIndexOrderDestructiveOthersCancel) {
    auto sheet = UIActionSheet::initWithTitle("", rec, std::string("Cancel"), std::string("Delete"),
                                              {"One", "Two"});
    EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
    EXPECT_EQ(sheet->buttonTitleAtIndex(1), "One");
    EXPECT_EQ(sheet->buttonTitleAtIndex(2), "Two");
    EXPECT_EQ(sheet->cancelButtonIndex(), 3);
    EXPECT_EQ(sheet->numberOfButtons(), 4);
    EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
}

TEST_F(ModalTest, ActionSheetBuiltByAddingButtonsReportsTappedIndex) {
    // The sharing list's way: no buttons at creation, a cancel button added last.
    auto sheet = UIActionSheet::initWithTitle("", rec, std::nullopt, std::nullopt);
    sheet->setTag(1012);
    for (const char* name : {"Facebook", "Twitter", "Sina Weibo"}) {
        sheet->addButtonWithTitle(name);
    }
    // addButtonWithTitle returns the new button's index. With three buttons before it, cancel gets
    // 3.
    sheet->setCancelButtonIndex(sheet->addButtonWithTitle("Cancel"));
    // A 49-point bar at y 519 ends exactly at the bottom of the 568-point window.
    auto tabBar = UIView::initWithFrame(CGRectMake(0, 519, 320, 49));
    window->addSubview(tabBar);
    sheet->showFromTabBar(tabBar);
    ASSERT_TRUE(sheet->isVisible());
    auto cancel = sheet->buttonAtIndex(3);
    auto twitter = sheet->buttonAtIndex(1);
    ASSERT_TRUE(cancel && twitter);
    CGRect c = cancel->convertRectToView(cancel->bounds(), nullptr);
    // 568 − 8 = 560: cancel's bottom edge stands 8 points above the screen's bottom.
    EXPECT_NEAR(c.maxY(), 568 - 8, 0.01); // the cancel button stands alone at the bottom
    EXPECT_EQ(twitter->currentTitle(), "Twitter");
    tapView(twitter);
    EXPECT_EQ(rec->log, (Log{"sheet click 1012:1", "sheet dismissed 1"}));
    EXPECT_FALSE(sheet->isVisible());
    rec->log.clear();
    // The same sheet is shown again after dismissal, now in a view. Its indexes and tag are
    // unchanged.
    sheet->showInView(under);
    tapView(sheet->buttonAtIndex(3));
    EXPECT_EQ(rec->log, (Log{"sheet click 1012:3", "sheet dismissed 3"}));
}

TEST_F(ModalTest, AlertDumpShowsTitleMessageAndButtonTitles) {
    auto alert = UIAlertView::initWithTitle("Notice", "Body", rec, std::string("OK"));
    alert->show();
    Json dump = ViewInspector::dump(*window);
    const auto& children = dump.get("children")->items();
    ASSERT_FALSE(children.empty());
    // The alert is the window's last child, since it was added after `under`.
    const Json& top = children.back();
    EXPECT_EQ(top.get("class")->asString(), "UIAlertView");
    EXPECT_EQ(top.get("title")->asString(), "Notice");
    EXPECT_EQ(top.get("message")->asString(), "Body");
    // The button's title appears somewhere in the serialized dump, not at a fixed place.
    EXPECT_NE(dump.serialize().find(R"("title":"OK")"), std::string::npos);
}

} // namespace
