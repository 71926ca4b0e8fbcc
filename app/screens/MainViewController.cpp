/*
 * Builds the single home page on first use: three tone lists, each tagged with a simple tab bar
 * item whose title is localized, placed in a MainViewController of style kStyle. Later calls skip
 * the factory and return the stored page.
 */
#include "app/screens/MainViewController.h"

#include "app/catalogue/ToneListController.h"
#include "app/tabs/SimpleTabBarItem.h"
#include "app/tabs/UIViewController+SimpleTabBarItem.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/SharedInstance.h"

namespace {

SharedInstance<MainViewController> sharedPage;

std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

} // namespace

std::shared_ptr<MainViewController> MainViewController::sharedWithTitle(const std::string& title) {
    return sharedPage.get([&] {
        struct Tab {
            int32_t type;
            const char* title;
        };
        // Type numbers 0, -2 and -3 are passed to ToneListController as they stand; the order here
        // is the order of the tabs.
        const Tab tabs[] = {{0, "The New"}, {-2, "The Hot"}, {-3, "Recommanded"}};
        Children lists;
        for (const auto& tab : tabs) {
            auto list = ToneListController::initWithType(tab.type);
            SimpleTabBarItemCategory::setSimpleTabBarItem(
                *list, SimpleTabBarItem::itemWithTitle(localized(tab.title)));
            lists.push_back(list);
        }
        auto page = makeWithViewControllers<MainViewController>(std::move(lists), kStyle, 0.0f, 0);
        page->setTitle(title);
        return page;
    });
}

void MainViewController::resetSharedForTesting() {
    sharedPage.resetForTesting();
}
