// A small app for end-to-end runs of the `chimora` host: a tab bar with a navigation stack
// over a table, and a pushed screen with a label and a button.

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/DeviceHost.h"
#include "platform/uikit/UIApplication.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"
#include "platform/uikit/UITabBarController.h"
#include "platform/uikit/UITabBarItem.h"
#include "platform/uikit/UITableViewCell.h"
#include "platform/uikit/UITableViewController.h"
#include "platform/uikit/UIWindow.h"

#include <memory>
#include <string>

namespace {

// The table reports this many rows. Cell text counts from 1, so rows show "Tone 1" to "Tone 40".
constexpr int kRowCount = 40;
// Tags let the detail screen's label and button be found by tag; the two values differ so each
// names one view.
constexpr int kLabelTag = 1;
constexpr int kButtonTag = 2;

// Pushed for one chosen row. It shows the row's name centered, and a button that changes the label
// and asks the device host to run a command.
class DetailController : public UIViewController {
public:
    // The title is set at construction, so the navigation bar can show it before the view loads.
    explicit DetailController(std::string name) : name_(std::move(name)) { setTitle(name_); }

    // Views are built on first load. label_ is kept so that install can change its text later.
    void viewDidLoad() override {
        view()->setBackgroundColor(UIColor::whiteColor());
        label_ = UILabel::initWithFrame(CGRectMake(20, 120, 280, 30));
        label_->setTag(kLabelTag);
        label_->setText(name_);
        label_->setTextAlignment(UITextAlignmentCenter);
        view()->addSubview(label_);
        auto button = UIButton::buttonWithType(UIButtonTypeSystem);
        button->setFrame(CGRectMake(60, 200, 200, 44));
        button->setTag(kButtonTag);
        button->setTitle("Set As Current Tone?", UIControlStateNormal);
        // The target comes from shared_from_this, so the controller must already be owned by a
        // shared_ptr when its view loads, as the make_shared in didSelectRowAtIndexPath ensures.
        button->addTarget(std::static_pointer_cast<DetailController>(shared_from_this()),
                          &DetailController::install, UIControlEventTouchUpInside);
        view()->addSubview(button);
    }

    // Runs on touch-up inside. It first sets the label to "Current Selected", the text a script
    // can wait for, and then passes the command to the device host.
    void install(const std::shared_ptr<UIControl>&) {
        label_->setText("Current Selected");
        platform::deviceHost().runCommand("killall SpringBoard");
    }

private:
    std::string name_;
    std::shared_ptr<UILabel> label_;
};

// Root of the Tones tab: a single section of kRowCount rows, and each selection pushes a
// DetailController.
class ListController : public UITableViewController {
public:
    ListController() { setTitle("Tones"); }

    int numberOfRowsInSection(const std::shared_ptr<UITableView>&, int) override {
        return kRowCount;
    }
    std::shared_ptr<UITableViewCell>
    cellForRowAtIndexPath(const std::shared_ptr<UITableView>& table,
                          const NSIndexPath& indexPath) override {
        // Cells are reused under the identifier "tone". Only a new cell gets the subtitle style
        // and the disclosure indicator; text and image are set on every call, because a reused
        // cell still carries an earlier row's values.
        auto cell = table->dequeueReusableCellWithIdentifier("tone");
        if (!cell) {
            cell = UITableViewCell::initWithStyle(UITableViewCellStyleSubtitle, "tone");
            cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
        }
        // Rows count from 0 and labels from 1: row 0 shows "Tone 1" and "11 KB", and row 39 shows
        // "Tone 40" and "50 KB".
        const int n = static_cast<int>(indexPath.row()) + 1;
        cell->textLabel()->setText("Tone " + std::to_string(n));
        cell->detailTextLabel()->setText(std::to_string(10 + n) + " KB");
        cell->imageView()->setImage(UIImage::imageNamed("new32"));
        return cell;
    }
    void didSelectRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                 const NSIndexPath& indexPath) override {
        // The name matches the cell text for the same row, for example row 2 gives "Tone 3".
        auto detail =
            std::make_shared<DetailController>("Tone " + std::to_string(indexPath.row() + 1));
        navigationController()->pushViewController(detail, true);
    }
};

// Builds the window: a tab bar holding two navigation stacks, Tones with the list at tag 0, and
// Setting with a plain empty controller at tag 1.
class TestScreenDelegate : public UIApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(const std::shared_ptr<UIApplication>&,
                                       const Json&) override {
        // The window is kept in a member so it outlives this method.
        window_ = UIWindow::initWithFrame(UIScreen::mainScreen()->bounds());
        window_->setBackgroundColor(UIColor::whiteColor());
        auto list = std::make_shared<ListController>();
        auto tones = UINavigationController::initWithRootViewController(list);
        tones->setTabBarItem(
            UITabBarItem::initWithTitle("Tones", UIImage::imageNamed("home32"), 0));
        auto settings = std::make_shared<UIViewController>();
        settings->setTitle("Setting");
        auto more = UINavigationController::initWithRootViewController(settings);
        more->setTabBarItem(
            UITabBarItem::initWithTitle("Setting", UIImage::imageNamed("setting32"), 1));
        auto tabs = UITabBarController::init();
        // The order of this list is the order of the tabs, so Tones comes first.
        tabs->setViewControllers({tones, more});
        window_->setRootViewController(tabs);
        window_->makeKeyAndVisible();
        return true;
    }

private:
    std::shared_ptr<UIWindow> window_;
};

// Registers the delegate under the name "TestScreenDelegate", the class whose name main passes to
// UIApplicationMain.
const ClassRegistration<TestScreenDelegate, UIApplicationDelegate>
    delegateClass("TestScreenDelegate");

} // namespace

// Runs on the simulated device, like the app itself.
int main(int argc, char** argv) {
    // Passes no principal class and the delegate's class name, and returns UIApplicationMain's
    // result as the exit status.
    return UIApplicationMain(argc, argv, std::nullopt, NSStringFromClass<TestScreenDelegate>());
}
