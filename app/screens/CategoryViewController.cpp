/*
 * Builds the categories screen in code: loadView sizes a white root view to the application frame
 * less the navigation bar and lays out five CategoryIconView tiles, each wired to one of this
 * controller's present methods. Each present method passes a fixed type number to
 * presentTonesController, which makes a fresh ToneListController and pushes it onto the tab's
 * navigation stack.
 */
#include "app/screens/CategoryViewController.h"

#include "app/catalogue/ToneListController.h"
#include "app/screens/CategoryIconView.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/UIDevice.h"
#include "platform/uikit/UINavigationController.h"
#include "platform/uikit/UIScreen.h"

namespace {

std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

} // namespace

std::shared_ptr<CategoryViewController>
CategoryViewController::initWithTitle(const std::string& title) {
    auto screen = std::make_shared<CategoryViewController>();
    screen->setTitle(title);
    return screen;
}

std::shared_ptr<CategoryViewController> CategoryViewController::self() {
    // Works only once the controller is held by a shared_ptr, which initWithTitle arranges.
    return std::static_pointer_cast<CategoryViewController>(shared_from_this());
}

void CategoryViewController::loadView() {
    CGRect frame = UIScreen::mainScreen()->applicationFrame();
    if (auto nav = navigationController()) {
        // E.g. a 460-point application frame under a 44-point bar leaves a 416-point root.
        frame.size.height -= nav->navigationBar()->bounds().size.height;
    }
    auto root = UIView::initWithFrame(frame);
    root->setBackgroundColor(UIColor::whiteColor());
    setView(root);

    struct Tile {
        CGRect frame;
        const char* image;
        const char* title;
        void (CategoryViewController::*action)();
    };
    // Three columns 108 pt apart, two rows 114 pt apart; grid order is not type order.
    const Tile tiles[] = {
        {CGRectMake(20, 20, 64, 94), "boy64", "Boys'", &CategoryViewController::presentBoysTones},
        {CGRectMake(128, 20, 64, 94), "girl64", "Girls'",
         &CategoryViewController::presentGrilsTones},
        {CGRectMake(236, 20, 64, 94), "funny64", "Funny",
         &CategoryViewController::presentFunnyTones},
        {CGRectMake(20, 134, 64, 94), "classic64", "Classic",
         &CategoryViewController::presentClassicTones},
        {CGRectMake(128, 134, 64, 94), "apple64", "iPhone",
         &CategoryViewController::presentiPhoneTones},
    };
    // Every tile's button gets this controller as its action target.
    auto me = self();
    for (const auto& tile : tiles) {
        root->addSubview(CategoryIconView::initWithFrame(
            tile.frame, UIImage::imageNamed(tile.image), localized(tile.title), tile.action, me));
    }
}

void CategoryViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // From 7.0 on, the view is kept out from under the bars, so the grid starts below the
    // navigation bar instead of behind it.
    if (UIDevice::currentDevice()->systemVersionFloat() >= 7.0f) {
        setEdgesForExtendedLayout(UIRectEdgeNone);
        setExtendedLayoutIncludesOpaqueBars(false);
        setModalPresentationCapturesStatusBarAppearance(false);
    }
}

void CategoryViewController::presentBoysTones() {
    presentTonesController(1);
}

void CategoryViewController::presentGrilsTones() {
    presentTonesController(2);
}

void CategoryViewController::presentFunnyTones() {
    presentTonesController(4);
}

void CategoryViewController::presentClassicTones() {
    presentTonesController(3);
}

void CategoryViewController::presentiPhoneTones() {
    presentTonesController(5);
}

void CategoryViewController::presentTonesController(int32_t type) {
    auto list = ToneListController::initWithType(type);
    list->setHidesBottomBarWhenPushed(true);
    // Outside a navigation controller nothing is shown, and the new list is dropped.
    if (auto nav = navigationController()) {
        nav->pushViewController(list, true);
    }
}
