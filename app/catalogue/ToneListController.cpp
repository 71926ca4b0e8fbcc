/*
 * Drives one paged table of catalogue tones. loadData asks the service for a page, loadSucessfully
 * replaces the records (page 0) or appends to them and advances the page index, and the
 * data-source methods draw one row per record plus a trailing "more" row whose appearance asks for
 * the next page. mIsLoading_ is shared by loading, refreshing and the view's life cycle, and keeps
 * requests from overlapping. Each row's button state is derived afresh from the downloaded names,
 * the pretone list and the current tone. Tapping the button selects a tone or starts a download,
 * whose outcome comes back through the download-manager delegate calls.
 */
#include "app/catalogue/ToneListController.h"

#include "app/catalogue/ServiceConfig.h"
#include "app/core/SharedStates.h"
#include "app/storage/StoreManager.h"
#include "app/storage/Utility.h"
#include "app/text/MyDateFormatter.h"
#include "app/text/VerticalAlign.h"
#include "app/transfers/DownloadManager.h"
#include "app/transfers/Preplayer.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLog.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/UIDevice.h"
#include "platform/kits/RemoteImageView.h"
#include "platform/net/JsonRequest.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIImageView.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

// The lists that name their screen; the newest and most popular lists live in tabs.
const char* titleKeyForType(int32_t type) {
    // Any other type, 0 and -2 among them, gives null, and viewDidLoad then sets no title.
    switch (type) {
    case -3:
        return "Recommanded";
    case 1:
        return "Boys'";
    case 2:
        return "Girls'";
    case 3:
        return "Classic";
    case 4:
        return "Funny";
    case 5:
        return "iPhone";
    default:
        return nullptr;
    }
}

// An unknown type gives null, so getIconImageForCurrentType returns a null image for it.
const char* iconNameForType(int32_t type) {
    switch (type) {
    case 0:
        return "new32";
    case -2:
        return "hot32";
    case -3:
        return "gift32";
    case 1:
        return "boys32";
    case 2:
        return "girls32";
    case 3:
        return "classic32";
    case 4:
        return "funny32";
    case 5:
        return "apple32";
    default:
        return nullptr;
    }
}

// Channels are given as 0–255 and scaled to the 0–1 range UIColor takes, fully opaque; 236 becomes
// about 0.925.
UIColor rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

// Compares the version as a float: 6.1 fails, while 7.0 and 8.1 pass.
bool systemIsAtLeast7() {
    return UIDevice::currentDevice()->systemVersionFloat() >= 7.0f;
}

// Two reuse identifiers keep tone rows and the "more" row in separate pools, so a dequeued cell
// always has the subviews its kind expects.
const char kCellId[] = "Cell";
const char kMoreCellId[] = "more_cell";

} // namespace

ToneListController::ToneListController(int32_t type)
    : UITableViewController(UITableViewStylePlain), mType_(type) {}

// Every list made this way points the shared download manager at the tones and cache directories.
// It also registers for became-active, so the list reloads page 0 each time the application
// returns.
std::shared_ptr<ToneListController> ToneListController::initWithType(int32_t type) {
    auto list = std::make_shared<ToneListController>(type);
    auto manager = DownloadManager::shared();
    manager->setMTargetDirPath(StoreManager::getPathForDocumentsTonesDir());
    manager->setMCacheDirPath(StoreManager::getPathForTonesCacheDir());

    // Held weakly by the centre: the registration goes away with the list.
    std::weak_ptr<ToneListController> weak = list;
    NSNotificationCenter::defaultCenter().addObserver(std::weak_ptr<void>(list),
                                                      UIApplicationDidBecomeActiveNotification,
                                                      [weak](const NSNotification&) {
                                                          if (auto strong = weak.lock()) {
                                                              strong->becomeActive();
                                                          }
                                                      });
    return list;
}

// Works only once the list is owned by a shared_ptr, as initWithType ensures; called on a list no
// shared_ptr owns, shared_from_this throws.
std::shared_ptr<ToneListController> ToneListController::self() {
    return std::static_pointer_cast<ToneListController>(shared_from_this());
}

