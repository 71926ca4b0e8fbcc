/*
 * Implements the SettingScreenTest helpers and VersionedBundle. launch tears down any earlier
 * state and builds a fresh device. It starts the stub server once per fixture, with handlers that
 * read the test's reply and config under replyMutex_, and points the base URL and the shared
 * usage-report and share services at it. It then builds the shared tab controller with the Setting
 * tab shown and drains the main queue. The touch helpers turn view rects into window points and
 * send a began/ended pair. VersionedBundle copies the resources into a temporary directory and
 * rewrites the CFBundleVersion string in its Info.plist.
 */
#include "tests/app/screens/SettingScreen.h"

#include "BuildConfig.h"
#include "app/core/SharedStates.h"
#include "app/storage/StoreManager.h"
#include "app/storage/Utility.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/SocialShare.h"
#include "platform/kits/UsageReport.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

void SettingScreenTest::launch(Launch settings) {
    // Dropping the previous window, services and device first lets a test launch again mid-test
    // with other settings.
    TearDown();
    dev = std::make_unique<testsupport::TestDevice>(settings.device);
    // An empty keptConfig writes no config file.
    if (!settings.keptConfig.empty()) {
        dev->writeFile(UsageReport::kConfigPath, settings.keptConfig);
    }
    // The handlers capture this fixture and read its current fields, so a later launch reuses them
    // instead of registering them again.
    if (!serverStarted_) {
        server.on("/report/check_update.json", [this](const StubRequest&) {
            // The reply is copied under the lock and called outside it, so a slow reply never
            // blocks answerUpdatesWith; number counts requests from 1.
            std::function<StubReply(int)> reply;
            int number;
            {
                std::lock_guard lock(replyMutex_);
                reply = updateReply_;
                number = ++updateRequests_;
            }
            // With no reply set, the server answers 200 with no update.
            return reply ? reply(number)
                         : StubReply{200, "application/json", R"({"update":false})"};
        });
        server.on("/report/online_config.json", [this](const StubRequest&) {
            std::lock_guard lock(replyMutex_);
            return StubReply{200, "application/json", config_};
        });
        ASSERT_TRUE(server.start());
        serverStarted_ = true;
    }
    base = std::make_unique<ScopedBaseURL>(*dev, server.baseURL());
    StoreManager::load();
    Utility::load();

    // The shared service is reset before it starts, so it reports to the stub's URL.
    UsageReport::resetSharedForTesting();
    auto report = UsageReport::shared();
    report->setReportURL(server.baseURL() + "report/");
    report->start(BuildConfig::kAppKey, 0, BuildConfig::kChannelId);
    SocialShare::resetSharedForTesting();
    SocialShare::shared()->setAppKey(BuildConfig::kAppKey);

    auto states = SharedStates::shared();
    // Forgetting the old controller makes getTabController build a new one for the new device.
    states->forgetTabControllerForTesting();
    tabs = states->getTabController();
    // Only the Setting tab comes on screen.
    tabs->setSelectedIndex(3);
    window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    window->setRootViewController(tabs);
    window->makeKeyAndVisible();
    // at(3) throws if the tab controller has fewer than four tabs.
    nav = std::dynamic_pointer_cast<UINavigationController>(tabs->viewControllers().at(3));
    ASSERT_TRUE(nav);
    screen = std::dynamic_pointer_cast<SettingViewController>(nav->viewControllers().front());
    ASSERT_TRUE(screen);
    table = screen->tableView();
    window->layoutIfNeeded();
    // Runs the main-thread work that setting up the window queued.
    settle();
}

void SettingScreenTest::TearDown() {
    if (window) {
        window->setHidden(true);
    }
    // Views are released before the services, and base is released before dev, because
    // ScopedBaseURL was built on *dev.
    table.reset();
    screen.reset();
    nav.reset();
    tabs.reset();
    window.reset();
    SharedStates::shared()->forgetTabControllerForTesting();
    UsageReport::resetSharedForTesting();
    SocialShare::resetSharedForTesting();
    base.reset();
    dev.reset();
}

void SettingScreenTest::answerUpdatesWith(std::function<StubReply(int)> reply) {
    std::lock_guard lock(replyMutex_);
    updateReply_ = std::move(reply);
}

