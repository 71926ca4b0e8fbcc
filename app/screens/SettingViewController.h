#pragma once
// The settings screen, root of the fourth tab: a grouped table of the recommended
// application, the settings (prefetch, clear cache, reset tone) and help (update check,
// sharing, about page), with the application's name and version below it and a forum
// button on the navigation bar when the online configuration names a forum.
#include "platform/foundation/Json.h"
#include "platform/kits/SocialShare.h"
#include "platform/uikit/UIActionSheetDelegate.h"
#include "platform/uikit/UIAlertViewDelegate.h"
#include "platform/uikit/UITableViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class NSTimer;
class ProgressIndicator;
class UILabel;
class UISwitch;

class SettingViewController : public UITableViewController,
                              public UIActionSheetDelegate,
                              public UIAlertViewDelegate,
                              public SocialShareUIDelegate {
public:
    // Sections and rows.
    enum Section : int { kRecommendedSection = 0, kSettingSection = 1, kHelpSection = 2 };
    enum SettingRow : int { kPrefetchRow = 0, kClearCacheRow = 1, kResetToneRow = 2 };
    enum HelpRow : int { kCheckUpdateRow = 0, kShareRow = 1, kAboutRow = 2 };

    static constexpr const char* kSwitchCellId = "switch_cell";
    static constexpr const char* kSubtitleCellId = "subtitle_cell";
    static constexpr const char* kPlainCellId = "Cell";
    static constexpr int kSharingSheetTag = 1012;
    static constexpr int kUpdateNowIndex = 1;
    static constexpr double kUpdateCheckTimeoutSeconds = 7;
    static constexpr double kUpdateResultSeconds = 1.7;
    static constexpr double kFooterHeight = 50;
    // The image posted with the sharing text, and the recommended application's placeholder.
    static constexpr const char* kSharingImageName = "wt57";
    static constexpr const char* kRecommendedPlaceholderName = "fg29";

    static std::shared_ptr<SettingViewController> initWithTitle(const std::string& title);
    SettingViewController(); // use initWithTitle
    ~SettingViewController() override;

    bool mIsCheckingUpdate() const { return mIsCheckingUpdate_; }
    void setMIsCheckingUpdate(bool v) { mIsCheckingUpdate_ = v; }
    const std::shared_ptr<NSTimer>& mUpdateCheckOuttimeTimer() const {
        return mUpdateCheckOuttimeTimer_;
    }
    void setMUpdateCheckOuttimeTimer(std::shared_ptr<NSTimer> v) {
        mUpdateCheckOuttimeTimer_ = std::move(v);
    }
    const std::optional<std::string>& mPathForUpdate() const { return mPathForUpdate_; }
    void setMPathForUpdate(std::optional<std::string> v) { mPathForUpdate_ = std::move(v); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    std::shared_ptr<UILabel> tableFooterView();

    int numberOfSectionsInTableView(const std::shared_ptr<UITableView>& tableView) override;
    int numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView, int section) override;
    std::optional<std::string>
    titleForHeaderInSection(const std::shared_ptr<UITableView>& tableView, int section) override;
    std::shared_ptr<UITableViewCell>
    cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                          const NSIndexPath& indexPath) override;
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                 const NSIndexPath& indexPath) override;

    // The prefetch switch changed.
    void prefetchEnabled(std::shared_ptr<UISwitch> sender);

    // Update check: one at a time, ended by its result or by the time-out, whichever comes
    // first; the other is ignored.
    void checkUpdate();
    void updateCheckOuttimerHandler();
    void updateCheckCallBack(const Json& result);
    void showNewUpdateInfoOnMainThread(const Json& result);
    // The new-version alert.
    void clickedButtonAtIndex(const std::shared_ptr<UIAlertView>& alertView,
                              int buttonIndex) override;

    // Sharing.
    std::vector<SocialPlatform> getSNSPaltformArray();
    void presentSNSSharingList();
    void clickedButtonAtIndex(const std::shared_ptr<UIActionSheet>& actionSheet,
                              int buttonIndex) override;

    // The maker's pages and the recommended application.
    void presentPellworthViewController();
    void presentRerereroBBSController();
    void presentRecommanedApp();

    // The usage-report service's generic update callback: logged only.
    void appUpdate(const Json& result);

    // The indicator of the running (or just ended) update check, while it is on screen.
    std::shared_ptr<ProgressIndicator> updateCheckIndicator() const {
        return updateCheckIndicator_.lock();
    }

private:
    std::shared_ptr<SettingViewController> me();
    std::shared_ptr<UITableViewCell> switchCell(const std::shared_ptr<UITableView>& tableView);
    std::shared_ptr<UITableViewCell> subtitleCell(const std::shared_ptr<UITableView>& tableView);
    std::shared_ptr<UITableViewCell> plainCell(const std::shared_ptr<UITableView>& tableView,
                                               const NSIndexPath& indexPath);
    void clearCache();
    void resetTone();
    void invalidateUpdateCheckTimer();

    bool mIsCheckingUpdate_ = false;
    std::shared_ptr<NSTimer> mUpdateCheckOuttimeTimer_;
    std::optional<std::string> mPathForUpdate_;
    // Counts update checks: a result that belongs to an earlier check is dropped.
    uint64_t updateCheckGeneration_ = 0;
    // The window owns the indicator; a late answer must not bring back a dismissed one.
    std::weak_ptr<ProgressIndicator> updateCheckIndicator_;
};