void ToneListController::loadData() {
    // A call while a page is outstanding is dropped, so each list runs at most one page request at
    // a time.
    if (mIsLoading_) {
        return;
    }
    mIsLoading_ = true;

    // snprintf cuts the path rather than overrunning the buffer; page 2 of type -3 gives
    // "api/get_tones.php?pageIndex=2&pageSize=20&type=-3".
    char path[128];
    std::snprintf(path, sizeof path, "api/get_tones.php?pageIndex=%d&pageSize=%d&type=%d",
                  static_cast<int>(mPageIndex_), static_cast<int>(kPageSize),
                  static_cast<int>(mType_));
    auto request =
        JsonRequest::requestWithURL(ServiceConfig::baseURL() + path, kPageTimeoutSeconds);
    request->addAcceptableContentType("text/html");
    // The request keeps the list alive until its reply has been handled.
    auto list = self();
    request->start([list](const Json& json) { list->loadSucessfully(json); },
                   [list](const NetError& error) { list->loadFailed(error); });
}

void ToneListController::loadSucessfully(const Json& json) {
    CHIMORA_ASSERT_MAIN_THREAD();
    // A reply that is not an object goes through loadFailed, so the loading flag and the spinner
    // are cleared by the same path as a network failure.
    if (!json.isObject()) {
        loadFailed({NetError::Code::NotJson, 0, "the reply is not an object"});
        return;
    }
    // hasMore decides whether the trailing "more" row exists; updateTime is taken as seconds since
    // 1970 and shown in the section header.
    mHasMoreData_ = FMInfo::readFlag(json, "hasMore");
    mUpdateTime_ = NSDate::dateWithTimeIntervalSince1970(FMInfo::readInt32(json, "updateTime"));

    std::vector<std::shared_ptr<FMInfo>> page;
    if (const Json* items = json.get("items")) {
        for (const Json& item : items->items()) {
            // An item that is no object carries no tone: it is left out, not guessed at.
            if (auto info = FMInfo::infoWithItem(item)) {
                page.push_back(std::move(info));
            }
        }
    }
    // The page is gathered first, so a page-0 reply with no usable items still empties the list
    // instead of keeping stale records.
    if (mPageIndex_ == 0) {
        mFMInfos_.clear();
    }
    mFMInfos_.insert(mFMInfos_.end(), page.begin(), page.end());

    // The view first: loading it may make the spinner, which this reply ends.
    auto table = tableView();
    if (mPageLoadingIndicator_) {
        mPageLoadingIndicator_->stopAnimating();
    }
    // Settled before the reload: the table asks for the rows in view during reloadData, and
    // a "more" row in view must ask for the next page, not this one again.
    mPageIndex_ += 1;
    mNeedReload_ = false;
    mIsLoading_ = false;

    table->reloadData();
    // An empty list gets a notice as the table header, and a non-empty one drops it.
    if (mFMInfos_.empty()) {
        table->setTableHeaderView(headerViewWithNotice(localized("No fms yet")));
    } else {
        table->setTableHeaderView(nullptr);
    }
}

// mPageIndex_ is left unchanged, so the next request asks for the same page again. Records already
// shown stay, and the notice appears only when there are none.
void ToneListController::loadFailed(const NetError& error) {
    CHIMORA_ASSERT_MAIN_THREAD();
    NSLog("comments load failure.");
    auto table = tableView();
    if (mPageLoadingIndicator_) {
        mPageLoadingIndicator_->stopAnimating();
    }
    mIsLoading_ = false;
    if (mFMInfos_.empty()) {
        table->setTableHeaderView(headerViewWithNotice(localized("No fms yet")));
    }
}

void ToneListController::refresh() {
    // The downloaded names are re-read first, so both the redraw and the reload reflect files
    // added or removed since the last draw.
    mDowndoadedFileNames_ = StoreManager::getDownloadedFileNames();
    // Fetches page 0 when there is nothing to show or a reload was asked for and no request is in
    // flight; otherwise it only redraws the records held.
    if ((mFMInfos_.empty() || mNeedReload_) && !mIsLoading_) {
        reLoad();
        return;
    }
    tableView()->reloadData();
}

