// A small app for end-to-end runs of the web page screen: a tab with a navigation stack
// whose first screen has two buttons, "About Us" and "BBS", each pushing the web page
// screen for the maker's pages of the catalogue service, as the settings screen does.
#include "app/catalogue/ServiceConfig.h"
#include "app/screens/WebViewController.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UIWindow.h"

#include <memory>
#include <string>

namespace {

// First screen of the only tab. Two buttons each push a WebViewController for an address built
// from ServiceConfig::baseURL.
class PagesController : public UIViewController {
public:
    PagesController() { setTitle("Setting"); }

    void viewDidLoad() override {
        view()->setBackgroundColor(UIColor::whiteColor());
        // The second argument is each button's top: 120 and 180 leave 16 points between two
        // 44-point buttons.
        addButton("About Us", 120, &PagesController::about);
        addButton("BBS", 180, &PagesController::forum);
    }

    // The path is joined to baseURL as plain strings with no separator added. About Us opens
    // baseURL itself, and BBS opens it followed by "bbs/".
    void about(const std::shared_ptr<UIControl>&) { open("About Us", ""); }
    void forum(const std::shared_ptr<UIControl>&) { open("BBS", "bbs/"); }

private:
    // Both buttons share x 60, width 200 and height 44. The target comes from shared_from_this, so
    // the controller must be owned by a shared_ptr before its view loads, as the delegate's
    // make_shared ensures.
    void addButton(const std::string& title, CGFloat y,
                   void (PagesController::*action)(const std::shared_ptr<UIControl>&)) {
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        button->setFrame(CGRectMake(60, y, 200, 44));
        button->setTitle(title, UIControlStateNormal);
        button->addTarget(std::static_pointer_cast<PagesController>(shared_from_this()), action,
                          UIControlEventTouchUpInside);
        view()->addSubview(button);
    }

    void open(const std::string& title, const std::string& path) {
        auto address = NSURL::URLWithString(ServiceConfig::baseURL() + path);
        // If the joined string does not parse as a URL, the tap does nothing: no page is pushed
        // and no error is shown.
        if (!address) {
            return;
        }
        auto page = WebViewController::initWithURL(*address);
        page->setTitle(title);
        // Hides the tab bar while the page is on top of the stack.
        page->setHidesBottomBarWhenPushed(true);
        navigationController()->pushViewController(page, true);
    }
};

// Builds one tab, "Setting" at tag 0, whose navigation stack has a PagesController at its root.
class WebScreenDelegate : public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>&,
                                       const Json&) override {
        window_ = UIWindow::initWithFrame(UIScreen::mainScreen()->bounds());
        window_->setBackgroundColor(UIColor::whiteColor());
        auto stack =
            UINavigationController::initWithRootViewController(std::make_shared<PagesController>());
        stack->setTabBarItem(
            UITabBarItem::initWithTitle("Setting", UIImage::imageNamed("setting32"), 0));
        auto tabs = UITabBarController::init();
        tabs->setViewControllers({stack});
        window_->setRootViewController(tabs);
        window_->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<UIWindow> window_;
};

// Registers the delegate under the name "WebScreenDelegate", the class whose name main passes to
// UIApplicationMain.
const ClassRegistration<WebScreenDelegate, UIApplicationDelegate>
    delegateClass("WebScreenDelegate");

} // namespace

// Runs on the simulated device, like the app itself.
int main(int argc, char** argv) {
    // Passes no principal class and the delegate's class name, and returns UIApplicationMain's
    // result.
    return UIApplicationMain(argc, argv, std::nullopt, NSStringFromClass<WebScreenDelegate>());
}
