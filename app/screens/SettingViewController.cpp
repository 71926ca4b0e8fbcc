/*
 * Drives the grouped settings table. It has three sections: the recommended app (one row); the
 * setting section, where the prefetch row shows a switch and the other rows are plain; and the
 * help section with update check, share and about. Rows come from subtitleCell, switchCell or
 * plainCell, each under its own reuse identifier. didSelectRowAtIndexPath maps section and row to
 * an action, while the switch writes straight through SharedStates::enablePrefetch. The
 * recommended row and the optional forum button take their values from SharedStates' online
 * configuration, and the footer is built from the bundle's name and version. The destructor stops
 * the update check's timers and dismisses a spinner that is still turning.
 */
#include "app/screens/SettingViewController.h"

#include "app/core/SharedStates.h"
#include "app/storage/StoreManager.h"
#include "app/storage/Utility.h"
#include "app/text/VerticalAlign.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSTimer.h"
#include "platform/kits/BadgeView.h"
#include "platform/kits/ProgressIndicator.h"
#include "platform/kits/RemoteImageView.h"
#include "platform/uikit/UIBarButtonItem.h"
#include "platform/uikit/UIImage.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UISwitch.h"

namespace {

std::string localized(const std::string& key) {
    return NSBundle::mainBundle()->localizedStringForKey(key, "", "");
}

// The texts of the plain rows, by section and row.
std::string plainRowText(const NSIndexPath& indexPath) {
    // Any section and row pair not listed here gets an empty string.
    if (indexPath.section() == SettingViewController::kSettingSection) {
        switch (indexPath.row()) {
        case SettingViewController::kClearCacheRow:
            return localized("Clear Cache");
        case SettingViewController::kResetToneRow:
            return localized("Reset Tone");
        default:
            break;
        }
    } else if (indexPath.section() == SettingViewController::kHelpSection) {
        switch (indexPath.row()) {
        case SettingViewController::kCheckUpdateRow:
            return localized("Check for Update");
        case SettingViewController::kShareRow:
            return localized("Share with friends");
        case SettingViewController::kAboutRow:
            return localized("About Us");
        default:
            break;
        }
    }
    return "";
}

const UIColor kFooterGrey = UIColor::colorWithRed(109 / 255.0, 109 / 255.0, 114 / 255.0, 1);

} // namespace

std::shared_ptr<SettingViewController>
SettingViewController::initWithTitle(const std::string& title) {
    auto screen = std::make_shared<SettingViewController>();
    screen->setTitle(title);
    return screen;
}

SettingViewController::SettingViewController() : UITableViewController(UITableViewStyleGrouped) {}

SettingViewController::~SettingViewController() {
    // The timer is invalidated before the timer and path members are released, so it cannot fire
    // into this object while it is being torn down.
    invalidateUpdateCheckTimer();
    mUpdateCheckOuttimeTimer_.reset();
    mPathForUpdate_.reset();
    // A check still running would leave its mask over the whole screen for good.
    if (auto indicator = updateCheckIndicator_.lock();
        indicator && indicator->state() == ProgressIndicator::State::Spinning) {
        indicator->dismiss();
    }
}

std::shared_ptr<SettingViewController> SettingViewController::me() {
    return std::static_pointer_cast<SettingViewController>(shared_from_this());
}

void SettingViewController::viewDidLoad() {
    UITableViewController::viewDidLoad();
    tableView()->setTableFooterView(tableFooterView());
    // Decided once: a forum named later by the online configuration adds no button.
    auto forum = SharedStates::shared()->getBBSURLStr();
    // An empty value counts as no forum, as do absent and "null" ones, which getBBSURLStr already
    // turns into nullopt.
    if (forum && !forum->empty()) {
        navigationItem()->setRightBarButtonItem(UIBarButtonItem::initWithBarButtonSystemItem(
            UIBarButtonSystemItemCompose, me(),
            &SettingViewController::presentRerereroBBSController));
    }
}