void ToneListController::reLoad() {
    // The guard matters: zeroing the page index while a later page is outstanding would make that
    // reply replace the records as if it were page 0.
    if (mIsLoading_) {
        return;
    }
    mPageIndex_ = 0;
    loadData();
}

void ToneListController::becomeActive() {
    reLoad();
}

std::shared_ptr<UILabel> ToneListController::headerViewWithNotice(const std::string& notice) {
    // A centred grey 320 by 50 label, used as the table header to carry the empty-list notice.
    auto label = UILabel::initWithFrame(CGRectMake(0, 0, 320, 50));
    label->setTextAlignment(NSTextAlignmentCenter);
    label->setTextColor(UIColor::grayColor());
    label->setFont(UIFont::systemFontOfSize(15));
    label->setText(notice);
    return label;
}

std::string ToneListController::sizeText(const FMInfo& info) {
    const double size = info.mSize();
    int whole = 0;
    // A non-finite size shows as "0 K". Finite sizes are clamped to the int range and truncated:
    // 12.9 gives "12 K", -3.7 gives "-3 K", and 1e12 gives the largest int.
    if (std::isfinite(size)) {
        constexpr double lo = std::numeric_limits<int>::min();
        constexpr double hi = std::numeric_limits<int>::max();
        whole = static_cast<int>(std::trunc(std::clamp(size, lo, hi)));
    }
    return NSString::stringWithIntegerFormat("%d K", whole);
}

void ToneListController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    // On 7.0 and later the table is kept from extending under the bars.
    if (UIDevice::currentDevice()->systemVersionFloat() >= 7.0f) {
        setEdgesForExtendedLayout(UIRectEdgeNone);
        setExtendedLayoutIncludesOpaqueBars(false);
        setModalPresentationCapturesStatusBarAppearance(false);
    }
    if (const char* key = titleKeyForType(mType_)) {
        setTitle(localized(key));
    }
    auto table = tableView();
    table->setRowHeight(65);
    table->setSeparatorStyle(UITableViewCellSeparatorStyleNone);

    // A reply that came before the view keeps its records; no spinner for those.
    if (mFMInfos_.empty()) {
        // Placed 150 points above the table's centre; loadSucessfully or loadFailed stops it.
        auto spinner = std::make_shared<UIActivityIndicatorView>(CGRectMake(0, 0, 32, 32),
                                                                 UIActivityIndicatorViewStyleGray);
        const CGRect bounds = table->bounds();
        spinner->setCenter(CGPointMake(bounds.size.width / 2, bounds.size.height / 2 - 150));
        table->addSubview(spinner);
        mPageLoadingIndicator_ = spinner;
        spinner->startAnimating();
    }
    // Cleared even with a request outstanding, so that the first appearance asks again.
    mIsLoading_ = false;
}

void ToneListController::viewWillAppear(bool animated) {
    UITableViewController::viewWillAppear(animated);
    refresh();
}

bool ToneListController::isMoreRow(int row) const {
    // The row just past the last record, when the reply said more exist; with 20 records and
    // hasMore, that is row 20.
    return mHasMoreData_ && row == static_cast<int>(mFMInfos_.size());
}

int ToneListController::numberOfRowsInSection(const std::shared_ptr<UITableView>& tableView,
                                              int section) {
    const int records = static_cast<int>(mFMInfos_.size());
    // With no records, no "more" row is added even when hasMore is set, so an empty list shows
    // only its header notice.
    return records + (mHasMoreData_ && records > 0 ? 1 : 0);
}

std::shared_ptr<UITableViewCell>
ToneListController::cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                          const NSIndexPath& indexPath) {
    if (isMoreRow(indexPath.row())) {
        // A reused "more" cell already carries its spinner and label, so it is returned as it is.
        if (auto reused = tableView->dequeueReusableCellWithIdentifier(kMoreCellId)) {
            return reused;
        }
        auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, kMoreCellId);
        auto spinner = std::make_shared<UIActivityIndicatorView>(CGRectMake(100, 0, 40, 40),
                                                                 UIActivityIndicatorViewStyleGray);
        spinner->startAnimating();
        cell->contentView()->addSubview(spinner);
        auto label = UILabel::initWithFrame(CGRectMake(140, 0, 80, 40));
        label->setText(localized("Loading..."));
        label->setTextColor(UIColor::grayColor());
        cell->contentView()->addSubview(label);
        return cell;
    }
    // A tone cell is built once with its tagged subviews and refilled on every use.
    auto cell = tableView->dequeueReusableCellWithIdentifier(kCellId);
    if (!cell) {
        cell = toneCell(tableView);
    }
    fillToneCell(cell, indexPath);
    return cell;
}

