// The settings screen's update check and its new-version alert.
#include "app/screens/SettingViewController.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSTimer.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NumericCompare.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/ProgressIndicator.h"
#include "platform/kits/UsageReport.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIApplication.h"

#include <cctype>

namespace {

std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

std::optional<std::string> stringEntry(const Json& result, const char* key) {
    const Json* value = result.get(key);
    return value ? value->asString() : std::nullopt;
}

// A boolean read the way the platform reads one from a dictionary entry: a boolean as it is,
// a number when it is not zero, a text when it starts (after blanks, a sign and zeros) with
// y, t or a digit 1 to 9. Anything else, and no entry, is false.
bool boolEntry(const Json& result, const char* key) {
    const Json* value = result.get(key);
    if (!value) {
        return false;
    }
    if (auto flag = value->asBool()) {
        return *flag;
    }
    if (value->isNumber()) {
        return value->asNumber().value_or(0) != 0;
    }
    auto text = value->asString();
    if (!text) {
        return false;
    }
    size_t i = 0;
    while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i]))) {
        ++i;
    }
    if (i < text->size() && ((*text)[i] == '+' || (*text)[i] == '-')) {
        ++i;
    }
    while (i < text->size() && (*text)[i] == '0') {
        ++i;
    }
    if (i == text->size()) {
        return false;
    }
    const char c = (*text)[i];
    return c == 'y' || c == 'Y' || c == 't' || c == 'T' || (c >= '1' && c <= '9');
}

} // namespace

void SettingViewController::checkUpdate() {
    if (mIsCheckingUpdate_) {
        return;
    }
    mIsCheckingUpdate_ = true;
    auto indicator =
        ProgressIndicator::showWithStatus(localized("Checking"), ProgressIndicatorMask::Clear);
    if (indicator) {
        indicator->setPanelColor(UIColor::blackColor());
    }
    updateCheckIndicator_ = indicator;

    // The answer may come after the time-out, after a newer check began, or after this screen
    // has gone: it is handed on only to the check that asked for it.
    const uint64_t generation = ++updateCheckGeneration_;
    std::weak_ptr<SettingViewController> weak = me();
    UsageReport::shared()->checkUpdate([weak, generation](const Json& result) {
        auto screen = weak.lock();
        if (screen && screen->updateCheckGeneration_ == generation) {
            screen->updateCheckCallBack(result);
        }
    });

    invalidateUpdateCheckTimer();
    auto timer = NSTimer::timerWithTimeInterval(
        kUpdateCheckTimeoutSeconds, false, [weak, generation](NSTimer&) {
            auto screen = weak.lock();
            if (screen && screen->updateCheckGeneration_ == generation) {
                screen->updateCheckOuttimerHandler();
            }
        });
    mUpdateCheckOuttimeTimer_ = timer;
    RunLoop::currentRunLoop().addTimer(timer, NSDefaultRunLoopMode);
}

void SettingViewController::invalidateUpdateCheckTimer() {
    if (mUpdateCheckOuttimeTimer_ && mUpdateCheckOuttimeTimer_->isValid()) {
        mUpdateCheckOuttimeTimer_->invalidate();
    }
}

void SettingViewController::updateCheckOuttimerHandler() {
    if (!mIsCheckingUpdate_) {
        return;
    }
    mIsCheckingUpdate_ = false;
    if (auto indicator = updateCheckIndicator_.lock()) {
        indicator->showErrorWithStatus(localized("Update checking error"), kUpdateResultSeconds);
    }
}

void SettingViewController::updateCheckCallBack(const Json& result) {
    if (!mIsCheckingUpdate_) {
        return; // the time-out came first
    }
    invalidateUpdateCheckTimer();
    const bool update = boolEntry(result, "update");
    const std::string current =
        NSBundle::mainBundle()->objectForInfoDictionaryKey("CFBundleVersion").value_or("");
    const auto offered = stringEntry(result, "version");
    auto indicator = updateCheckIndicator_.lock();
    if (update && offered && compareNumeric(*offered, current) > 0) {
        // The alert comes after this callback has returned and the indicator has gone.
        std::weak_ptr<SettingViewController> weak = me();
        dispatchMain([weak, result] {
            if (auto screen = weak.lock()) {
                screen->showNewUpdateInfoOnMainThread(result);
            }
        });
        if (indicator) {
            indicator->dismiss();
        }
    } else if (indicator) {
        indicator->showSuccessWithStatus(localized("No updates found"), kUpdateResultSeconds);
    }
    mIsCheckingUpdate_ = false;
}

void SettingViewController::showNewUpdateInfoOnMainThread(const Json& result) {
    const std::string version = stringEntry(result, "version").value_or("");
    const std::string log = stringEntry(result, "update_log").value_or("");
    mPathForUpdate_ = stringEntry(result, "path");
    std::weak_ptr<UIAlertViewDelegate> delegate = me();
    auto alert = UIAlertView::initWithTitle(localized("New Version Found") + version, log, delegate,
                                            localized("Ignore"), {localized("Update now")});
    alert->show();
}

void SettingViewController::clickedButtonAtIndex(const std::shared_ptr<UIAlertView>&,
                                                 int buttonIndex) {
    if (buttonIndex != kUpdateNowIndex || !mPathForUpdate_) {
        return;
    }
    // An address that is not a URL opens nothing.
    UIApplication::sharedApplication()->openURL(NSURL::URLWithString(*mPathForUpdate_));
}

void SettingViewController::appUpdate(const Json& result) {
    NSLog("自定义更新 %s", result.serialize().c_str());
}
