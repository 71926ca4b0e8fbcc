/*
 * Exercises the settings screen's update check against a stub server path. Tapping row (2, 0) sets
 * mIsCheckingUpdate, shows a masking progress indicator and starts a time-out timer. The check
 * ends when updateCheckCallBack receives an answer or when the timer fires. The fixture helpers
 * run the main run loop until a condition holds or a bound passes, and timeOut makes the timer due
 * at once instead of waiting seven seconds. Held replies, released later, order each answer
 * against time-outs, newer checks and a released screen. SettingUpdateResultTest passes parsed
 * results straight to the callback to check the version comparison and the alert.
 */
#include "app/core/SharedStates.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/RunLoop.h"
#include "tests/app/screens/SettingScreen.h"

#include <atomic>
#include <chrono>
#include <thread>

// The update check: one at a time behind a mask, ended by its answer or by the time-out,
// whichever comes first; the new-version alert and its "Update now".
namespace {

using testsupport::TestDevice;
// The server counts requests per path, so this path tells how many checks reached it.
constexpr const char* kUpdatePath = "/report/check_update.json";

StubReply json(std::string body) {
    return StubReply{200, "application/json", std::move(body)};
}

// The answer is held at the server until release().
StubReply held(std::string body) {
    StubReply reply = json(std::move(body));
    reply.holdAfter = 0;
    return reply;
}

// A newer-version answer with notes and an address; the application reports version 1.0, so 9.0 is
// newer.
constexpr const char* kNewer =
    R"({"update": true, "version": "9.0", "update_log": "Faster", "path": "http://127.0.0.1:1/get"})";

class SettingUpdateCheckTest : public SettingScreenTest {
protected:
    // Lets the time-out come due now and runs the loop until it has been handled.
    bool timeOut() {
        auto timer = screen->mUpdateCheckOuttimeTimer();
        // With no running time-out there is nothing to force, and the false result fails the
        // caller's ASSERT instead of waiting.
        if (!timer || !timer->isValid()) {
            return false;
        }
        // Moving the fire date to now lets the next run-loop pass fire it; the loop then runs up
        // to 5 seconds until the checking flag clears.
        timer->setFireDate(NSDate::date());
        return RunLoop::main().runUntil([&] { return !screen->mIsCheckingUpdate(); }, 5);
    }
    // The count is cumulative over the test, so the second check waits for 2.
    bool requestsArrive(size_t count) {
        return RunLoop::main().runUntil([&] { return server.countFor(kUpdatePath) >= count; }, 10);
    }
    bool checkEnds() {
        return RunLoop::main().runUntil([&] { return !screen->mIsCheckingUpdate(); }, 10);
    }
    // Waits until the main loop has nothing queued, so late replies and their callbacks have all
    // run.
    bool allQuiet() {
        return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 10);
    }
};

TEST_F(SettingUpdateCheckTest, ATapStartsOneCheckBehindAMask) {
    // A held answer keeps the check running while the mask and the timer are examined.
    answerUpdatesWith([](int) { return held(R"({"update": false})"); });
    tapRow(2, 0);
    EXPECT_TRUE(screen->mIsCheckingUpdate());
    auto indicator = screen->updateCheckIndicator();
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->state(), ProgressIndicator::State::Spinning);
    EXPECT_EQ(indicator->status(), "Checking");
    EXPECT_EQ(indicator->mask(), ProgressIndicatorMask::Clear);
    EXPECT_EQ(indicator->panelColor(), UIColor::blackColor());
    auto timer = screen->mUpdateCheckOuttimeTimer();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->isValid());
    const double remaining = timer->fireDate().timeIntervalSinceNow();
    // The time-out is about seven seconds away: more than 6.5 and at most 7 remain.
    EXPECT_GT(remaining, 6.5);
    EXPECT_LE(remaining, 7);
    ASSERT_TRUE(requestsArrive(1));

    // Neither a second tap (the mask takes it) nor a second call starts another check.
    tapRow(2, 0);
    tapRow(2, 2);
    EXPECT_EQ(topScreen(), screen) << "the mask keeps the user on the screen";
    tap(CGPointMake(40, 545));
    EXPECT_EQ(tabs->selectedIndex(), 3) << "and on the tab";
    // A direct call while a check runs returns early: same indicator, same timer, and still one
    // overlay.
    screen->checkUpdate();
    EXPECT_EQ(screen->updateCheckIndicator(), indicator);
    EXPECT_EQ(screen->mUpdateCheckOuttimeTimer(), timer);
    EXPECT_EQ(window->overlays().size(), 1u);

    server.release();
    ASSERT_TRUE(checkEnds());
    EXPECT_EQ(server.countFor(kUpdatePath), 1u);
    // The answer invalidates the timer and the server saw only the one request.
    EXPECT_FALSE(timer->isValid()) << "the answer ends the time-out";
}

