/*
 * Runs host::Automation on scripts read from a string, against a test device showing one 320x568
 * window. The window holds a pan-recording view along its bottom and a "Download" button. Each run
 * builds a fresh Automation whose hooks count finished steps and record activation changes; it
 * returns the script's exit status and captures output and errors for the checks. The tests cover
 * touches, drags, run-loop waiting and simulated time, and dump and screenshot files. They also
 * check that a bad or failing line stops the script and names its line number. The text commands
 * tap-text and wait-for must find only what is visible, and tap-text only what can be touched.
 */
#include "host/Automation.h"
#include "tests/support/TestDevice.h"

#include "platform/foundation/RunLoop.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Counts the control events delivered through addTarget; it is held by shared_ptr because
// addTarget takes the target that way.
class Taps {
public:
    void down(const std::shared_ptr<UIControl>&) { ++downs; }
    void upInside(const std::shared_ptr<UIControl>&) { ++ups; }
    int downs = 0;
    int ups = 0;
};

// A view that takes over drags, recording where the finger went.
class PanRecorder : public UIView {
public:
    using UIView::UIView;
    bool handlesPan() const override { return true; }
    // Records the start point rather than the current one, so began[0] is where the drag began.
    void panBegan(CGPoint start, CGPoint current) override { began.push_back(start); }
    void panMoved(CGPoint current) override { moved.push_back(current); }
    void panEnded(CGPoint current) override { ended.push_back(current); }
    std::vector<CGPoint> began, moved, ended;
};

class AutomationFixture : public testing::Test {
protected:
    // screen_ reads the device's settings, so dev_ must be built first; members are built in
    // declaration order, and dev_ is declared before screen_.
    AutomationFixture() : screen_(dev_.device().settings()) {}

    void SetUp() override {
        window_ = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window_->setBackgroundColor(UIColor::whiteColor());
        // The pan view covers y 300 to 568, below the button's 100 to 144, so a tap at (160, 120)
        // hits the button and a drag from y 500 hits the recorder.
        pan_ = std::make_shared<PanRecorder>(CGRectMake(0, 300, 320, 268));
        window_->addSubview(pan_);
        button_ = UIButton::initWithFrame(CGRectMake(100, 100, 120, 44));
        button_->setTitle("Download", UIControlStateNormal);
        button_->addTarget(taps_, &Taps::down, UIControlEventTouchDown);
        button_->addTarget(taps_, &Taps::upInside, UIControlEventTouchUpInside);
        window_->addSubview(button_);
        window_->makeKeyAndVisible();
        dir_ = dev_.root().parent_path() / "out";
        fs::create_directories(dir_);
    }
    void TearDown() override { window_->setHidden(true); }

    // Each call makes a new Automation over the same screen and device and clears out_ and err_,
    // so checks see only this run's text. steps_ and activeCalls_ are not reset between runs.
    int run(const std::string& script) {
        host::Automation::Hooks hooks;
        hooks.afterStep = [this] { ++steps_; };
        hooks.setActive = [this](bool a) { activeCalls_.push_back(a); };
        host::Automation automation(screen_, dev_.device(), hooks);
        std::istringstream in(script);
        out_.str("");
        err_.str("");
        return automation.run(in, out_, err_);
    }

    testsupport::TestDevice dev_;
    host::ScreenRenderer screen_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIButton> button_;
    std::shared_ptr<PanRecorder> pan_;
    std::shared_ptr<Taps> taps_ = std::make_shared<Taps>();
    fs::path dir_;
    std::ostringstream out_, err_;
    int steps_ = 0;
    std::vector<bool> activeCalls_;
};

TEST_F(AutomationFixture, TapOnAControlIsTouchDownThenUpInside) {
    // (160, 120) lies inside the button, which spans x 100 to 220 and y 100 to 144; (10, 10) lies
    // outside it, so the second tap leaves both counts unchanged.
    EXPECT_EQ(run("tap 160 120\n"), 0);
    EXPECT_EQ(taps_->downs, 1);
    EXPECT_EQ(taps_->ups, 1);
    EXPECT_EQ(run("tap 10 10\n"), 0);
    EXPECT_EQ(taps_->downs, 1);
    EXPECT_EQ(taps_->ups, 1);
}

