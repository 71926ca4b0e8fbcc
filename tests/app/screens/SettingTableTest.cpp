/*
 * Checks the settings table built by the settings screen, through the fixture's table, cell,
 * tapRow and launch helpers, against the device's records of opened URLs, files, notices and
 * alerts. Section 0 holds the recommended row, section 1 holds prefetch, cache and tone reset, and
 * section 2 holds update check, sharing and about. Tests needing kept online configuration
 * relaunch with it. serveConfig changes only what is served after launch, which separates values
 * read once when the view loads from values read at each tap. A derived fixture launches with the
 * messenger present to reach the tone reset's success path.
 */
#include "app/core/SharedStates.h"
#include "app/screens/WebViewController.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/kits/BadgeView.h"
#include "platform/kits/UsageReport.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UINavigationBar.h"
#include "platform/uikit/UINavigationItem.h"
#include "platform/uikit/UISwitch.h"
#include "tests/app/screens/SettingScreen.h"

#include <optional>
#include <set>

// The settings table: its sections, rows and cells, the footer, the forum button, and what
// each row does when tapped.
namespace {

using testsupport::TestDevice;

// Device path of the prefetched-tone cache that Clear Cache empties; the sibling tones folder must
// survive it.
constexpr const char* kPretones = "/var/mobile/Documents/pretones/";

TEST_F(SettingScreenTest, ThreeSectionsOfOneThreeAndThreeRows) {
    EXPECT_EQ(table->style(), UITableViewStyleGrouped);
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->numberOfRowsInSection(1), 3);
    EXPECT_EQ(table->numberOfRowsInSection(2), 3);
}

TEST_F(SettingScreenTest, SectionHeaders) {
    // Section 0 has no title (nullopt) and sections 1 and 2 are titled. The out-of-range sections
    // 3 and 9 give an empty string, not nullopt.
    const std::optional<std::string> expected[] = {std::nullopt, "Setting", "Help", "", ""};
    const int sections[] = {0, 1, 2, 3, 9};
    for (size_t i = 0; i < std::size(sections); ++i) {
        EXPECT_EQ(screen->titleForHeaderInSection(table, sections[i]), expected[i]) << sections[i];
    }
    EXPECT_FALSE(table->headerViewForSection(0)) << "the first section has no header";
    for (int s : {1, 2}) {
        auto header = table->headerViewForSection(s);
        ASSERT_TRUE(header) << s;
        Json::Members described;
        // The header view's describe output is read by its first member, whose value must be the
        // section's title.
        header->describe(described);
        ASSERT_FALSE(described.empty());
        EXPECT_EQ(described[0].second.asString(), s == 1 ? "Setting" : "Help");
    }
}

// One row's expected cell: reuse identifier, cell style, label text, accessory type and selection
// style.
struct CellCase {
    int section, row;
    const char* reuseId;
    int style;
    const char* text;
    int accessory;
    int selection;
};

TEST_F(SettingScreenTest, EachRowHasItsCell) {
    // Only the recommended row uses a subtitle cell, and only the prefetch row uses a switch cell
    // with no selection highlight. The five other rows share the "Cell" identifier, the Value1
    // style and a disclosure indicator.
    const CellCase cases[] = {
        {0, 0, "subtitle_cell", UITableViewCellStyleSubtitle, "Chimora Pro",
         UITableViewCellAccessoryDisclosureIndicator, UITableViewCellSelectionStyleBlue},
        {1, 0, "switch_cell", UITableViewCellStyleDefault, "Prefetch", UITableViewCellAccessoryNone,
         UITableViewCellSelectionStyleNone},
        {1, 1, "Cell", UITableViewCellStyleValue1, "Clear Cache",
         UITableViewCellAccessoryDisclosureIndicator, UITableViewCellSelectionStyleBlue},
        {1, 2, "Cell", UITableViewCellStyleValue1, "Reset Tone",
         UITableViewCellAccessoryDisclosureIndicator, UITableViewCellSelectionStyleBlue},
        {2, 0, "Cell", UITableViewCellStyleValue1, "Check for Update",
         UITableViewCellAccessoryDisclosureIndicator, UITableViewCellSelectionStyleBlue},
        {2, 1, "Cell", UITableViewCellStyleValue1, "Share with friends",
         UITableViewCellAccessoryDisclosureIndicator, UITableViewCellSelectionStyleBlue},
        {2, 2, "Cell", UITableViewCellStyleValue1, "About Us",
         UITableViewCellAccessoryDisclosureIndicator, UITableViewCellSelectionStyleBlue},
    };
    for (const auto& c : cases) {
        auto row = cell(c.section, c.row);
        ASSERT_TRUE(row) << c.text;
        EXPECT_EQ(row->reuseIdentifier(), c.reuseId) << c.text;
        EXPECT_EQ(row->style(), c.style) << c.text;
        EXPECT_EQ(row->textLabel()->text(), c.text);
        EXPECT_EQ(row->accessoryType(), c.accessory) << c.text;
        EXPECT_EQ(row->selectionStyle(), c.selection) << c.text;
        // Value1 cells come back from the shared "Cell" queue, so each must arrive with its detail
        // text emptied.
        if (c.style == UITableViewCellStyleValue1) {
            EXPECT_FALSE(row->detailTextLabel()->hasText()) << c.text << ": detail cleared";
        }
    }
}

