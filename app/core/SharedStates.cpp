/*
 * Keeps the state that outlives any one screen: one SharedStates per process, reached through
 * shared(); the root tab bar controller, assembled on demand and kept in tabController_; values
 * from the usage report's online configuration; and the prefetch flag held in the user defaults.
 * Each configuration getter picks its key by the user's initial language (Simplified, Traditional,
 * else the third key). Most getters fall back to a localized bundle string or a build constant
 * when the value is absent or empty. getTabController builds four navigation stacks and then hands
 * the controller to configApperance, so bar colors are applied once, when the root is built.
 */
#include "app/core/SharedStates.h"

#include "BuildConfig.h"
#include "app/core/LangSetting.h"
#include "app/screens/CategoryViewController.h"
#include "app/screens/MainViewController.h"
#include "app/screens/MyTonesController.h"
#include "app/screens/SettingViewController.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/UIDevice.h"
#include "platform/kits/UsageReport.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"

#include <vector>

namespace {

// Holds the single SharedStates: shared() passes the factory that makes it, and
// resetSharedForTesting drops it so the next shared() makes a new one.
SharedInstance<SharedStates> sharedStates;

std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

// The key of the user's language: Simplified first, then Traditional, then the other one.
const char* keyForLanguage(const char* hans, const char* hant, const char* other) {
    if (LangSetting::isInitLanguageHans()) {
        return hans;
    }
    if (LangSetting::isInitLanguageHant()) {
        return hant;
    }
    return other;
}

std::optional<std::string> configParam(const std::string& key) {
    return UsageReport::shared()->configParam(key);
}

// Absent and empty count alike, so a configured empty string still yields the fallback text.
std::string nonEmptyOr(const std::optional<std::string>& value, const std::string& fallback) {
    return value && !value->empty() ? *value : fallback;
}

} // namespace

std::shared_ptr<SharedStates> SharedStates::shared() {
    return sharedStates.get([] { return std::make_shared<SharedStates>(); });
}

void SharedStates::resetSharedForTesting() {
    sharedStates.resetForTesting();
}

std::shared_ptr<UITabBarController> SharedStates::getTabController() {
    // Later calls return the cached controller as it is, without rereading the localized titles or
    // reapplying appearance.
    if (tabController_) {
        return tabController_;
    }
    tabController_ = UITabBarController::init();

    struct Tab {
        std::string itemTitle;
        const char* image;
        std::shared_ptr<UIViewController> root;
        bool blackBar;
    };
    std::string home = localized("Home");
    std::string categories = localized("Categories");
    std::string setting = localized("Setting");
    std::vector<Tab> tabs;
    // Home uses the process-wide main page, so its title is whatever the first sharedWithTitle
    // call passed; the other three root screens are new objects.
    tabs.push_back({home, "home32", MainViewController::sharedWithTitle(home), false});
    tabs.push_back(
        {categories, "category32", CategoryViewController::initWithTitle(categories), true});
    // The tab reads "My" while its screen is titled "My Tones".
    tabs.push_back(
        {localized("My"), "my32", MyTonesController::initWithTitle(localized("My Tones")), true});
    tabs.push_back({setting, "setting32", SettingViewController::initWithTitle(setting), true});

    std::vector<std::shared_ptr<UIViewController>> stacks;
    for (auto& tab : tabs) {
        auto nav = UINavigationController::initWithRootViewController(tab.root);
        if (tab.blackBar) {
            nav->navigationBar()->setBarStyle(UIBarStyleBlack);
        }
        auto item = UITabBarItem::initWithTitle(tab.itemTitle, nullptr, 0);
        // A missing image leaves the item with its title alone.
        item->setImage(UIImage::imageNamed(tab.image));
        nav->setTabBarItem(item);
        stacks.push_back(nav);
    }
    // The bar shows the tabs in the order they were pushed, and index 0, Home, starts selected.
    tabController_->setViewControllers(std::move(stacks));
    tabController_->setSelectedIndex(0);
    // Runs after setViewControllers, since configApperance styles only the navigation bars it
    // finds among the controller's children.
    configApperance(tabController_);
    return tabController_;
}