void SettingScreenTest::serveConfig(const std::string& json) {
    {
        std::lock_guard lock(replyMutex_);
        config_ = json;
    }
    auto report = UsageReport::shared();
    report->refreshOnlineConfig();
    // Waits up to 10 for the refresh to finish, and fails the test if it does not.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !report->isRefreshing(); }, 10));
}

void SettingScreenTest::tap(CGPoint point) {
    window->sendTouch(UITouchPhaseBegan, point);
    window->sendTouch(UITouchPhaseEnded, point);
}

void SettingScreenTest::tapView(const std::shared_ptr<UIView>& view) {
    ASSERT_TRUE(view);
    const CGRect onScreen = view->convertRectToView(view->bounds(), nullptr);
    tap(CGPointMake(onScreen.midX(), onScreen.midY()));
}

void SettingScreenTest::tapRow(int section, int row) {
    const auto ip = NSIndexPath::indexPathForRow(row, section);
    // Scrolled without animation, so the row's rect is already on screen when it is tapped.
    table->scrollToRowAtIndexPath(ip, UITableViewScrollPositionNone, false);
    window->layoutIfNeeded();
    const CGRect rect = table->rectForRowAtIndexPath(ip);
    tap(table->convertPointToView(CGPointMake(rect.midX(), rect.midY()), nullptr));
}

std::shared_ptr<UITableViewCell> SettingScreenTest::cell(int section, int row) {
    const auto ip = NSIndexPath::indexPathForRow(row, section);
    table->scrollToRowAtIndexPath(ip, UITableViewScrollPositionNone, false);
    window->layoutIfNeeded();
    return table->cellForRowAtIndexPath(ip);
}

void SettingScreenTest::settle() {
    // Loops while runOnce reports that it ran something.
    while (RunLoop::main().runOnce()) {
    }
}

std::vector<std::shared_ptr<NoticeOverlay>> SettingScreenTest::notices() const {
    std::vector<std::shared_ptr<NoticeOverlay>> found;
    // Only direct subviews of the tab controller's view are searched.
    for (const auto& v : tabs->view()->subviews()) {
        if (auto notice = std::dynamic_pointer_cast<NoticeOverlay>(v)) {
            found.push_back(notice);
        }
    }
    return found;
}

std::vector<std::string> SettingScreenTest::noticeCaptions() const {
    std::vector<std::string> out;
    for (const auto& notice : notices()) {
        out.push_back(notice->caption());
    }
    return out;
}

std::vector<std::shared_ptr<UIAlertView>> SettingScreenTest::alerts() const {
    std::vector<std::shared_ptr<UIAlertView>> found;
    for (const auto& v : window->overlays()) {
        if (auto alert = std::dynamic_pointer_cast<UIAlertView>(v)) {
            found.push_back(alert);
        }
    }
    return found;
}

// The first action sheet among the window's overlays, or nullptr.
std::shared_ptr<UIActionSheet> SettingScreenTest::sheet() const {
    for (const auto& v : window->overlays()) {
        if (auto s = std::dynamic_pointer_cast<UIActionSheet>(v)) {
            return s;
        }
    }
    return nullptr;
}

VersionedBundle::VersionedBundle(const std::string& version) {
    static int serial = 0;
    // The process id plus a serial keeps every bundle's path distinct within a run and across
    // concurrent runs.
    path_ = fs::temp_directory_path() /
            ("chimora-bundle-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
    fs::remove_all(path_);
    fs::copy(BuildConfig::kResourcesDir, path_, fs::copy_options::recursive);
    const fs::path plist = path_ / "Info.plist";
    std::ifstream in(plist);
    std::stringstream text;
    text << in.rdbuf();
    in.close();
    std::string info = text.str();
    const size_t at = info.find("<key>CFBundleVersion</key>");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no CFBundleVersion in " << plist;
        return;
    }
    // The version is the text between the first <string> after the key and the next </string>;
    // "<string>1.0</string>" with "2.0" becomes "<string>2.0</string>".
    const size_t open = info.find("<string>", at) + std::string("<string>").size();
    info.replace(open, info.find("</string>", open) - open, version);
    std::ofstream(plist) << info;
}

VersionedBundle::~VersionedBundle() {
    std::error_code ec;
    // The error_code overload keeps the destructor from throwing.
    fs::remove_all(path_, ec);
}
