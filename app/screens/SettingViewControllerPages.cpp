// The settings screen's ways out: sharing the application, the maker's pages and the
// recommended application.
#include "app/screens/SettingViewController.h"

#include "app/catalogue/ServiceConfig.h"
#include "app/core/LangSetting.h"
#include "app/core/SharedStates.h"
#include "app/screens/WebViewController.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSURL.h"
#include "platform/uikit/UIActionSheet.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarController.h"

#include <array>

namespace {

// Looks the key up in the main bundle's localized strings; every title this file shows goes
// through it.
std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

// Pushes the web page screen for `url` titled `title`, with the tab bar hidden meanwhile.
void pushPage(const std::shared_ptr<UIViewController>& from, const std::optional<NSURL>& url,
              const std::string& title) {
    // Nothing is pushed when the address could not be made into a URL or this screen is not inside
    // a navigation controller, and the caller is not told.
    auto nav = from->navigationController();
    if (!url || !nav) {
        return;
    }
    auto page = WebViewController::initWithURL(*url);
    page->setTitle(title);
    page->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(page, true);
}

} // namespace

// The order depends on LangSetting::isInitLanguageHans(): when it holds, the first four services
// lead and facebook and twitter come last, otherwise facebook and twitter lead. Identifiers the
// kit does not know are skipped, so the list can hold fewer than six, and its indices are the
// action sheet's button indices.
std::vector<SocialPlatform> SettingViewController::getSNSPaltformArray() {
    using Order = std::array<const char*, 6>;
    static constexpr Order kHans = {"sina", "tencent", "renren", "douban", "facebook", "twitter"};
    static constexpr Order kOthers = {"facebook", "twitter", "sina", "tencent", "renren", "douban"};
    std::vector<SocialPlatform> out;
    for (const char* id : LangSetting::isInitLanguageHans() ? kHans : kOthers) {
        if (auto platform = SocialShare::platformForIdentifier(id)) {
            out.push_back(*platform);
        }
    }
    return out;
}

void SettingViewController::presentSNSSharingList() {
    // Held weakly, so the sheet does not keep this screen alive.
    std::weak_ptr<UIActionSheetDelegate> delegate = me();
    auto sheet = UIActionSheet::initWithTitle("", delegate, std::nullopt, std::nullopt);
    sheet->setTag(kSharingSheetTag);
    for (const auto& platform : getSNSPaltformArray()) {
        sheet->addButtonWithTitle(platform.displayName);
    }
    // Cancel goes last, so its index is numberOfButtons() - 1: with six platforms, buttons 0 to 5
    // are platforms and 6 is Cancel, which clickedButtonAtIndex relies on.
    sheet->addButtonWithTitle(localized("Cancel"));
    sheet->setCancelButtonIndex(sheet->numberOfButtons() - 1);
    sheet->showFromTabBar(SharedStates::shared()->getTabController()->tabBar());
}

void SettingViewController::clickedButtonAtIndex(const std::shared_ptr<UIActionSheet>& actionSheet,
                                                 int buttonIndex) {
    // Drops other sheets, Cancel (the last index) and any negative or larger index.
    if (!actionSheet || actionSheet->tag() != kSharingSheetTag || buttonIndex < 0 ||
        buttonIndex >= actionSheet->numberOfButtons() - 1) {
        return;
    }
    // The list is built again rather than kept; this second check keeps a button index from
    // reading past its end.
    const auto platforms = getSNSPaltformArray();
    if (buttonIndex >= static_cast<int>(platforms.size())) {
        return;
    }
    const auto& platform = platforms[static_cast<size_t>(buttonIndex)];
    std::weak_ptr<SocialShareUIDelegate> delegate = me();
    // What became of the post is the kit's business.
    SocialShare::shared()->postText(platform.identifier, SharedStates::shared()->getSharingText(),
                                    kSharingImageName, me(), delegate);
    NSLog("Share to %s", platform.identifier.c_str());
}

// An about address that is not a URL pushes nothing.
void SettingViewController::presentPellworthViewController() {
    pushPage(me(), NSURL::URLWithString(ServiceConfig::aboutURL()), localized("About Us"));
}

void SettingViewController::presentRerereroBBSController() {
    // Read again: the online configuration may have changed since the button was made. An
    // address that has gone, or is not a URL, opens nothing.
    auto forum = SharedStates::shared()->getBBSURLStr();
    pushPage(me(), forum ? NSURL::URLWithString(*forum) : std::nullopt, localized("BBS"));
}

// Hands the recommended application's address to the system rather than to the in-app web page
// screen.
void SettingViewController::presentRecommanedApp() {
    UIApplication::sharedApplication()->openURL(
        NSURL::URLWithString(SharedStates::shared()->getRecommandedAppURL()));
}