void SettingViewController::viewWillAppear(bool animated) {
    UITableViewController::viewWillAppear(animated);
    // The switch shows the stored state.
    tableView()->reloadData();
}

std::shared_ptr<UILabel> SettingViewController::tableFooterView() {
    // The footer spans the table's width as it is at this point and is kFooterHeight tall.
    const double width = tableView()->bounds().size.width;
    auto footer = UILabel::initWithFrame(CGRectMake(0, 0, width, kFooterHeight));
    auto bundle = NSBundle::mainBundle();
    // The name keeps the blank before its edition word, which parts it from the version.
    footer->setText(Utility::getAppName().value_or("") +
                    bundle->objectForInfoDictionaryKey("CFBundleVersion").value_or(""));
    footer->setFont(UIFont::boldSystemFontOfSize(15));
    footer->setTextColor(kFooterGrey);
    footer->setTextAlignment(NSTextAlignmentCenter);
    // No background color, so the grouped table's background shows through.
    footer->setBackgroundColor(std::nullopt);
    footer->setNumberOfLines(2);
    // Text is pushed to the top of the label, so the contact line placed 30 points down sits below
    // it rather than over it.
    VerticalAlign::alignTop(*footer);

    // The badge is placed at a fixed x and does not follow the length of the name text.
    auto badge = BadgeView::initWithFrame(CGRectMake(235, 5, 30, 17));
    badge->setBadgeText("Free");
    badge->setBadgeScaleFactor(0.7);
    footer->addSubview(badge);

    auto contact = UILabel::initWithFrame(CGRectMake(0, 30, footer->frame().size.width, 15));
    contact->setText(localized("Contact us via Pellworth on Wechat"));
    contact->setFont(UIFont::italicSystemFontOfSize(14));
    contact->setTextColor(UIColor::grayColor());
    contact->setTextAlignment(NSTextAlignmentCenter);
    contact->setBackgroundColor(std::nullopt);
    footer->addSubview(contact);
    return footer;
}

int SettingViewController::numberOfSectionsInTableView(const std::shared_ptr<UITableView>&) {
    return 3;
}

int SettingViewController::numberOfRowsInSection(const std::shared_ptr<UITableView>&, int section) {
    // The recommended section has one row; every other section index, including any past the
    // third, reports three.
    return section == kRecommendedSection ? 1 : 3;
}

std::optional<std::string>
SettingViewController::titleForHeaderInSection(const std::shared_ptr<UITableView>&, int section) {
    // No header for the recommended section; an unknown section gets an empty title instead of
    // none.
    switch (section) {
    case kRecommendedSection:
        return std::nullopt;
    case kSettingSection:
        return localized("Setting");
    case kHelpSection:
        return localized("Help");
    default:
        return std::string();
    }
}

std::shared_ptr<UITableViewCell>
SettingViewController::cellForRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                             const NSIndexPath& indexPath) {
    // Rows in the recommended section ignore the row index; only one exists.
    if (indexPath.section() == kRecommendedSection) {
        return subtitleCell(tableView);
    }
    if (indexPath.section() == kSettingSection && indexPath.row() == kPrefetchRow) {
        return switchCell(tableView);
    }
    return plainCell(tableView, indexPath);
}

std::shared_ptr<UITableViewCell>
SettingViewController::switchCell(const std::shared_ptr<UITableView>& tableView) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kSwitchCellId);
    if (!cell) {
        cell = UITableViewCell::initWithStyle(UITableViewCellStyleDefault, kSwitchCellId);
        cell->textLabel()->setText(localized("Prefetch"));
        cell->setSelectionStyle(UITableViewCellSelectionStyleNone);
        auto toggle = UISwitch::initWithFrame(CGRectZero);
        toggle->addTarget(me(), &SettingViewController::prefetchEnabled,
                          UIControlEventValueChanged);
        cell->setAccessoryView(toggle);
    }
    // Runs for new and reused cells alike, so the switch always shows the stored flag even though
    // it is made and wired only once.
    if (auto toggle = std::dynamic_pointer_cast<UISwitch>(cell->accessoryView())) {
        toggle->setOn(SharedStates::shared()->prefetchEnabled());
    }
    return cell;
}