std::shared_ptr<UITableViewCell>
ToneListController::toneCell(const std::shared_ptr<UITableView>& tableView) {
    // The frames assume a 320-point-wide row and the 65-point row height set in viewDidLoad.
    auto cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, kCellId);
    cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
    auto content = cell->contentView();

    auto icon = UIImageView::initWithFrame(CGRectMake(10, 10, 32, 32));
    icon->setTag(kIconTag);
    icon->setImage(getIconImageForCurrentType());
    content->addSubview(icon);

    auto name = UILabel::initWithFrame(CGRectMake(60, 7, 190, 40));
    name->setTag(kNameTag);
    name->setFont(UIFont::systemFontOfSize(15));
    name->setNumberOfLines(2);
    name->setBackgroundColor(UIColor::clearColor());
    content->addSubview(name);

    auto size = UILabel::initWithFrame(CGRectMake(60, 44, 50, 15));
    size->setTag(kSizeTag);
    size->setTextColor(UIColor::lightGrayColor());
    size->setFont(UIFont::systemFontOfSize(11));
    size->setBackgroundColor(UIColor::clearColor());
    content->addSubview(size);

    auto popularity = UILabel::initWithFrame(CGRectMake(110, 44, 140, 15));
    popularity->setTag(kPopularityTag);
    popularity->setTextColor(UIColor::lightGrayColor());
    popularity->setFont(UIFont::systemFontOfSize(11));
    popularity->setBackgroundColor(UIColor::clearColor());
    content->addSubview(popularity);

    auto button = TaggedRowButton::initWithFrame(CGRectMake(260, 27, 55, 25));
    button->setTag(kButtonTag);
    // The action runs buy on this list through a weak reference, so the cell does not keep the
    // list alive.
    button->addTarget(std::weak_ptr<ToneListController>(self()), &ToneListController::buy,
                      UIControlEventTouchUpInside);
    content->addSubview(button);

    // A one-point rule along the bottom of the 65-point row; the negative offset casts its shadow
    // upward.
    auto line = std::make_shared<UIView>(CGRectMake(1, 64, tableView->frame().size.width - 2, 1));
    line->setBackgroundColor(rgb(222, 222, 222));
    auto layer = line->layer();
    layer->setShadowColor(rgb(224, 224, 224));
    layer->setShadowOffset(CGSizeMake(0, -10));
    layer->setShadowOpacity(0.5f);
    layer->setShadowRadius(2);
    line->setClipsToBounds(false);
    layer->setCornerRadius(2);
    content->addSubview(line);
    return cell;
}