TEST_F(SettingScreenTest, TheRecommendedRowWithoutOnlineConfiguration) {
    auto row = cell(0, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), "Chimora Pro");
    EXPECT_EQ(row->detailTextLabel()->text(), "More tones, no ads");
    ASSERT_TRUE(row->imageView()->image());
    EXPECT_EQ(row->imageView()->image()->name(), "fg29");

    // Without configuration the tap opens the built-in package address and deselects the row
    // afterwards.
    tapRow(0, 0);
    EXPECT_EQ(dev->device().urls(), std::vector<std::string>{"cydia://package/com.chimora.pro"});
    EXPECT_FALSE(table->indexPathForSelectedRow()) << "the row is deselected";
}

TEST_F(SettingScreenTest, TheRecommendedRowFromTheOnlineConfiguration) {
    // A relaunch with all three keys present, so the name, the description and the tapped address
    // all come from configuration.
    launch({.keptConfig = R"({"UPID_RECOMMANDED_APP_Name_En": "Tone Maker",
                              "UPID_RECOMMANDED_APP_DESC_En": "Make your own tones",
                              "UPID_RECOMMANDED_APP_URL": "cydia://package/com.example.maker"})"});
    auto row = cell(0, 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->textLabel()->text(), "Tone Maker");
    EXPECT_EQ(row->detailTextLabel()->text(), "Make your own tones");
    tapRow(0, 0);
    EXPECT_EQ(dev->device().urls(), std::vector<std::string>{"cydia://package/com.example.maker"});
}

TEST_F(SettingScreenTest, CellsAreReusedAndPlainRowsTakeTheirRowsText) {
    std::set<std::shared_ptr<UITableViewCell>> before;
    for (const auto& c : table->visibleCells()) {
        before.insert(c);
    }
    // All seven rows must be on screen, so the reload below can only reuse these cells.
    ASSERT_EQ(before.size(), 7u) << "every row is in view";
    auto subtitle = cell(0, 0);

    // The recommended row is set up only when made: a reused one keeps what it showed.
    serveConfig(R"({"UPID_RECOMMANDED_APP_Name_En": "Renamed"})");
    table->reloadData();
    std::set<std::shared_ptr<UITableViewCell>> after;
    for (const auto& c : table->visibleCells()) {
        after.insert(c);
    }
    EXPECT_EQ(after, before) << "no new cells";
    EXPECT_EQ(cell(0, 0), subtitle);
    EXPECT_EQ(cell(0, 0)->textLabel()->text(), "Chimora Pro");

    // The plain rows share one reuse identifier, so after the reload each cell must show its own
    // row's text, whichever cell it received.
    const std::pair<int, int> rows[] = {{1, 1}, {1, 2}, {2, 0}, {2, 1}, {2, 2}};
    const char* texts[] = {"Clear Cache", "Reset Tone", "Check for Update", "Share with friends",
                           "About Us"};
    for (size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(cell(rows[i].first, rows[i].second)->textLabel()->text(), texts[i]);
    }
}