TEST_F(AutomationFixture, PressAndReleaseAreSeparateHalves) {
    EXPECT_EQ(run("press 160 120\n"), 0);
    EXPECT_EQ(taps_->downs, 1);
    EXPECT_EQ(taps_->ups, 0);
    EXPECT_EQ(run("release 160 120\n"), 0);
    EXPECT_EQ(taps_->ups, 1);
}

TEST_F(AutomationFixture, DragMovesTheFingerInStepsToTheEnd) {
    // A drag from y 500 to 350 over 100 ms must start and end on those points, report at least
    // three moves whose y never rises, and never touch the button.
    EXPECT_EQ(run("drag 160 500 160 350 100\n"), 0);
    ASSERT_EQ(pan_->began.size(), 1u);
    EXPECT_DOUBLE_EQ(pan_->began[0].y, 500);
    ASSERT_EQ(pan_->ended.size(), 1u);
    EXPECT_DOUBLE_EQ(pan_->ended[0].x, 160);
    EXPECT_DOUBLE_EQ(pan_->ended[0].y, 350);
    ASSERT_GE(pan_->moved.size(), 3u);
    for (size_t i = 1; i < pan_->moved.size(); ++i) {
        EXPECT_LE(pan_->moved[i].y, pan_->moved[i - 1].y);
    }
    EXPECT_EQ(taps_->downs, 0);
}

TEST_F(AutomationFixture, WaitAndIdleRunTheMainLoop) {
    bool timerFired = false;
    // dispatchAfter counts in seconds while scripts count in ms: 0.02 s is 20 ms, so the timer
    // comes due inside "wait 200".
    RunLoop::main().dispatchAfter(0.02, [&] { timerFired = true; });
    EXPECT_EQ(run("wait 200\n"), 0);
    EXPECT_TRUE(timerFired);

    std::atomic<bool> delivered{false};
    // The worker ends this activity only after posting its block, so while the activity lasts the
    // block is still to come. The test expects "idle 5000" to return with it delivered.
    RunLoop::main().beginActivity();
    std::thread worker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        dispatchMain([&] { delivered = true; });
        RunLoop::main().endActivity();
    });
    EXPECT_EQ(run("idle 5000\n"), 0);
    worker.join();
    EXPECT_TRUE(delivered);
}

TEST_F(AutomationFixture, AdvanceFiresTheTimersDueOnTheWayInDateOrder) {
    std::string order;
    // advance 100000 ms moves 100 s. b fires at 60 s and sets c for 60 + 30 = 90 s, then a fires
    // at 100 s, giving "bca". "late", at 150 s, needs the next 50 s advance.
    RunLoop::main().dispatchAfter(100, [&] { order += "a"; });
    // A timer set by a timer comes due within the same stretch.
    RunLoop::main().dispatchAfter(60, [&] {
        order += "b";
        RunLoop::main().dispatchAfter(30, [&] { order += "c"; });
    });
    RunLoop::main().dispatchAfter(150, [&] { order += "late"; });
    const double before = RunLoop::now();
    EXPECT_EQ(run("advance 100000\n"), 0);
    EXPECT_EQ(order, "bca");
    // The clock moves the full stretch, not just to the last timer that fired.
    EXPECT_GE(RunLoop::now() - before, 100);
    EXPECT_EQ(run("advance 50000\n"), 0);
    EXPECT_EQ(order, "bcalate");
}

TEST_F(AutomationFixture, ActivationGoesThroughTheHook) {
    EXPECT_EQ(run("deactivate\nactivate\n"), 0);
    EXPECT_EQ(activeCalls_, (std::vector<bool>{false, true}));
}