void ToneListController::fillToneCell(const std::shared_ptr<UITableViewCell>& cell,
                                      const NSIndexPath& indexPath) {
    // Reached only for record rows, since cellForRowAtIndexPath handles the "more" row first, so
    // the row indexes mFMInfos_ directly.
    const auto& info = mFMInfos_[static_cast<size_t>(indexPath.row())];
    auto content = cell->contentView();

    if (auto name = std::dynamic_pointer_cast<UILabel>(content->viewWithTag(kNameTag))) {
        // The name is the catalogue's, of any length: no fixed buffer may cut it.
        name->setText(std::to_string(indexPath.row() + 1) + ". " +
                      Utility::readableNameForCafFile(info->mName()).value_or(""));
        VerticalAlign::alignTop(*name);
    }
    if (auto size = std::dynamic_pointer_cast<UILabel>(content->viewWithTag(kSizeTag))) {
        size->setText(sizeText(*info));
    }
    if (auto popularity =
            std::dynamic_pointer_cast<UILabel>(content->viewWithTag(kPopularityTag))) {
        popularity->setText(NSString::stringWithIntegerFormat(localized("selected by %d people"),
                                                              info->mNumberDownloads()));
    }
    if (auto icon = std::dynamic_pointer_cast<UIImageView>(content->viewWithTag(kIconTag))) {
        // The list type's icon is passed as the placeholder for the row's remote icon.
        RemoteImageView::setImageWithURL(icon, info->mIconURLStr(), getIconImageForCurrentType());
    }
    auto button = std::dynamic_pointer_cast<TaggedRowButton>(content->viewWithTag(kButtonTag));
    if (!button) {
        return;
    }
    std::string title;
    UIColor color;
    // States in order of precedence: current tone, downloaded, downloading, not downloaded. Each
    // title is a localization key, looked up at setTitle.
    if (isFMDownloaded(*info)) {
        if (isFMSetAsCurrentTone(*info)) {
            title = "Current Selected";
            color = rgb(236, 83, 83);
        } else {
            title = "Set As Current Tone?";
            color = rgb(88, 162, 48);
        }
    } else if (info->mISDownloading()) {
        title = "Downloading";
        color = rgb(255, 118, 42);
        button->setEnabled(true);
    } else {
        title = "Download";
        color = UIColor::grayColor();
        button->setEnabled(true);
    }
    button->setTitle(localized(title), UIControlStateNormal);
    button->setNavigationButtonWithColor(color);
    // Only 7.0 and later read the stored path back; on earlier systems TaggedRowButton finds the
    // row through the view tree.
    if (systemIsAtLeast7()) {
        button->setMIndexPath(indexPath);
    }
}

void ToneListController::willDisplayCell(const std::shared_ptr<UITableView>& tableView,
                                         const std::shared_ptr<UITableViewCell>& cell,
                                         const NSIndexPath& indexPath) {
    // The next index is already in mPageIndex; a failed page is simply asked for again.
    if (isMoreRow(indexPath.row()) && !mIsLoading_) {
        loadData();
    }
}

std::shared_ptr<UIView>
ToneListController::viewForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                           int section) {
    // Shows the update time from the latest page reply, or "..." before any reply has set it.
    auto strip = UILabel::initWithFrame(CGRectMake(10, 0, 320, 5));
    strip->setFont(UIFont::systemFontOfSize(12));
    strip->setTextColor(UIColor::whiteColor());
    strip->setBackgroundColor(UIColor::colorWithRed(115 / 255.0, 126 / 255.0, 128 / 255.0, 0.5));
    const std::string date =
        mUpdateTime_ ? MyDateFormatter::lastUpdateTimeStringForDateWithPastHHMM(*mUpdateTime_)
                     : std::string("...");
    strip->setText("  " + localized("Last update") + ": " + date);
    return strip;
}

CGFloat ToneListController::heightForHeaderInSection(const std::shared_ptr<UITableView>& tableView,
                                                     int section) {
    // The 20-point header is shown only when rows exist.
    return numberOfRowsInSection(tableView, section) > 0 ? 20 : 0;
}

std::shared_ptr<UIImage> ToneListController::getIconImageForCurrentType() {
    const char* name = iconNameForType(mType_);
    return name ? UIImage::imageNamed(name) : nullptr;
}

bool ToneListController::isFMDownloaded(const FMInfo& info) const {
    // Matches by file name against the names read at the last refresh, not against the disk.
    return std::find(mDowndoadedFileNames_.begin(), mDowndoadedFileNames_.end(), info.mName()) !=
           mDowndoadedFileNames_.end();
}

bool ToneListController::isFMPretoned(const FMInfo& info) const {
    // Reads the pretone names from the store on each call; a null list counts as no pretones.
    const auto names = StoreManager::getPretonedFileNames();
    return names && std::find(names->begin(), names->end(), info.mName()) != names->end();
}

bool ToneListController::isFMSetAsCurrentTone(const FMInfo& info) const {
    return Utility::isCurrentSelectedTone(info.mName());
}

std::optional<NSIndexPath>
ToneListController::indexPathOfButton(const std::shared_ptr<TaggedRowButton>& sender) {
    return sender ? sender->rowIndexPathIn(tableView()) : std::nullopt;
}

