/*
 * Tests UIApplicationMain, the entry point that looks up an application class and a delegate class
 * by name. With an installed runner, the runner gets argc and argv plus a launch callback.
 * Launching runs the registered loads, builds the named delegate and calls its
 * didFinishLaunchingWithOptions; the state ends up active, and the runner's return value comes
 * back. Unknown class names give 1 before the runner runs. Without a runner, the main loop runs on
 * an installed test device, or 1 is returned if there is none. The global `events` log records the
 * order across the runner, loads and delegate. The fixture resets the shared application and the
 * runner around every test.
 */
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/LoadRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIApplication.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Global, because the delegate's constructor and the load callbacks have no handle on test-local
// state. SetUp clears it.
std::vector<std::string> events;

struct EntryDelegate : UIApplicationDelegate {
    // Logs its construction, so tests see the delegate built after the loads and before launching.
    EntryDelegate() { events.push_back("delegate made"); }
    bool didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>&,
                                       const Json&) override {
        events.push_back("launched");
        return true;
    }
};

// Makes "EntryDelegate" a name UIApplicationMain can turn into a delegate. Tests pass this string
// or NSStringFromClass<EntryDelegate>().
const ClassRegistration<EntryDelegate, UIApplicationDelegate> entryDelegateClass("EntryDelegate");

class ApplicationMainTest : public testing::Test {
protected:
    void SetUp() override {
        events.clear();
        // Clears the delegate and state a previous test left on the shared application.
        UIApplication::sharedApplication()->resetForTesting();
    }
    void TearDown() override {
        // Without this, a runner set by one test would still run in the next, such as the
        // runner-less test.
        platform::setApplicationRunner(nullptr);
        UIApplication::sharedApplication()->resetForTesting();
    }
};

TEST_F(ApplicationMainTest, TheRunnerSetsUpThenLaunchesTheNamedDelegateAfterTheLoads) {
    // The load is logged after "runner set up", so loads run inside launch(), not on entry to
    // UIApplicationMain.
    registerLoad([] { events.push_back("load"); });
    char program[] = "app";
    char option[] = "--headless";
    char* argv[] = {program, option, nullptr};
    std::vector<std::string> seenArgs;
    platform::setApplicationRunner([&](int argc, char** args, const std::function<void()>& launch) {
        // Copies the arguments while the caller's argv is still valid.
        seenArgs.assign(args, args + argc);
        events.push_back("runner set up");
        launch();
        // UIApplicationMain returns this 7 unchanged.
        return 7;
    });

    EXPECT_EQ(UIApplicationMain(2, argv, std::nullopt, NSStringFromClass<EntryDelegate>()), 7);
    EXPECT_EQ(seenArgs, (std::vector<std::string>{"app", "--headless"}));
    EXPECT_EQ(events,
              (std::vector<std::string>{"runner set up", "load", "delegate made", "launched"}));
    auto app = UIApplication::sharedApplication();
    EXPECT_TRUE(std::dynamic_pointer_cast<EntryDelegate>(app->delegate()));
    EXPECT_EQ(app->applicationState(), UIApplicationStateActive);
    // The thread that called UIApplicationMain counts as the main thread.
    EXPECT_TRUE(RunLoop::main().isMainThread());
}

TEST_F(ApplicationMainTest, UnknownClassNamesStopBeforeAnythingRuns) {
    bool ran = false;
    platform::setApplicationRunner([&](int, char**, const std::function<void()>&) {
        ran = true;
        return 0;
    });
    // 1 for an unknown delegate name. Next, 1 for an unknown application class even with a known
    // delegate.
    EXPECT_EQ(UIApplicationMain(0, nullptr, std::nullopt, std::string("NoSuchDelegate")), 1);
    EXPECT_EQ(UIApplicationMain(0, nullptr, std::string("MyApplication"), "EntryDelegate"), 1);
    // Neither failure reached the runner or built a delegate.
    EXPECT_FALSE(ran);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(UIApplication::sharedApplication()->delegate());
}

TEST_F(ApplicationMainTest, WithoutADelegateNameTheApplicationLaunchesAlone) {
    platform::setApplicationRunner([](int, char**, const std::function<void()>& launch) {
        launch();
        return 0;
    });
    // The application class named here is accepted, and with no delegate name it launches alone.
    EXPECT_EQ(UIApplicationMain(0, nullptr, std::string("UIApplication"), std::nullopt), 0);
    EXPECT_FALSE(UIApplication::sharedApplication()->delegate());
    EXPECT_EQ(UIApplication::sharedApplication()->applicationState(), UIApplicationStateActive);
}

TEST_F(ApplicationMainTest, WithoutARunnerItRunsTheMainLoopOnTheInstalledDevice) {
    {
        // The device lives only inside this block, so none is installed for the second call.
        testsupport::TestDevice device;
        // Queued before the loop starts. It runs after launch, and stop() makes UIApplicationMain
        // return 0.
        dispatchMain([] {
            events.push_back("loop ran");
            RunLoop::main().stop();
        });
        EXPECT_EQ(UIApplicationMain(0, nullptr, std::nullopt, "EntryDelegate"), 0);
        EXPECT_EQ(events, (std::vector<std::string>{"delegate made", "launched", "loop ran"}));
    }
    // No device to run on: said at once, nothing launched.
    events.clear();
    UIApplication::sharedApplication()->resetForTesting();
    // No runner and no device: 1 at once, and the delegate is never built.
    EXPECT_EQ(UIApplicationMain(0, nullptr, std::nullopt, "EntryDelegate"), 1);
    EXPECT_TRUE(events.empty());
}

} // namespace