TEST_F(AutomationFixture, DumpWritesTheTreeAndRecords) {
    // Run before the dump, so the dump's host commands list it first.
    dev_.device().runCommand("killall SpringBoard");
    auto file = dir_ / "dump.json";
    EXPECT_EQ(run("dump " + file.string() + "\ndump -\n"), 0);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto json = Json::parse(text);
    ASSERT_TRUE(json);
    // The screen is 320 points wide, and the button's screen frame is four numbers, starting at
    // its x of 100.
    EXPECT_EQ(json->get("screen")->get("width")->asNumber(), 320);
    const auto& windows = json->get("windows")->items();
    ASSERT_EQ(windows.size(), 1u);
    bool foundButton = false;
    for (const auto& child : windows[0].get("children")->items()) {
        if (child.get("class")->asString() == "UIButton") {
            foundButton = true;
            EXPECT_EQ(child.get("title")->asString(), "Download");
            const auto& frame = child.get("screen")->items();
            ASSERT_EQ(frame.size(), 4u);
            EXPECT_EQ(frame[0].asNumber(), 100);
        }
    }
    EXPECT_TRUE(foundButton);
    EXPECT_EQ(json->get("host")->get("commands")->items().at(0).asString(), "killall SpringBoard");
    // "dump -" prints the same object on the output.
    auto printed = Json::parse(out_.str());
    ASSERT_TRUE(printed);
    // Comparing serialized forms checks that the file and the printed copy hold the same content.
    EXPECT_EQ(printed->serialize(), json->serialize());
}

TEST_F(AutomationFixture, ShotIsAPNGAtTheScreensScale) {
    auto file = dir_ / "shot.png";
    EXPECT_EQ(run("shot " + file.string() + "\n"), 0);
    auto bitmap = render::decodeImageFile(file.string());
    ASSERT_TRUE(bitmap);
    // 320x568 points at scale 2 give 640x1136 pixels. Row 600, column 20 is point (10, 300); the
    // pixels are stored row by row, so its index is row times width plus column.
    EXPECT_EQ(bitmap->width, 640);
    EXPECT_EQ(bitmap->height, 1136);
    // The white window shows below the status bar.
    EXPECT_EQ(bitmap->argb[static_cast<size_t>(600) * 640 + 20], 0xffffffffu);
}

TEST_F(AutomationFixture, ABadLineStopsTheScriptWithItsNumber) {
    EXPECT_NE(run("# start\ntap 160 120\n\nswipe 1 2\ntap 160 120\n"), 0);
    EXPECT_NE(err_.str().find("line 4"), std::string::npos) << err_.str();
    EXPECT_EQ(taps_->ups, 1); // the line after the bad one never ran
}

TEST_F(AutomationFixture, AFailingStepStopsTheScriptWithItsNumber) {
    auto bad = dir_ / "missing" / "shot.png";
    EXPECT_NE(run("tap 160 120\nshot " + bad.string() + "\ntap 160 120\n"), 0);
    EXPECT_NE(err_.str().find("line 2"), std::string::npos) << err_.str();
    EXPECT_EQ(taps_->ups, 1);
}

TEST_F(AutomationFixture, EchoNarratesOnTheOutputInOrder) {
    EXPECT_EQ(run("echo one\ntap 160 120\necho two words\n"), 0);
    // echo writes the rest of its line, inner spaces kept, followed by a newline.
    EXPECT_EQ(out_.str(), "one\ntwo words\n");
    EXPECT_EQ(taps_->ups, 1);
}

TEST_F(AutomationFixture, WindowShotNeedsAWindow) {
    EXPECT_NE(run("window-shot " + (dir_ / "w.png").string() + "\n"), 0);
    EXPECT_NE(err_.str().find("needs a window"), std::string::npos) << err_.str();
}

TEST_F(AutomationFixture, QuitEndsTheScript) {
    EXPECT_EQ(run("tap 160 120\nquit\ntap 160 120\n"), 0);
    EXPECT_EQ(taps_->ups, 1);
    EXPECT_EQ(steps_, 1);
}