TEST_F(SettingScreenTest, TheFooterShowsNameVersionBadgeAndContact) {
    auto footer = std::dynamic_pointer_cast<UILabel>(table->tableFooterView());
    ASSERT_TRUE(footer);
    // rfind with position 0 only matches at the start, so this checks that the text begins with
    // the name and version.
    EXPECT_EQ(footer->text().rfind("Chimora 1.0", 0), 0u) << footer->text();
    EXPECT_EQ(footer->textAlignment(), NSTextAlignmentCenter);

    std::shared_ptr<BadgeView> badge;
    std::shared_ptr<UILabel> contact;
    // Among the footer's subviews the last badge and the last other label are kept; any other view
    // types are skipped.
    for (const auto& v : footer->subviews()) {
        if (auto b = std::dynamic_pointer_cast<BadgeView>(v)) {
            badge = b;
        } else if (auto l = std::dynamic_pointer_cast<UILabel>(v)) {
            contact = l;
        }
    }
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->frame(), CGRectMake(235, 5, 30, 17));
    EXPECT_EQ(badge->badgeText(), "Free");
    EXPECT_DOUBLE_EQ(badge->badgeScaleFactor(), 0.7);
    ASSERT_TRUE(contact);
    // The contact line sits 30 points down and spans the footer's full width at a height of 15.
    EXPECT_EQ(contact->frame(), CGRectMake(0, 30, footer->frame().size.width, 15));
    EXPECT_EQ(contact->text(), "Contact us via Pellworth on Wechat");
    EXPECT_EQ(contact->font(), UIFont::italicSystemFontOfSize(14));
    EXPECT_EQ(contact->textColor(), UIColor::grayColor());
    EXPECT_EQ(contact->textAlignment(), NSTextAlignmentCenter);
    EXPECT_FALSE(contact->backgroundColor());
}

struct ForumCase {
    const char* keptConfig;
    bool button;
};

TEST_F(SettingScreenTest, TheForumButtonOnlyForAnAddress) {
    // A button appears only for a real address under the En key. No configuration, the literal
    // string "null", an empty string and a Hans-only key all give none on this launch.
    const ForumCase cases[] = {
        {"", false},
        {R"({"UPID_BBS_URL_En": "null"})", false},
        {R"({"UPID_BBS_URL_En": ""})", false},
        {R"({"UPID_BBS_URL_Hans": "http://127.0.0.1:1/bbs/"})", false},
        {R"({"UPID_BBS_URL_En": "http://127.0.0.1:1/bbs/"})", true},
    };
    for (const auto& c : cases) {
        launch({.keptConfig = c.keptConfig});
        auto item = screen->navigationItem()->rightBarButtonItem();
        // A null item converts to false, so presence is compared against the case's flag.
        EXPECT_EQ(static_cast<bool>(item), c.button) << c.keptConfig;
        if (item) {
            EXPECT_EQ(item->systemItem(), UIBarButtonSystemItemCompose);
        }
    }
}

TEST_F(SettingScreenTest, TheForumButtonPushesTheForumPageWithoutTheTabBar) {
    // The forum address points at the stub server, so the pushed page has a reachable address.
    const std::string forum = server.baseURL() + "bbs/";
    launch({.keptConfig = R"({"UPID_BBS_URL_En": ")" + forum + R"("})"});
    auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_TRUE(item);
    // Through the bar, as the user does.
    std::shared_ptr<UIView> button;
    // The bar's button is taken as a subview whose frame starts past x = 160; if several do, the
    // last one is tapped.
    for (const auto& v : nav->navigationBar()->subviews()) {
        if (v->frame().minX() > 160) {
            button = v;
        }
    }
    tapView(button);
    auto page = std::dynamic_pointer_cast<WebViewController>(topScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->mURL().absoluteString(), forum);
    EXPECT_EQ(page->title(), "BBS");
    // Like About Us, the forum page hides the bottom bar while pushed.
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs->tabBar()->isHidden());
}

TEST_F(SettingScreenTest, TheForumButtonIsDecidedWhenTheViewLoads) {
    // The fixture launched without configuration, so serving an address now adds no button to the
    // already loaded view.
    serveConfig(R"({"UPID_BBS_URL_En": "http://127.0.0.1:1/bbs/"})");
    EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem()) << "no button comes later";

    launch({.keptConfig = R"({"UPID_BBS_URL_En": "http://127.0.0.1:1/bbs/"})"});
    ASSERT_TRUE(screen->navigationItem()->rightBarButtonItem());
    serveConfig(R"({"UPID_BBS_URL_En": "null"})");
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItem()) << "nor does it go";
    // The address is read again at the tap: with none left, nothing opens.
    screen->presentRerereroBBSController();
    // With the served address gone, the call pushes nothing and the settings screen stays on top.
    EXPECT_EQ(topScreen(), screen);
}

TEST_F(SettingScreenTest, AboutUsPushesTheMakersPageWithoutTheTabBar) {
    // The tab bar is visible before the push, so hiding it is the push's doing.
    EXPECT_FALSE(tabs->tabBar()->isHidden());
    tapRow(2, 2);
    auto page = std::dynamic_pointer_cast<WebViewController>(topScreen());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->mURL().absoluteString(), server.baseURL()) << "the service's root page";
    EXPECT_EQ(page->title(), "About Us");
    EXPECT_TRUE(page->hidesBottomBarWhenPushed());
    EXPECT_TRUE(tabs->tabBar()->isHidden());

    nav->popViewControllerAnimated(true);
    EXPECT_FALSE(tabs->tabBar()->isHidden()) << "the tab bar is back with the settings";
}

TEST_F(SettingScreenTest, ThePrefetchSwitchStoresItsStateAndNoticesOnlyTurningOn) {
    auto defaults = NSUserDefaults::standardUserDefaults();
    // The key is absent in fresh defaults, yet the switch starts on: an unwritten key reads as
    // prefetch on.
    ASSERT_FALSE(defaults->hasObjectForKey(SharedStates::kPrefetchToggleOffKey)) << "never written";
    auto toggle = std::dynamic_pointer_cast<UISwitch>(cell(1, 0)->accessoryView());
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isOn());

    tapView(toggle);
    EXPECT_FALSE(toggle->isOn());
    // The key stores the off state, so it reads true once the switch is off.
    EXPECT_TRUE(defaults->boolForKey(SharedStates::kPrefetchToggleOffKey));
    EXPECT_TRUE(notices().empty()) << "turning it off shows nothing";

    tapView(toggle);
    EXPECT_TRUE(toggle->isOn());
    EXPECT_FALSE(defaults->boolForKey(SharedStates::kPrefetchToggleOffKey));
    // Turning the switch back on writes false and shows exactly one notice; turning it off showed
    // none.
    EXPECT_EQ(noticeCaptions(),
              std::vector<std::string>{"Turning Prefetch on can speed up downloading"});
    EXPECT_FALSE(table->indexPathForSelectedRow()) << "the row itself does nothing";
}

