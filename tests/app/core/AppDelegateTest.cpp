/*
 * Exercises `AppDelegate` launch: the key window and its tab-bar root, the usage report and
 * sharing services it starts, launch through `UIApplicationMain` by class name, and stability
 * under later lifecycle events. One `TestCatalogue` serves the whole suite. Each test first resets
 * the shared tab controller, the usage-report and social-share singletons and the shared
 * application. It then points the fresh usage report at the catalogue. `TearDown` drains the main
 * run loop before resetting again, so asynchronous work started by a launch cannot spill into the
 * next test.
 */
#include "app/core/AppDelegate.h"

#include "BuildConfig.h"
#include "app/core/SharedStates.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/SocialShare.h"
#include "platform/kits/UsageReport.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIWindow.h"
#include "service/TestCatalogue.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

class AppDelegateTest : public testing::Test {
protected:
    // Creates one catalogue before the first test and destroys it after the last, so every test
    // talks to the same service.
    static void SetUpTestSuite() {
        catalogueOwner = std::make_unique<chimora::service::TestCatalogue>(1);
    }
    static void TearDownTestSuite() { catalogueOwner.reset(); }

    // The singletons are reset before `setReportURL`, so the URL lands on the fresh instance that
    // `shared()` hands to the launch.
    void SetUp() override {
        ASSERT_TRUE(catalogue.ok()) << catalogue.error();
        SharedStates::shared()->forgetTabControllerForTesting();
        UsageReport::resetSharedForTesting();
        SocialShare::resetSharedForTesting();
        UsageReport::shared()->setReportURL(catalogue.reportURL());
        app = UIApplication::sharedApplication();
        app->resetForTesting();
    }
    void TearDown() override {
        // Waits up to 10 for pending work; the result is ignored here because `TearDown` only
        // needs the loop quiet before the resets.
        RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 10);
        app->resetForTesting();
        UsageReport::resetSharedForTesting();
        SocialShare::resetSharedForTesting();
    }

    static std::unique_ptr<chimora::service::TestCatalogue> catalogueOwner;
    testsupport::TestDevice device;
    // Bound per fixture instance. This is valid because gtest runs `SetUpTestSuite` before
    // constructing any fixture of the suite.
    chimora::service::TestCatalogue& catalogue = *catalogueOwner;
    std::shared_ptr<UIApplication> app;
};

std::unique_ptr<chimora::service::TestCatalogue> AppDelegateTest::catalogueOwner;

// With null launch options, the delegate must return true and install, as key window, a visible
// full-screen window. Its root is the tab controller also registered in `SharedStates`, holding
// four tabs.
TEST_F(AppDelegateTest, LaunchShowsTheTabRootInTheKeyWindow) {
    auto delegate = std::make_shared<AppDelegate>();
    EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(app, Json::null()));

    auto window = delegate->window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->frame(), CGRectMake(0, 0, 320, 568));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_FALSE(window->isHidden());
    EXPECT_EQ(window->backgroundColor(), UIColor::whiteColor());
    auto root = std::dynamic_pointer_cast<UITabBarController>(window->rootViewController());
    ASSERT_TRUE(root);
    EXPECT_EQ(root, SharedStates::shared()->getTabController());
    EXPECT_EQ(root->viewControllers().size(), 4u);
}

// The configuration is stored before launch, so only the refresh started by the launch can deliver
// it. The report's keys must match the build configuration and the shown formats.
TEST_F(AppDelegateTest, LaunchStartsTheServicesWithoutWaitingForTheConfiguration) {
    catalogue.store().setConfig("UPID_SHARE_TEXT_EN", "from the service");
    app->launch(std::make_shared<AppDelegate>());

    auto report = UsageReport::shared();
    EXPECT_TRUE(report->isStarted());
    EXPECT_EQ(report->appKey(), BuildConfig::kAppKey);
    EXPECT_EQ(report->reportPolicy(), 0);
    EXPECT_EQ(report->channelId(), BuildConfig::kChannelId);
    EXPECT_TRUE(std::regex_match(report->appKey(), std::regex("[0-9a-f]{24}")));
    EXPECT_TRUE(std::regex_match(report->channelId(), std::regex("[A-Za-z]{6}")));
    EXPECT_EQ(SocialShare::shared()->appKey(), BuildConfig::kAppKey);

    // The launch has returned while the parameters are still on their way.
    EXPECT_TRUE(report->isRefreshing());
    EXPECT_NE(SharedStates::shared()->getSharingText(), "from the service");
    // Fatal if the refresh never finishes within 10, so the sharing-text check below runs only
    // once the parameters have arrived.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !report->isRefreshing(); }, 10));
    EXPECT_EQ(SharedStates::shared()->getSharingText(), "from the service");
}

// As the process entry calls it, with a runner standing in for the simulated device's.
TEST_F(AppDelegateTest, TheProcessEntryLaunchesTheDelegateNamedByItsClass) {
    // `UIApplicationMain` finds the delegate by the class name string. The installed runner calls
    // the launch synchronously and counts it. The runner is cleared before any `ASSERT` can leave
    // the test early, so later tests get the default runner.
    EXPECT_EQ(NSStringFromClass<AppDelegate>(), "AppDelegate");
    int launches = 0;
    platform::setApplicationRunner([&](int, char**, const std::function<void()>& launch) {
        launch();
        ++launches;
        return 0;
    });
    char program[] = "chimora";
    char* argv[] = {program, nullptr};
    const int status = UIApplicationMain(1, argv, std::nullopt, NSStringFromClass<AppDelegate>());
    platform::setApplicationRunner(nullptr);

    EXPECT_EQ(status, 0);
    EXPECT_EQ(launches, 1);
    auto delegate = std::dynamic_pointer_cast<AppDelegate>(app->delegate());
    ASSERT_TRUE(delegate);
    ASSERT_TRUE(delegate->window());
    EXPECT_TRUE(delegate->window()->isKeyWindow());
    EXPECT_EQ(delegate->window()->rootViewController(), SharedStates::shared()->getTabController());
    EXPECT_EQ(app->applicationState(), UIApplicationStateActive);
}

// Lifecycle events after launch must neither replace the window or its root nor take away
// key-window status.
TEST_F(AppDelegateTest, LaterEventsChangeNothing) {
    auto delegate = std::make_shared<AppDelegate>();
    app->launch(delegate);
    auto window = delegate->window();
    auto root = window->rootViewController();
    app->resignActive();
    app->becomeActive();
    delegate->applicationDidEnterBackground(app);
    delegate->applicationWillEnterForeground(app);
    delegate->applicationWillTerminate(app);
    EXPECT_EQ(delegate->window(), window);
    EXPECT_EQ(window->rootViewController(), root);
    EXPECT_TRUE(window->isKeyWindow());
}

} // namespace
