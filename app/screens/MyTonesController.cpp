/*
 * Runs the My Tones table. mDownloadedTones_ is filled from StoreManager when the screen is made
 * and again by refresh on every viewWillAppear, and each data source and delegate call reads it by
 * row only after isListedRow accepts that row. toneCell builds a row once, with tagged number,
 * name and button subviews, and fillToneCell refills the row on every use. The row button leads to
 * selectButtonClicked, which installs the tone through Utility and offers a respring through
 * SharedStates; a tap plays the file through Preplayer; a delete removes the list entry, then the
 * table row, then the file.
 */
#include "app/screens/MyTonesController.h"

#include "app/core/SharedStates.h"
#include "app/storage/StoreManager.h"
#include "app/storage/Utility.h"
#include "app/transfers/Preplayer.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/UIDevice.h"

#include <cstdio>

namespace {

std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

UIColor rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

// One reuse identifier for all rows, since every row has the same layout and any dequeued cell can
// be refilled.
const char kCellId[] = "Cell";

} // namespace

MyTonesController::MyTonesController() : UITableViewController(UITableViewStylePlain) {}

std::shared_ptr<MyTonesController> MyTonesController::initWithTitle(const std::string& title) {
    auto screen = std::make_shared<MyTonesController>();
    screen->setTitle(title);
    screen->mDownloadedTones_ = StoreManager::getDownloadedFileNames();
    return screen;
}

std::shared_ptr<MyTonesController> MyTonesController::self() {
    return std::static_pointer_cast<MyTonesController>(shared_from_this());
}

bool MyTonesController::isListedRow(int row) const {
    // Guards every lookup by row against stale index paths: with 3 tones, rows 0 to 2 pass and
    // rows 3 or -1 are refused.
    return row >= 0 && row < static_cast<int>(mDownloadedTones_.size());
}

void MyTonesController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    auto table = tableView();
    table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);
    table->setRowHeight(44);
}

void MyTonesController::viewWillAppear(bool animated) {
    UITableViewController::viewWillAppear(animated);
    refresh();
}

void MyTonesController::refresh() {
    mDownloadedTones_ = StoreManager::getDownloadedFileNames();
    auto table = tableView();
    // With no tones, the header label takes the top of the table and no rows appear under it.
    if (!mDownloadedTones_.empty()) {
        table->setTableHeaderView(nullptr);
    } else {
        table->setTableHeaderView(createNoTonesHeaderView());
    }
    table->reloadData();
    // Leaving editing here closes any swipe-to-delete left open when the screen was last shown.
    table->setEditing(false, true);
}

std::shared_ptr<UILabel> MyTonesController::createNoTonesHeaderView() {
    auto label = UILabel::initWithFrame(CGRectMake(0, 0, tableView()->frame().size.width, 100));
    label->setTextColor(UIColor::lightGrayColor());
    label->setBackgroundColor(UIColor::clearColor());
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setText(localized("You have no tones yet"));
    return label;
}

int MyTonesController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) {
    return 1;
}

int MyTonesController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, int) {
    return static_cast<int>(mDownloadedTones_.size());
}

std::shared_ptr<UITableViewCell>
MyTonesController::cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                         const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellId);
    // Only a new cell needs building; a reused one already has its tagged subviews and is just
    // refilled.
    if (!cell) {
        cell = toneCell(tableView);
    }
    fillToneCell(cell, indexPath);
    return cell;
}

std::shared_ptr<UITableViewCell>
MyTonesController::toneCell(const std::shared_ptr<UITableView>& tableView) {
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, kCellId);
    auto content = cell->contentView();
    // Heights follow the 44-point row set in viewDidLoad: the labels are 43 tall, leaving the last
    // point for the separator line, and the 25-point button sits at y = (44 − 25) / 2 = 9.5.
    const CGFloat h = tableView->rowHeight();

    auto number = UILabel::initWithFrame(CGRectMake(0, 0, 40, h - 1));
    number->setTag(kNumberTag);
    number->setBackgroundColor(UIColor::clearColor());
    number->setTextColor(UIColor::lightGrayColor());
    number->setTextAlignment(NSTextAlignmentCenter);
    content->addSubview(number);

    auto name = UILabel::initWithFrame(CGRectMake(40, 0, 220, h - 1));
    name->setTag(kNameTag);
    name->setBackgroundColor(UIColor::clearColor());
    content->addSubview(name);

    auto button = TaggedRowButton::initWithFrame(CGRectMake(260, (h - 25) / 2, 50, 25));
    button->setTag(kButtonTag);
    // The target is passed as a weak pointer rather than a shared one, so the button is not handed
    // ownership of this controller.
    button->addTarget(std::weak_ptr<MyTonesController>(self()),
                      &MyTonesController::selectButtonClicked, UIControlEventTouchUpInside);
    content->addSubview(button);

    content->addSubview(
        Utility::getSeperatorLine(CGRectMake(2, h - 1, tableView->frame().size.width - 4, 1)));
    return cell;
}