TEST_F(SettingScreenTest, TheSwitchShowsTheStoredStateEachTimeTheScreenComes) {
    // Storing "off" directly, then leaving and re-selecting tab 3, makes the settings screen
    // appear again and read the stored state afresh.
    SharedStates::shared()->enablePrefetch(false);
    tabs->setSelectedIndex(0);
    tabs->setSelectedIndex(3);
    auto toggle = std::dynamic_pointer_cast<UISwitch>(cell(1, 0)->accessoryView());
    ASSERT_TRUE(toggle);
    EXPECT_FALSE(toggle->isOn());
}

TEST_F(SettingScreenTest, ClearCacheRemovesThePretonesAndSaysSo) {
    dev->writeFile(std::string(kPretones) + "a.caf", "a");
    dev->writeFile("/var/mobile/Documents/tones/t.caf", "t");
    tapRow(1, 1);
    // Only the pretones folder is emptied; the tones file stays.
    EXPECT_FALSE(dev->exists(std::string(kPretones) + "a.caf"));
    EXPECT_TRUE(dev->exists("/var/mobile/Documents/tones/t.caf"));
    EXPECT_EQ(noticeCaptions(), std::vector<std::string>{"Cache cleared"});
}

TEST_F(SettingScreenTest, ClearCacheThatFailsSaysSo) {
    // An entry the device refuses to reach (a link out of it) cannot be removed.
    std::filesystem::create_symlink("/nonexistent-outside-the-device",
                                    dev->hostPath(std::string(kPretones) + "out"));
    tapRow(1, 1);
    EXPECT_EQ(noticeCaptions(), std::vector<std::string>{"Cache clearing failure"});
}

class SettingScreenWithMessengerTest : public SettingScreenTest {
protected:
    // Launches with the messenger present, so tone reset has a bundle to write into.
    void SetUp() override { launch({.device = {.messenger = true}}); }
};

TEST_F(SettingScreenWithMessengerTest, ResetToneInstallsTheDefaultAndOffersARespring) {
    tapRow(1, 2);
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title(), "Notice");
    EXPECT_EQ(shown[0]->message(), "Tone reset");
    EXPECT_EQ(shown[0]->tag(), 106);
    EXPECT_TRUE(notices().empty());
    // The messenger's in.caf must now hold the same bytes as the application's bundled default
    // tone.
    EXPECT_EQ(dev->readFile(dev->messengerBundle() + "/in.caf"),
              dev->readFile("/Applications/Chimora.app/默认.caf"));
    // The selected-tone default is set to the same name as the copied file.
    EXPECT_EQ(NSUserDefaults::standardUserDefaults()->stringForKey("current_selected_tone"),
              "默认");
}

TEST_F(SettingScreenTest, ResetToneWithoutTheMessengerSaysSo) {
    tapRow(1, 2);
    // Without the messenger no alert appears; a single failure notice does.
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(noticeCaptions(), std::vector<std::string>{"Tone reset failure"});
}

} // namespace
