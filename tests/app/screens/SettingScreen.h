#pragma once
// The settings screen in its place: the root tab bar controller on the key window with the
// Setting tab selected, on a fresh device. The usage-report service and the catalogue base URL
// point at a stub server whose update answers and online parameters a test shapes; the
// parameters kept from an earlier launch are written on the device before the screen loads.
#include "app/screens/SettingViewController.h"
#include "platform/kits/NoticeOverlay.h"
#include "platform/kits/ProgressIndicator.h"
#include "platform/uikit/UIActionSheet.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UIWindow.h"
#include "tests/app/support/ScopedBaseURL.h"
#include "tests/app/support/StubServer.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class SettingScreenTest : public testing::Test {
protected:
    struct Launch {
        testsupport::TestDevice::Options device = {};
        // The online parameters the device kept, as JSON; empty: none kept.
        std::string keptConfig = {};
    };

    // The server's handlers use this fixture: they stop before it goes.
    ~SettingScreenTest() override { server.stop(); }
    void SetUp() override { launch({}); }
    void TearDown() override;

    // Lays out a fresh device and root; a test may launch again with other settings.
    void launch(Launch settings);

    // The reply of the stub's update check (runs on the server's threads). Default: no update.
    void answerUpdatesWith(std::function<StubReply(int requestNumber)> reply);
    // Serves new online parameters and has the shared service fetch them (waits).
    void serveConfig(const std::string& json);

    // A finger on the screen.
    void tap(CGPoint point);
    void tapView(const std::shared_ptr<UIView>& view);
    // Scrolls the row into view and taps its middle.
    void tapRow(int section, int row);
    std::shared_ptr<UITableViewCell> cell(int section, int row);
    // Runs what is queued on the main thread now.
    static void settle();

    std::vector<std::shared_ptr<NoticeOverlay>> notices() const;
    std::vector<std::string> noticeCaptions() const;
    std::vector<std::shared_ptr<UIAlertView>> alerts() const;
    std::shared_ptr<UIActionSheet> sheet() const;
    // The screen on top of the Setting tab's stack.
    std::shared_ptr<UIViewController> topScreen() const { return nav->topViewController(); }

    std::unique_ptr<testsupport::TestDevice> dev;
    StubServer server;
    std::unique_ptr<ScopedBaseURL> base;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UITabBarController> tabs;
    std::shared_ptr<UINavigationController> nav;
    std::shared_ptr<SettingViewController> screen;
    std::shared_ptr<UITableView> table;

private:
    std::mutex replyMutex_;
    std::function<StubReply(int)> updateReply_;
    int updateRequests_ = 0;
    std::string config_ = "{}";
    bool serverStarted_ = false;
};

// A copy of the built application bundle announcing another CFBundleVersion.
class VersionedBundle {
public:
    explicit VersionedBundle(const std::string& version);
    ~VersionedBundle();
    VersionedBundle(const VersionedBundle&) = delete;
    VersionedBundle& operator=(const VersionedBundle&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};