void SharedStates::configApperance(const std::shared_ptr<UITabBarController>& tabController) {
    if (!tabController) {
        return;
    }
    // From 7.0 on, bars get the dark background tint, white or highlight item tints and the black
    // style; before 7.0 only the tint is set, to the dark color.
    bool system7 = UIDevice::currentDevice()->systemVersionFloat() >= 7.0f;
    for (const auto& controller : tabController->viewControllers()) {
        auto nav = std::dynamic_pointer_cast<UINavigationController>(controller);
        if (!nav) {
            continue;
        }
        const auto& bar = nav->navigationBar();
        if (system7) {
            bar->setTintColor(UIColor::whiteColor());
            bar->setBarTintColor(darkBarColor());
            bar->setBarStyle(UIBarStyleBlack);
        } else {
            bar->setTintColor(darkBarColor());
        }
    }
    const auto& tabBar = tabController->tabBar();
    if (system7) {
        tabBar->setBarTintColor(darkBarColor());
        tabBar->setTintColor(tabHighlightColor());
    } else {
        tabBar->setTintColor(darkBarColor());
    }
}

std::string SharedStates::getSharingText() {
    // E.g. with Traditional as the initial language, UPID_SHARE_TEXT_HANT is read; if it is
    // missing or empty, the localized built-in sentence is returned.
    auto value = configParam(
        keyForLanguage("UPID_SHARE_TEXT_HANS", "UPID_SHARE_TEXT_HANT", "UPID_SHARE_TEXT_EN"));
    return nonEmptyOr(value, localized("I am using Chimora to personalize the ringtones of my "
                                       "WeChat. You should also try it."));
}

std::optional<std::string> SharedStates::getBBSURLStr() {
    auto value =
        configParam(keyForLanguage("UPID_BBS_URL_Hans", "UPID_BBS_URL_Hant", "UPID_BBS_URL_En"));
    // The literal text "null" in the configuration means no forum and becomes nullopt. An absent
    // value also stays absent, but an empty string is passed through, so callers must check it
    // themselves.
    if (value && *value == "null") {
        return std::nullopt;
    }
    return value;
}

std::string SharedStates::getRecommandedAppName() {
    auto value = configParam(keyForLanguage("UPID_RECOMMANDED_APP_Name_Hans",
                                            "UPID_RECOMMANDED_APP_Name_Hant",
                                            "UPID_RECOMMANDED_APP_Name_En"));
    return nonEmptyOr(value, localized(BuildConfig::kRecommendedAppName));
}

std::string SharedStates::getRecommandedAppDesc() {
    auto value = configParam(keyForLanguage("UPID_RECOMMANDED_APP_DESC_Hans",
                                            "UPID_RECOMMANDED_APP_DESC_Hant",
                                            "UPID_RECOMMANDED_APP_DESC_En"));
    return nonEmptyOr(value, localized(BuildConfig::kRecommendedAppDesc));
}

std::optional<std::string> SharedStates::getRecommandedAppIconURL() {
    // No fallback here: callers get nullopt when the configuration has no icon URL.
    return configParam("UPID_RECOMMANDED_APP_ICON_URL");
}

std::string SharedStates::getRecommandedAppURL() {
    return nonEmptyOr(configParam("UPID_RECOMMANDED_APP_URL"), BuildConfig::kRecommendedAppURL);
}

void SharedStates::enablePrefetch(bool enabled) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    // The flag is stored inverted under the off key, and prefetchEnabled inverts it back.
    defaults->setBool(!enabled, kPrefetchToggleOffKey);
    // Flushes at once so the choice is written without waiting for a later save.
    defaults->synchronize();
}

bool SharedStates::prefetchEnabled() {
    return !NSUserDefaults::standardUserDefaults()->boolForKey(kPrefetchToggleOffKey);
}

void SharedStates::forgetTabControllerForTesting() {
    tabController_.reset();
}