TEST_F(SettingUpdateCheckTest, NoAnswerWithinSevenSecondsIsAnErrorAndALaterAnswerIsIgnored) {
    answerUpdatesWith([](int) { return held(kNewer); });
    tapRow(2, 0);
    ASSERT_TRUE(requestsArrive(1));
    auto indicator = screen->updateCheckIndicator();
    ASSERT_TRUE(indicator);
    // The time-out marks the indicator failed and schedules its removal about 1.7 seconds later,
    // within 0.3.
    ASSERT_TRUE(timeOut());
    EXPECT_EQ(indicator->state(), ProgressIndicator::State::Failed);
    EXPECT_EQ(indicator->status(), "Update checking error");
    auto removal = indicator->dismissTimer();
    ASSERT_TRUE(removal);
    EXPECT_NEAR(removal->fireDate().timeIntervalSinceNow(), 1.7, 0.3);

    // The answer offering a newer version comes after all.
    server.release();
    ASSERT_TRUE(allQuiet());
    settle();
    EXPECT_TRUE(alerts().empty());
    // The late answer was dropped: it stored no update path and showed no alert.
    EXPECT_FALSE(screen->mPathForUpdate());
    EXPECT_EQ(indicator->state(), ProgressIndicator::State::Failed);
    EXPECT_EQ(indicator->status(), "Update checking error");
    // The same removal timer remains, so the late answer did not reschedule the indicator.
    EXPECT_EQ(indicator->dismissTimer(), removal);
}

TEST_F(SettingUpdateCheckTest, AnEarlierChecksLateAnswerDoesNotEndANewerCheck) {
    std::atomic<bool> firstReleased{false};
    // Requests are numbered from 1. The first is held at the server; the second waits until the
    // first is let go, then 300 ms more, so the older answer arrives first.
    answerUpdatesWith([&firstReleased](int number) {
        if (number == 1) {
            return held(kNewer);
        }
        // A slow server: the newer check's answer comes well after the earlier one.
        while (!firstReleased) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        return json(R"({"update": false})");
    });
    tapRow(2, 0);
    ASSERT_TRUE(requestsArrive(1));
    // The first check has to time out before a new one can start.
    ASSERT_TRUE(timeOut());
    auto first = screen->updateCheckIndicator();

    screen->checkUpdate();
    ASSERT_TRUE(requestsArrive(2));
    auto second = screen->updateCheckIndicator();
    // The new check builds its own indicator.
    ASSERT_NE(second, first);
    server.release();
    // Releases the first answer, then unblocks the second reply.
    firstReleased = true;
    ASSERT_TRUE(checkEnds());
    ASSERT_TRUE(allQuiet());
    settle();
    // Had the first answer been taken, kNewer would have shown an alert; the second check ends
    // with its own "no update".
    EXPECT_TRUE(alerts().empty()) << "the earlier answer was dropped";
    EXPECT_EQ(second->state(), ProgressIndicator::State::Succeeded);
    EXPECT_EQ(second->status(), "No updates found");
}

TEST_F(SettingUpdateCheckTest, AnAnswerAfterTheScreenHasGoneTouchesNothing) {
    answerUpdatesWith([](int) { return held(kNewer); });
    tapRow(2, 0);
    ASSERT_TRUE(requestsArrive(1));
    auto indicator = screen->updateCheckIndicator();
    auto timer = screen->mUpdateCheckOuttimeTimer();
    ASSERT_TRUE(indicator && timer);

    // The screen goes (on the device it lives for the whole run; a rebuilt root drops it).
    std::weak_ptr<SettingViewController> gone = screen;
    // The window, the shared state, the fixture's table and controllers each hold a strong
    // reference; all must go before the screen can be freed.
    window->setRootViewController(nullptr);
    SharedStates::shared()->forgetTabControllerForTesting();
    table.reset();
    screen.reset();
    nav.reset();
    tabs.reset();
    ASSERT_TRUE(gone.expired());
    // Destroying the screen invalidates the time-out and dismisses its mask.
    EXPECT_FALSE(timer->isValid()) << "its time-out goes with it";
    EXPECT_EQ(indicator->state(), ProgressIndicator::State::Dismissed)
        << "its mask does not stay over the screen";

    // The held answer then arrives with no screen to receive it and shows nothing.
    server.release();
    ASSERT_TRUE(allQuiet());
    settle();
    EXPECT_TRUE(alerts().empty());
}