void ToneListController::buy(const std::shared_ptr<TaggedRowButton>& sender) {
    CHIMORA_ASSERT_MAIN_THREAD();
    const auto indexPath = indexPathOfButton(sender);
    // The records may have been replaced since the row was drawn, so a path outside them is
    // ignored.
    if (!indexPath || indexPath->row() < 0 ||
        indexPath->row() >= static_cast<int>(mFMInfos_.size())) {
        return;
    }
    auto info = mFMInfos_[static_cast<size_t>(indexPath->row())];
    // Tapping the current tone does nothing. A downloaded tone becomes the current tone, and the
    // redraw moves the "Current Selected" state to its row.
    if (isFMSetAsCurrentTone(*info)) {
        return;
    }
    if (isFMDownloaded(*info)) {
        if (Utility::selectTone(info->mName())) {
            tableView()->reloadData();
            SharedStates::shared()->showRespringNotice(
                localized("Respring your device to make the selection take effect?"));
        } else {
            Utility::showToneSelectedFailureNotice();
        }
        return;
    }
    // A tap while a download is in flight is ignored, so one record starts at most one task.
    if (!info->mISDownloading()) {
        startDownloadFM(info);
    }
}

bool ToneListController::startDownloadFM(const std::shared_ptr<FMInfo>& info) {
    // The mark comes first, so the redraw in refresh already shows "Downloading".
    info->setMISDownloading(true);
    // A pretone already on the device is moved into the tones directory instead of fetched, and is
    // reported through the same done/failed calls as a download.
    if (isFMPretoned(*info)) {
        refresh();
        if (StoreManager::movePretoneToTones(info->mName())) {
            downloadDone(info->mID());
        } else {
            downloadFailed(info->mID());
        }
        return true;
    }
    // The record's ID serves as the task ID; downloadDone and downloadFailed use it to find the
    // record again.
    const bool started = DownloadManager::shared()->startTaskForURL(
        info->mDownloadURLStr(), info->mName(), nullptr, info->mID(), self());
    refresh();
    // A refused task would never be told about: it ends as a failed fetch at once.
    if (!started) {
        downloadFailed(info->mID());
    }
    return true;
}

int ToneListController::getIndexOfFMInfoByID(int32_t fmId) const {
    // Scans linearly and returns -1 when the record is no longer listed, for example after page 0
    // replaced the list while a download ran.
    for (size_t i = 0; i < mFMInfos_.size(); ++i) {
        if (mFMInfos_[i]->mID() == fmId) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Clears the downloading mark and refreshes; the refresh re-reads the downloaded names, so a
// finished file then shows as downloaded.
void ToneListController::downloadDoneImpl(int taskID) {
    const int index = getIndexOfFMInfoByID(taskID);
    if (index < 0) {
        return;
    }
    mFMInfos_[static_cast<size_t>(index)]->setMISDownloading(false);
    refresh();
}

void ToneListController::downloadDone(int taskID) {
    CHIMORA_ASSERT_MAIN_THREAD();
    downloadDoneImpl(taskID);
    // The index is looked up again after downloadDoneImpl, and the download count rises only for a
    // record that is still listed.
    const int index = getIndexOfFMInfoByID(taskID);
    if (index >= 0) {
        Utility::incNumOfDownloads(mFMInfos_[static_cast<size_t>(index)]->mID());
    }
}

void ToneListController::downloadFailed(int taskID) {
    CHIMORA_ASSERT_MAIN_THREAD();
    downloadDoneImpl(taskID);
    // The alert shows even when the failed task's record is no longer listed.
    auto alert = UIAlertView::initWithTitle(localized("Notice"), localized("Download error"), {},
                                            localized("Ok"));
    alert->show();
}

void ToneListController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                 const NSIndexPath& indexPath) {
    // Only downloaded tones play on tap. The path joins the tones directory and the file name with
    // exactly one slash.
    if (indexPath.row() < 0 || indexPath.row() >= static_cast<int>(mFMInfos_.size())) {
        return;
    }
    const auto& info = mFMInfos_[static_cast<size_t>(indexPath.row())];
    if (isFMDownloaded(*info)) {
        std::string dir = StoreManager::getPathForDocumentsTonesDir();
        if (!dir.empty() && dir.back() != '/') {
            dir += '/';
        }
        Preplayer::playLocalFile(dir + info->mName());
    }
}