void MyTonesController::fillToneCell(const std::shared_ptr<UITableViewCell>& cell,
                                     const NSIndexPath& indexPath) {
    // A row past the end of the list, e.g. a stale path during a delete, is left as it was.
    if (!isListedRow(indexPath.row())) {
        return;
    }
    const std::string& tone = mDownloadedTones_[static_cast<size_t>(indexPath.row())];
    auto content = cell->contentView();
    if (auto number = std::dynamic_pointer_cast<UILabel>(content->viewWithTag(kNumberTag))) {
        char text[16];
        // Numbers start at 1: row 0 shows "1".
        std::snprintf(text, sizeof text, "%d", indexPath.row() + 1);
        number->setText(text);
    }
    if (auto name = std::dynamic_pointer_cast<UILabel>(content->viewWithTag(kNameTag))) {
        // If no readable name can be made from the file, the label is left empty rather than
        // showing the raw file name.
        name->setText(Utility::readableNameForCafFile(tone).value_or(""));
    }
    auto button = std::dynamic_pointer_cast<TaggedRowButton>(content->viewWithTag(kButtonTag));
    if (!button) {
        return;
    }
    // The button of the tone now in use turns red with "Current Selected"; every other row shows
    // the green prompt.
    if (Utility::isCurrentSelectedTone(tone)) {
        button->setTitle(localized("Current Selected"), UIControlStateNormal);
        button->setNavigationButtonWithColor(rgb(236, 83, 83));
    } else {
        button->setTitle(localized("Set As Current Tone?"), UIControlStateNormal);
        button->setNavigationButtonWithColor(rgb(88, 162, 48));
    }
    if (UIDevice::currentDevice()->systemVersionFloat() >= 7.0f) {
        button->setMIndexPath(indexPath);
    }
}

void MyTonesController::selectButtonClicked(const std::shared_ptr<TaggedRowButton>& sender) {
    // A null sender, or a button the table cannot place, yields no path and the tap is ignored.
    const auto indexPath = sender ? sender->rowIndexPathIn(tableView()) : std::nullopt;
    if (!indexPath || !isListedRow(indexPath->row())) {
        return;
    }
    const std::string tone = mDownloadedTones_[static_cast<size_t>(indexPath->row())];
    // Tapping the tone already in use does nothing: no reinstall and no respring prompt.
    if (Utility::isCurrentSelectedTone(tone)) {
        return;
    }
    if (Utility::selectTone(tone)) {
        // Reloads so the old current row turns green and this one red before the respring alert
        // appears.
        tableView()->reloadData();
        SharedStates::shared()->showRespringNotice(
            localized("Respring your device to make the selection take effect?"));
    } else {
        Utility::showToneSelectedFailureNotice();
    }
}

void MyTonesController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                const NSIndexPath& indexPath) {
    // Deselects at once, so a tap only plays the tone and never leaves the row highlighted.
    tableView->deselectRowAtIndexPath(indexPath, true);
    if (!isListedRow(indexPath.row())) {
        return;
    }
    // The full path is the documents tones directory joined with the row's file name.
    Preplayer::playLocalFile(
        stringByAppendingPathComponent(StoreManager::getPathForDocumentsTonesDir(),
                                       mDownloadedTones_[static_cast<size_t>(indexPath.row())]));
}

bool MyTonesController::canEditRowAtIndexPath(const std::shared_ptr<UITableView>&,
                                              const NSIndexPath&) {
    return true;
}

void MyTonesController::commitEditingStyle(const std::shared_ptr<UITableView>& tableView,
                                           UITableViewCellEditingStyle editingStyle,
                                           const NSIndexPath& indexPath) {
    if (editingStyle != UITableViewCellEditingStyleDelete || !isListedRow(indexPath.row())) {
        return;
    }
    // The entry leaves the list before deleteRowsAtIndexPaths, so the row count the table asks for
    // afterwards is already one less.
    const auto at = mDownloadedTones_.begin() + indexPath.row();
    // Copied before the erase, which invalidates the iterator at.
    const std::string tone = *at;
    mDownloadedTones_.erase(at);
    tableView->deleteRowsAtIndexPaths({indexPath}, UITableViewRowAnimationFade);
    // The rows below keep their views as they move up: give them their new numbers and index
    // paths, or their buttons would install the tone that used to be below.
    for (const auto& cell : tableView->visibleCells()) {
        if (auto path = tableView->indexPathForCell(cell)) {
            fillToneCell(cell, *path);
        }
    }
    // Whether the file went away is not looked at: a tone whose removal failed is listed
    // again by the next refresh.
    StoreManager::removeFile(tone);
    // Deleting the last tone re-reads the store, which shows the empty-state header and leaves
    // editing mode.
    if (mDownloadedTones_.empty()) {
        refresh();
    }
}