// One case: the application's version, the parsed answer, and the expected alert title.
struct ResultCase {
    const char* currentVersion;
    const char* result;
    const char* alertTitle; // null: "No updates found"
};

class SettingUpdateResultTest : public SettingUpdateCheckTest {
protected:
    // Empty, so no launch happens before each case; check() launches with its own bundle version.
    void SetUp() override {}

    // Runs one check whose answer is `result`, for an application of `version`.
    void check(const ResultCase& c) {
        // The bundle must outlive the launch that points at its path, so it is kept in a member
        // until the next case replaces it.
        bundle = std::make_unique<VersionedBundle>(c.currentVersion);
        launch({.device = {.appBundle = bundle->path()}});
        // The service gives no usable answer; the result is handed over here instead.
        answerUpdatesWith([](int) { return StubReply{500, "text/plain", "busy"}; });
        tapRow(2, 0);
        ASSERT_TRUE(requestsArrive(1));
        ASSERT_TRUE(allQuiet());
        // The failed reply has been handled but the check is still running, so the result passed
        // next is taken as its answer.
        ASSERT_TRUE(screen->mIsCheckingUpdate());
        auto result = Json::parse(c.result);
        ASSERT_TRUE(result) << c.result;
        indicator = screen->updateCheckIndicator();
        screen->updateCheckCallBack(*result);
        EXPECT_FALSE(screen->mIsCheckingUpdate());
        // The answer must end the check and its time-out at once.
        EXPECT_FALSE(screen->mUpdateCheckOuttimeTimer()->isValid());
        EXPECT_TRUE(alerts().empty()) << "the alert waits until the answer has been handled";
        // The alert is asserted absent before this point and expected after settle().
        settle();
    }

    std::unique_ptr<VersionedBundle> bundle;
    std::shared_ptr<ProgressIndicator> indicator;
};

TEST_F(SettingUpdateResultTest, ANewerVersionIsAnnouncedAndAnythingElseIsNoUpdate) {
    // Versions compare per dotted number: 1.9 < 1.10, and 1.9.9 < 2.0. An equal or older version
    // means no update, as does an update flag that is false, "0" or absent. So does a missing or
    // numeric version. 1 and "YES" count as true. The title is "New Version Found" followed
    // directly by the version, so "1.10" gives "New Version Found1.10".
    const ResultCase cases[] = {
        {"1.9", R"({"update": true, "version": "1.10", "update_log": "Notes", "path": "p"})",
         "New Version Found1.10"},
        {"1.10", R"({"update": true, "version": "1.10", "update_log": "Notes"})", nullptr},
        {"1.9.9", R"({"update": true, "version": "2.0"})", "New Version Found2.0"},
        {"1.0", R"({"update": true, "version": "0.9"})", nullptr},
        {"1.0", R"({"update": false, "version": "2.0"})", nullptr},
        {"1.0", R"({"version": "2.0"})", nullptr},
        {"1.0", R"({"update": true})", nullptr},
        {"1.0", R"({"update": true, "version": 2})", nullptr},
        {"1.0", R"({"update": 1, "version": "2"})", "New Version Found2"},
        {"1.0", R"({"update": "YES", "version": "2"})", "New Version Found2"},
        {"1.0", R"({"update": "0", "version": "2"})", nullptr},
        {"1.0", R"({})", nullptr},
    };
    for (const auto& c : cases) {
        check(c);
        ASSERT_TRUE(indicator) << c.result;
        auto shown = alerts();
        if (c.alertTitle) {
            // On an alert the indicator is dismissed at once instead of showing a result.
            EXPECT_EQ(indicator->state(), ProgressIndicator::State::Dismissed)
                << c.result << ": dismissed at once, without a text";
            ASSERT_EQ(shown.size(), 1u) << c.result;
            EXPECT_EQ(shown[0]->title(), c.alertTitle);
            EXPECT_EQ(shown[0]->buttonTitleAtIndex(0), "Ignore");
            // Ignore is the cancel button at index 0; Update now is index 1, and there are only
            // these two.
            EXPECT_EQ(shown[0]->cancelButtonIndex(), 0);
            EXPECT_EQ(shown[0]->buttonTitleAtIndex(1), "Update now");
            EXPECT_EQ(shown[0]->numberOfButtons(), 2);
        } else {
            EXPECT_TRUE(shown.empty()) << c.result;
            EXPECT_EQ(indicator->state(), ProgressIndicator::State::Succeeded) << c.result;
            EXPECT_EQ(indicator->status(), "No updates found") << c.result;
            ASSERT_TRUE(indicator->dismissTimer());
            // Without an alert the indicator reports success and removes itself about 1.7 seconds
            // later.
            EXPECT_NEAR(indicator->dismissTimer()->fireDate().timeIntervalSinceNow(), 1.7, 0.3);
        }
    }
}