// --- Scripts that name what they touch ---

class Clicks : public UIAlertViewDelegate {
public:
    // Keeps every button index the alert reports, in order.
    void clickedButtonAtIndex(const std::shared_ptr<UIAlertView>&, int index) override {
        clicked.push_back(index);
    }
    std::vector<int> clicked;
};

std::shared_ptr<UILabel> addLabel(const std::shared_ptr<UIView>& parent, CGRect frame,
                                  const std::string& text) {
    auto label = UILabel::initWithFrame(frame);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

TEST_F(AutomationFixture, TapTextTapsTheButtonShowingTheText) {
    // The button's title label shows the same text: the two count once.
    EXPECT_EQ(run("tap-text Download\n"), 0) << err_.str();
    EXPECT_EQ(taps_->downs, 1);
    EXPECT_EQ(taps_->ups, 1);
}

// The label's text pads "1. Bells" with blank lines. With a time of 0, wait-for passes only if the
// match ignores that padding at once.
TEST_F(AutomationFixture, TapTextIgnoresTheLineBreaksPaddingALabel) {
    // A label aligned to its top carries blank lines after its text.
    auto row = std::make_shared<PanRecorder>(CGRectMake(0, 200, 320, 60));
    window_->addSubview(row);
    auto label = addLabel(row, CGRectMake(10, 5, 200, 50), "1. Bells\n \n ");
    label->setNumberOfLines(3);
    EXPECT_EQ(run("wait-for 1. Bells 0\n"), 0) << err_.str();
}

TEST_F(AutomationFixture, TapTextTouchesTheVisiblePartOfAClippedButton) {
    // Half of the button lies outside a clipping container: the tap lands on the half shown.
    auto box = UIView::initWithFrame(CGRectMake(0, 200, 100, 40));
    box->setClipsToBounds(true);
    window_->addSubview(box);
    auto half = UIButton::initWithFrame(CGRectMake(60, 0, 80, 40));
    half->setTitle("Half", UIControlStateNormal);
    half->addTarget(taps_, &Taps::upInside, UIControlEventTouchUpInside);
    box->addSubview(half);
    EXPECT_EQ(run("tap-text Half\n"), 0) << err_.str();
    EXPECT_EQ(taps_->ups, 1);
}

// One way to keep the label from view; name becomes the test's suffix.
struct Unseen {
    const char* name;
    std::function<void(UIView& label, UIView& box)> hide;
};

class TapTextUnseen : public AutomationFixture, public testing::WithParamInterface<Unseen> {};

TEST_P(TapTextUnseen, FailsWithTheLineNumber) {
    auto box = UIView::initWithFrame(CGRectMake(0, 200, 320, 100));
    box->setClipsToBounds(true);
    window_->addSubview(box);
    auto label = addLabel(box, CGRectMake(10, 10, 200, 30), "Ringtones");
    GetParam().hide(*label, *box);
    EXPECT_NE(run("# find it\ntap-text Ringtones\n"), 0);
    EXPECT_NE(err_.str().find("line 2"), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find("\"Ringtones\""), std::string::npos) << err_.str();
    EXPECT_NE(run("wait-for Ringtones 50\n"), 0);
    EXPECT_NE(err_.str().find("did not show within 50 ms"), std::string::npos) << err_.str();
}

// ClippedAway moves the label to y 120, past the box's height of 100. ScrolledAway shifts the
// box's bounds by 60, so the label's y 10 to 40 ends up at -50 to -20. BelowTheScreen puts the box
// at y 600, past the 568 height. OtherText shows a match must be whole: "Ringtone" is not
// "Ringtones".
INSTANTIATE_TEST_SUITE_P(
    Hidden, TapTextUnseen,
    testing::Values(
        Unseen{"Hidden", [](UIView& l, UIView&) { l.setHidden(true); }},
        Unseen{"ParentHidden", [](UIView&, UIView& b) { b.setHidden(true); }},
        Unseen{"Transparent", [](UIView&, UIView& b) { b.setAlpha(0); }},
        Unseen{"ClippedAway", [](UIView& l, UIView&) { l.setFrame(CGRectMake(10, 120, 200, 30)); }},
        Unseen{"ScrolledAway",
               [](UIView&, UIView& b) { b.setBounds(CGRectMake(0, 60, 320, 100)); }},
        Unseen{"BelowTheScreen",
               [](UIView&, UIView& b) { b.setFrame(CGRectMake(0, 600, 320, 100)); }},
        Unseen{"OtherText",
               [](UIView& l, UIView&) { static_cast<UILabel&>(l).setText("Ringtone"); }}),
    [](const testing::TestParamInfo<Unseen>& info) { return info.param.name; });

TEST_F(AutomationFixture, TapTextRefusesSeveralMatchesAndTapsNone) {
    // A second "Download" button makes the text ambiguous.
    auto other = UIButton::initWithFrame(CGRectMake(100, 200, 120, 44));
    other->setTitle("Download", UIControlStateNormal);
    other->addTarget(taps_, &Taps::upInside, UIControlEventTouchUpInside);
    window_->addSubview(other);
    EXPECT_NE(run("tap-text Download\n"), 0);
    EXPECT_NE(err_.str().find("2 visible labels or buttons"), std::string::npos) << err_.str();
    // The error lists each match by its center: (160, 122) is the fixture's button, at 100 + 120/2
    // and 100 + 44/2. Neither button is tapped.
    EXPECT_NE(err_.str().find("(160, 122)"), std::string::npos) << err_.str();
    EXPECT_EQ(taps_->ups, 0);
}

// With the alert shown, tap-text on Download fails because the alert covers it, yet wait-for still
// finds it, so being visible and being touchable are judged apart. "Now" is reported as index 1,
// after the "Later" button; the alert closes after the click and the button underneath gets no
// touch.
TEST_F(AutomationFixture, TapTextReachesOnlyTheAlertInFront) {
    auto clicks = std::make_shared<Clicks>();
    auto alert = UIAlertView::initWithTitle("Notice", "Reboot now?", clicks, "Later", {"Now"});
    alert->show();
    // The button under the alert is drawn but cannot be touched.
    EXPECT_NE(run("tap-text Download\n"), 0);
    EXPECT_NE(err_.str().find("covers"), std::string::npos) << err_.str();
    EXPECT_EQ(run("wait-for Download 0\nwait-for Reboot now? 0\n"), 0) << err_.str();
    EXPECT_EQ(run("tap-text Now\n"), 0) << err_.str();
    EXPECT_EQ(clicks->clicked, std::vector<int>{1});
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(taps_->downs, 0);
}

TEST_F(AutomationFixture, WaitForRunsTheLoopUntilTheTextShows) {
    auto label = addLabel(window_, CGRectMake(10, 250, 200, 30), "Downloading");
    // 0.05 s is within the 5000 ms wait. Afterwards tap-text Download still matches only the
    // button, since the label's text is not "Download".
    RunLoop::main().dispatchAfter(0.05, [label] { label->setText("Set As Current Tone?"); });
    EXPECT_EQ(run("wait-for Set As Current Tone? 5000\ntap-text Download\n"), 0) << err_.str();
    EXPECT_EQ(label->text(), "Set As Current Tone?");
    EXPECT_EQ(taps_->ups, 1);
}

TEST_F(AutomationFixture, WaitForGivesUpAfterItsTimeWithTheLineNumber) {
    auto label = addLabel(window_, CGRectMake(10, 250, 200, 30), "Downloading");
    RunLoop::main().dispatchAfter(30, [label] { label->setText("Done"); });
    EXPECT_NE(run("wait-for Done 100\ntap 160 120\n"), 0);
    EXPECT_NE(err_.str().find("line 1: \"Done\" did not show within 100 ms"), std::string::npos)
        << err_.str();
    EXPECT_EQ(taps_->ups, 0);
    EXPECT_EQ(label->text(), "Downloading");
}

} // namespace