std::shared_ptr<UITableViewCell>
SettingViewController::subtitleCell(const std::shared_ptr<UITableView>& tableView) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kSubtitleCellId);
    // A reused cell keeps the name, text and icon it got when made, so a later configuration
    // change reaches this row only through a freshly built cell.
    if (cell) {
        // Set up once, when made.
        return cell;
    }
    auto states = SharedStates::shared();
    cell = UITableViewCell::initWithStyle(UITableViewCellStyleSubtitle, kSubtitleCellId);
    cell->textLabel()->setText(states->getRecommandedAppName());
    cell->detailTextLabel()->setText(states->getRecommandedAppDesc());
    // A missing icon URL is passed as an empty string, together with the bundled placeholder
    // image.
    RemoteImageView::setImageWithURL(cell->imageView(),
                                     states->getRecommandedAppIconURL().value_or(""),
                                     UIImage::imageNamed(kRecommendedPlaceholderName));
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    cell->setSelectionStyle(UITableViewCellSelectionStyleBlue);
    return cell;
}

std::shared_ptr<UITableViewCell>
SettingViewController::plainCell(const std::shared_ptr<UITableView>& tableView,
                                 const NSIndexPath& indexPath) {
    auto cell = tableView->dequeueReusableCellWithIdentifier(kPlainCellId);
    if (!cell) {
        cell = UITableViewCell::initWithStyle(UITableViewCellStyleValue1, kPlainCellId);
    }
    cell->textLabel()->setText(plainRowText(indexPath));
    // Clears any detail text a reused cell may still show from another row.
    cell->detailTextLabel()->clearText();
    cell->setAccessoryType(UITableViewCellAccessoryDisclosureIndicator);
    cell->setSelectionStyle(UITableViewCellSelectionStyleBlue);
    return cell;
}

void SettingViewController::didSelectRowAtIndexPath(const std::shared_ptr<UITableView>& tableView,
                                                    const NSIndexPath& indexPath) {
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Section is checked first, then row; the prefetch row matches no branch, because its switch
    // does the work.
    if (indexPath.section() == kRecommendedSection) {
        presentRecommanedApp();
    } else if (indexPath.section() == kSettingSection) {
        if (indexPath.row() == kClearCacheRow) {
            clearCache();
        } else if (indexPath.row() == kResetToneRow) {
            resetTone();
        }
    } else if (indexPath.section() == kHelpSection) {
        if (indexPath.row() == kCheckUpdateRow) {
            checkUpdate();
        } else if (indexPath.row() == kShareRow) {
            presentSNSSharingList();
        } else if (indexPath.row() == kAboutRow) {
            presentPellworthViewController();
        }
    }
}

void SettingViewController::clearCache() {
    // One notice either way, chosen by the result of StoreManager::clearCache.
    Utility::showNotice(StoreManager::clearCache() ? localized("Cache cleared")
                                                   : localized("Cache clearing failure"));
}

void SettingViewController::resetTone() {
    // Success goes through the shared respring alert, failure through a plain notice.
    if (Utility::resetTone()) {
        SharedStates::shared()->showRespringNotice(localized("Tone reset"));
    } else {
        Utility::showNotice(localized("Tone reset failure"));
    }
}

void SettingViewController::prefetchEnabled(std::shared_ptr<UISwitch> sender) {
    // The switch's action; a null sender changes nothing.
    if (!sender) {
        return;
    }
    const bool on = sender->isOn();
    SharedStates::shared()->enablePrefetch(on);
    // Only turning prefetch on shows the long hint; turning it off is silent.
    if (on) {
        Utility::showLongNotice(localized("Turning Prefetch on can speed up downloading"));
    }
}