TEST_F(SettingUpdateCheckTest, TheAnswerComesThroughTheServiceAndItsAlertShowsTheNotes) {
    answerUpdatesWith([](int) { return json(kNewer); });
    tapRow(2, 0);
    ASSERT_TRUE(checkEnds());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !alerts().empty(); }, 5));
    auto alert = alerts().at(0);
    EXPECT_EQ(alert->title(), "New Version Found9.0");
    EXPECT_EQ(alert->message(), "Faster");
    EXPECT_EQ(screen->mPathForUpdate(), "http://127.0.0.1:1/get");
    // Once the alert is up, the screen no longer holds an indicator.
    EXPECT_FALSE(screen->updateCheckIndicator()) << "the indicator has gone";
    const auto asked = server.requests().back().target;
    // The request carries the application's version in its query.
    EXPECT_NE(asked.find("version=1.0"), std::string::npos) << asked;
}

TEST_F(SettingUpdateCheckTest, UpdateNowOpensTheAnnouncedAddressAndIgnoreDoesNothing) {
    screen->showNewUpdateInfoOnMainThread(*Json::parse(kNewer));
    ASSERT_EQ(alerts().size(), 1u);
    // Ignore dismisses the alert and opens nothing.
    tapView(alerts()[0]->buttonAtIndex(0));
    EXPECT_TRUE(dev->device().urls().empty());
    EXPECT_TRUE(alerts().empty());

    screen->showNewUpdateInfoOnMainThread(*Json::parse(kNewer));
    ASSERT_EQ(alerts().size(), 1u);
    tapView(alerts()[0]->buttonAtIndex(1));
    // Update now opens the path stored from the announcement.
    EXPECT_EQ(dev->device().urls(), std::vector<std::string>{"http://127.0.0.1:1/get"});
}

TEST_F(SettingUpdateCheckTest, UpdateNowWithoutAnAddressDoesNothing) {
    screen->showNewUpdateInfoOnMainThread(*Json::parse(kNewer));
    EXPECT_EQ(screen->mPathForUpdate(), "http://127.0.0.1:1/get");
    // The next announcement names no address: the earlier one is not kept.
    screen->showNewUpdateInfoOnMainThread(*Json::parse(R"({"update": true, "version": "9.1"})"));
    // The stored path follows each announcement and becomes empty when one has none.
    EXPECT_FALSE(screen->mPathForUpdate());
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1]->title(), "New Version Found9.1");
    EXPECT_EQ(shown[1]->message(), "");
    // Update now then has no address and opens nothing.
    tapView(shown[1]->buttonAtIndex(1));
    EXPECT_TRUE(dev->device().urls().empty());
}

TEST_F(SettingUpdateCheckTest, AResultWithNoCheckRunningIsIgnored) {
    // The callback only acts while a check runs; with none, it shows no alert and builds no
    // indicator.
    screen->updateCheckCallBack(*Json::parse(kNewer));
    settle();
    EXPECT_TRUE(alerts().empty());
    EXPECT_FALSE(screen->updateCheckIndicator());
}

TEST_F(SettingUpdateCheckTest, TheGenericUpdateCallbackOnlyLogs) {
    screen->appUpdate(*Json::parse(R"({"update": true})"));
    settle();
    EXPECT_TRUE(alerts().empty());
    const auto log = dev->device().logLines();
    ASSERT_FALSE(log.empty());
    // The log line is a fixed prefix followed by the answer as compact JSON, and nothing is shown.
    EXPECT_EQ(log.back(), "自定义更新 {\"update\":true}");
}

} // namespace
