#include "app/screens/MainViewController.h"

#include "app/catalogue/ToneListController.h"

#include "platform/foundation/SharedInstance.h"

namespace {
SharedInstance<MainViewController> sharedPage;
} // namespace

std::shared_ptr<MainViewController> MainViewController::sharedWithTitle(const std::string& title) {
    return sharedPage.get([&] {
        auto page = std::make_shared<MainViewController>();
        page->setTitle(title);
        page->newestList_ = ToneListController::initWithType(0);
        page->addChildViewController(page->newestList_);
        return page;
    });
}

void MainViewController::resetSharedForTesting() {
    sharedPage.resetForTesting();
}

void MainViewController::loadView() {
    setView(makeContainerView(applicationFrame()));
}

void MainViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    if (newestList_) {
        view()->addSubview(newestList_->view());
        layoutContainer();
    }
}

std::shared_ptr<UIViewController> MainViewController::appearanceChild() const {
    return newestList_;
}

void MainViewController::layoutContainer() {
    if (!isViewLoaded() || !newestList_ || !newestList_->isViewLoaded()) {
        return;
    }
    newestList_->view()->setFrame(view()->bounds());
    newestList_->viewDidLayoutSubviews();
}
