/*
 * Tests the rows of a tone list: what each row shows for its record and state, the header strip,
 * the more row, and what selecting or tapping a row does. The fixture creates the test device in
 * SetUp from an overridable options hook, so a subclass can run the same tests on a legacy system.
 * It serves only page requests, which always fail, then loads storage and the tone utility and
 * builds a list controller in a visible window. Tests set records, hasMore, selection and files on
 * disk, then read cells through the controller's data source. Cell parts are found by the
 * controller's view tags, and outcomes are read from labels, buttons, alerts, notices, played
 * sounds and the messenger bundle's in.caf.
 */
#include "app/catalogue/ToneListController.h"
#include "app/controls/TaggedRowButton.h"
#include "app/storage/StoreManager.h"
#include "app/storage/Utility.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/NoticeOverlay.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/UIWindow.h"
#include "service/ToneFile.h"
#include "tests/app/support/ScopedBaseURL.h"
#include "tests/app/support/StubServer.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

// The rows of a tone list: what each row shows for its record and state, the strip above
// them, and what tapping a row does. Records are handed to the list directly; the network
// only answers the page requests that appearing makes.
namespace {

using testsupport::TestDevice;
namespace fs = std::filesystem;

constexpr const char* kTones = "/var/mobile/Documents/tones/";
constexpr const char* kPretones = "/var/mobile/Documents/pretones/";

// Scales 0–255 components to UIColor's 0–1 range at full alpha; 236 becomes about 0.925.
UIColor rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

// Records here carry no download URL; the default size of 12.5 and the 3 downloads are used when a
// test gives none.
std::shared_ptr<FMInfo> record(int32_t id, const std::string& name, double size = 12.5,
                               int32_t downloads = 3) {
    auto info = FMInfo::init();
    info->setMID(id);
    info->setMName(name);
    info->setMSize(size);
    info->setMNumberDownloads(downloads);
    return info;
}

class ToneListRowsTest : public testing::Test {
protected:
    // Virtual so the legacy subclass can change the device before SetUp builds it.
    virtual TestDevice::Options deviceOptions() const { return {.messenger = true}; }

    void SetUp() override {
        // Built here rather than as a member initializer, because a virtual call made while the
        // base class is being constructed would not reach the subclass override.
        dev = std::make_unique<TestDevice>(deviceOptions());
        // Any page request ends quietly with nothing, leaving the handed records alone.
        server.on("/api/get_tones.php", [](const StubRequest&) {
            return StubReply{500, "text/plain", "none"};
        });
        ASSERT_TRUE(server.start());
        base = std::make_unique<ScopedBaseURL>(*dev, server.baseURL());
        StoreManager::load();
        Utility::load();
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->setRootViewController(UIViewController::init());
        window->makeKeyAndVisible();
        list = ToneListController::initWithType(0);
        table = list->tableView();
    }

    // hasMore is set before refresh so the row count already includes or leaves out the more row.
    void show(std::vector<std::shared_ptr<FMInfo>> records, bool hasMore = false) {
        list->setMFMInfos(std::move(records));
        list->setMHasMoreData(hasMore);
        list->refresh();
    }

    std::shared_ptr<UITableViewCell> cell(int row) {
        return list->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(row, 0));
    }
    std::shared_ptr<TaggedRowButton> button(int row) {
        return std::dynamic_pointer_cast<TaggedRowButton>(
            cell(row)->contentView()->viewWithTag(ToneListController::kButtonTag));
    }
    std::string labelText(int row, int tag) {
        auto label = std::dynamic_pointer_cast<UILabel>(cell(row)->contentView()->viewWithTag(tag));
        return label ? label->text() : "<none>";
    }

    std::vector<std::shared_ptr<UIAlertView>> alerts() const {
        std::vector<std::shared_ptr<UIAlertView>> out;
        for (const auto& v : window->overlays()) {
            if (auto a = std::dynamic_pointer_cast<UIAlertView>(v)) {
                out.push_back(a);
            }
        }
        return out;
    }

    static bool settle() {
        return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 15);
    }

    std::unique_ptr<TestDevice> dev;
    StubServer server;
    std::unique_ptr<ScopedBaseURL> base;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ToneListController> list;
    std::shared_ptr<UITableView> table;
};

// ---- Row states ----

struct StateCase {
    // label names the test instance; downloaded, current and downloading set up the device and
    // record; title and color are what the button must show.
    const char* label;
    bool downloaded;
    bool current;
    bool downloading;
    const char* title;
    UIColor color;
};

class ToneListRowStateTest : public ToneListRowsTest,
                             public testing::WithParamInterface<StateCase> {};

TEST_P(ToneListRowStateTest, TitleAndColourFollowTheState) {
    const StateCase& c = GetParam();
    // Being downloaded means the file exists in the tones folder.
    if (c.downloaded) {
        dev->writeFile(std::string(kTones) + "abc.caf", "tone");
    }
    if (c.current) {
        // Marks abc.caf as the current selection under the utility's user-defaults key.
        NSUserDefaults::standardUserDefaults()->setObject(std::string("abc.caf"),
                                                          Utility::kCurrentSelectedToneKey);
    }
    auto info = record(7, "abc.caf");
    info->setMISDownloading(c.downloading);
    show({info});
    auto b = button(0);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->titleForState(UIControlStateNormal).value_or(""), c.title);
    ASSERT_TRUE(b->tintColor());
    EXPECT_EQ(*b->tintColor(), c.color);
    // The button stays enabled in every state, including while downloading.
    EXPECT_TRUE(b->isEnabled());
}

// The last argument names each instance after its label, for example
// States/ToneListRowStateTest.Current/Current.
INSTANTIATE_TEST_SUITE_P(
    States, ToneListRowStateTest,
    testing::Values(
        StateCase{"Current", true, true, false, "Current Selected", rgb(236, 83, 83)},
        // A downloaded tone is never "Downloading", whatever its mark says.
        StateCase{"Downloaded", true, false, true, "Set As Current Tone?", rgb(88, 162, 48)},
        StateCase{"Downloading", false, false, true, "Downloading", rgb(255, 118, 42)},
        StateCase{"Remote", false, false, false, "Download", UIColor::grayColor()},
        // The current selection alone, without the file, is no Current row.
        StateCase{"SelectedButMissing", false, true, false, "Download", UIColor::grayColor()}),
    [](const auto& info) { return std::string(info.param.label); });

// Matching is exact and case-sensitive: "abc.caf" is not downloaded when only "Abc.caf" and
// "abc.caf.temp" exist.
TEST_F(ToneListRowsTest, DownloadedMeansExactlyTheSameNameInTheTonesListing) {
    dev->writeFile(std::string(kTones) + "Abc.caf", "tone");
    dev->writeFile(std::string(kTones) + "abc.caf.temp", "part");
    show({record(1, "abc.caf"), record(2, "Abc.caf")});
    EXPECT_FALSE(list->isFMDownloaded(*list->mFMInfos()[0]));
    EXPECT_TRUE(list->isFMDownloaded(*list->mFMInfos()[1]));
}

// sizeText truncates toward zero and clamps to the 32-bit int range, so 10.9 gives 10, -0.9 gives
// 0 and 1e300 gives 2147483647. NaN and both infinities give 0.
TEST_F(ToneListRowsTest, ASizeBeyondWhatTheLabelCountsShowsItsLimit) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double size;
        const char* shown;
    };
    const Case cases[] = {
        {10.9, "10 K"},
        {-0.9, "0 K"},
        {0, "0 K"},
        {1e300, "2147483647 K"},
        {-1e300, "-2147483648 K"},
        {2147483647.9, "2147483647 K"},
        {nan, "0 K"},
        {inf, "0 K"},
        {-inf, "0 K"},
    };
    std::vector<std::shared_ptr<FMInfo>> records;
    for (const auto& c : cases) {
        // Ids are the positions 0 to 8, so row 3 holds the 1e300 size checked on its label below.
        records.push_back(record(static_cast<int32_t>(records.size()), "t.caf", c.size));
    }
    show(records);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(ToneListController::sizeText(*records[i]), cases[i].shown) << cases[i].size;
    }
    EXPECT_EQ(labelText(3, ToneListController::kSizeTag), "2147483647 K");
}

// Each call rereads the pretones folder, so a file written or removed between calls is seen at
// once.
TEST_F(ToneListRowsTest, PretonedLooksAtTheDirectoryAfresh) {
    auto info = record(1, "p.caf");
    EXPECT_FALSE(list->isFMPretoned(*info));
    dev->writeFile(std::string(kPretones) + "p.caf", "tone");
    EXPECT_TRUE(list->isFMPretoned(*info));
    fs::remove_all(dev->hostPath(kPretones));
    EXPECT_FALSE(list->isFMPretoned(*info)); // unreadable counts as empty
}

TEST_F(ToneListRowsTest, ARowShowsItsRecord) {
    // The name label is prefixed by the 1-based position, so row 1 starts "2. ", and 42 downloads
    // read "selected by 42 people".
    show({record(1, "first.caf"), record(2, "abc.caf", 10.9, 42)});
    EXPECT_EQ(labelText(1, ToneListController::kNameTag).rfind("2. abc", 0), 0u);
    EXPECT_EQ(labelText(1, ToneListController::kSizeTag), "10 K");
    EXPECT_EQ(labelText(1, ToneListController::kPopularityTag), "selected by 42 people");
    auto icon = std::dynamic_pointer_cast<UIImageView>(
        cell(1)->contentView()->viewWithTag(ToneListController::kIconTag));
    ASSERT_TRUE(icon);
    ASSERT_TRUE(icon->image()); // the list's icon stands in while nothing was fetched
    EXPECT_EQ(icon->image()->name(), "new32");
}

TEST_F(ToneListRowsTest, ALongNameIsShownWholeNeverCutMidCharacter) {
    // 300 three-byte characters: far beyond any fixed buffer a row could have used.
    std::string longName;
    for (int i = 0; i < 300; ++i) {
        longName += "铃";
    }
    show({record(1, longName + ".caf")});
    const std::string text = labelText(0, ToneListController::kNameTag);
    // The full 900-byte name follows the "1. " prefix unbroken.
    EXPECT_EQ(text.rfind("1. " + longName, 0), 0u);
    // alignTop adds only blank lines after it.
    EXPECT_EQ(text.substr(3 + longName.size()).find_first_not_of("\n "), std::string::npos);
}

// After reloadData the cell handed out for row 1 must carry row 1's name and a button index path
// of row 1, not row 0's.
TEST_F(ToneListRowsTest, AReusedRowShowsItsNewRecordAndIndexPath) {
    show({record(1, "one.caf"), record(2, "two.caf")});
    auto first = cell(0);
    table->reloadData(); // hands the visible rows back for reuse
    auto again = list->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(1, 0));
    auto name = std::dynamic_pointer_cast<UILabel>(
        again->contentView()->viewWithTag(ToneListController::kNameTag));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text().rfind("2. two", 0), 0u);
    auto b = std::dynamic_pointer_cast<TaggedRowButton>(
        again->contentView()->viewWithTag(ToneListController::kButtonTag));
    ASSERT_TRUE(b && b->mIndexPath());
    EXPECT_EQ(b->mIndexPath()->row(), 1);
}

// The frames, the two-line name label and the row height of 65 are fixed regardless of content.
TEST_F(ToneListRowsTest, TheRowLayoutIsFixed) {
    show({record(1, "a.caf")});
    auto content = cell(0)->contentView();
    const std::vector<std::pair<int, CGRect>> frames = {
        {ToneListController::kIconTag, CGRectMake(10, 10, 32, 32)},
        {ToneListController::kNameTag, CGRectMake(60, 7, 190, 40)},
        {ToneListController::kSizeTag, CGRectMake(60, 44, 50, 15)},
        {ToneListController::kPopularityTag, CGRectMake(110, 44, 140, 15)},
        {ToneListController::kButtonTag, CGRectMake(260, 27, 55, 25)},
    };
    for (const auto& [tag, frame] : frames) {
        auto v = content->viewWithTag(tag);
        ASSERT_TRUE(v) << tag;
        EXPECT_EQ(v->frame(), frame) << tag;
    }
    auto name =
        std::dynamic_pointer_cast<UILabel>(content->viewWithTag(ToneListController::kNameTag));
    EXPECT_EQ(name->numberOfLines(), 2);
    EXPECT_EQ(table->rowHeight(), 65);
}

// ---- Rows count, the more row and the strip ----

TEST_F(ToneListRowsTest, TheMoreRowFollowsTheRecordsOnlyWhileThereIsMore) {
    // The row count is the record count plus one only when there is more and at least one record,
    // so {1, true} gives 2 and {0, true} gives 0. The header is 20 high only when there are rows.
    std::vector<std::shared_ptr<FMInfo>> twenty;
    for (int i = 0; i < 20; ++i) {
        twenty.push_back(record(i, "t" + std::to_string(i) + ".caf"));
    }
    struct Case {
        size_t records;
        bool hasMore;
        int rows;
    };
    for (const Case& c : {Case{20, true, 21}, Case{20, false, 20}, Case{0, true, 0},
                          Case{0, false, 0}, Case{1, true, 2}}) {
        // Cast to long for the iterator offset; 0 and 20 both take a slice of the same twenty
        // records.
        list->setMFMInfos({twenty.begin(), twenty.begin() + static_cast<long>(c.records)});
        list->setMHasMoreData(c.hasMore);
        EXPECT_EQ(list->numberOfRowsInSection(table, 0), c.rows) << c.records << c.hasMore;
        EXPECT_EQ(list->heightForHeaderInSection(table, 0), c.rows > 0 ? 20 : 0);
    }
    list->setMFMInfos(twenty);
    list->setMHasMoreData(true);
    // Row 20 is the more row: reuse identifier "more_cell" and no button.
    auto more = cell(20);
    EXPECT_EQ(more->reuseIdentifier(), "more_cell");
    EXPECT_FALSE(more->contentView()->viewWithTag(ToneListController::kButtonTag));
}

TEST_F(ToneListRowsTest, TheUpdateStripNamesTheLastUpdate) {
    show({record(1, "a.caf")});
    // With no update time the strip shows "...". A set time gives some other non-empty text, whose
    // date format is not pinned here.
    list->setMUpdateTime(std::nullopt);
    auto strip = std::dynamic_pointer_cast<UILabel>(list->viewForHeaderInSection(table, 0));
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->text(), "  Last update: ...");
    EXPECT_EQ(strip->font().pointSize, 12);
    EXPECT_EQ(strip->textColor(), UIColor::whiteColor());
    ASSERT_TRUE(strip->backgroundColor());
    EXPECT_EQ(*strip->backgroundColor(),
              UIColor::colorWithRed(115 / 255.0, 126 / 255.0, 128 / 255.0, 0.5));

    list->setMUpdateTime(NSDate::dateWithTimeIntervalSince1970(1700000000));
    strip = std::dynamic_pointer_cast<UILabel>(list->viewForHeaderInSection(table, 0));
    const std::string prefix = "  Last update: ";
    ASSERT_EQ(strip->text().rfind(prefix, 0), 0u);
    EXPECT_GT(strip->text().size(), prefix.size());
    EXPECT_NE(strip->text(), "  Last update: ...");
}

// The more row coming into view asks for the next page exactly once.
TEST_F(ToneListRowsTest, ShowingTheMoreRowInTheTableAsksForTheNextPageOnce) {
    std::vector<std::shared_ptr<FMInfo>> records;
    for (int i = 0; i < 20; ++i) {
        records.push_back(record(i, "t" + std::to_string(i) + ".caf"));
    }
    list->setMFMInfos(records);
    list->setMHasMoreData(true);
    list->setMPageIndex(1);
    table->setFrame(CGRectMake(0, 0, 320, 460));
    table->reloadData();
    table->layoutSubviews();
    ASSERT_TRUE(settle());
    // A 460-point-high table does not lay out row 20, so no page request is made yet.
    EXPECT_EQ(server.countFor("/api/get_tones.php"), 0u);
    // Scrolled to the end, the more row comes into view while its page is asked for.
    table->scrollToRowAtIndexPath(NSIndexPath::indexPathForRow(20, 0),
                                  UITableViewScrollPositionBottom, false);
    table->layoutSubviews();
    // The reload and second layout show the more row again while its request is pending; the count
    // of one shows it is not asked for twice.
    table->reloadData();
    table->layoutSubviews();
    ASSERT_TRUE(settle());
    ASSERT_EQ(server.requests().size(), 1u);
    // The query carries pageIndex 1 from setMPageIndex, a page size of 20, and type 0 from
    // initWithType(0).
    EXPECT_EQ(server.requests()[0].target, "/api/get_tones.php?pageIndex=1&pageSize=20&type=0");
}

// ---- Selecting a row ----

TEST_F(ToneListRowsTest, SelectingADownloadedRowPlaysItsFile) {
    // A real melody file is written through ToneFile so that playback receives valid audio.
    const fs::path source = dev->root() / "source.caf";
    ASSERT_TRUE(chimora::service::ToneFile::writeMelody(source, {{880, 0.05}},
                                                        chimora::service::ToneFile::Wave::Sine));
    std::ifstream in(source, std::ios::binary);
    dev->writeFile(std::string(kTones) + "here.caf",
                   std::string(std::istreambuf_iterator<char>(in), {}));
    show({record(1, "remote.caf"), record(2, "here.caf")}, true);

    // Neither the remote row nor the more row at index 2 plays anything.
    list->didSelectRowAtIndexPath(table, NSIndexPath::indexPathForRow(0, 0)); // remote
    list->didSelectRowAtIndexPath(table, NSIndexPath::indexPathForRow(2, 0)); // more row
    EXPECT_TRUE(dev->device().sounds().empty());

    list->didSelectRowAtIndexPath(table, NSIndexPath::indexPathForRow(1, 0));
    const auto sounds = dev->device().sounds();
    ASSERT_EQ(sounds.size(), 1u);
    // The played source is the tone's path in the tones folder.
    EXPECT_EQ(sounds[0].source, std::string(kTones) + "here.caf");
}

// ---- The row button ----

TEST_F(ToneListRowsTest, TappingTheCurrentRowDoesNothing) {
    // The tone is selected and its installed in.caf recorded, so tapping the current row can be
    // shown to change nothing.
    dev->writeFile(std::string(kTones) + "cur.caf", "caff tone");
    ASSERT_TRUE(Utility::selectTone("cur.caf"));
    const auto before = dev->readFile(dev->messengerBundle() + "/in.caf");
    show({record(1, "cur.caf")});
    button(0)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_TRUE(alerts().empty());
    EXPECT_EQ(dev->readFile(dev->messengerBundle() + "/in.caf"), before);
    EXPECT_FALSE(list->mFMInfos()[0]->mISDownloading());
}

// Tapping a downloaded, non-current row copies its file into the messenger bundle's in.caf. It
// re-titles both rows and offers the respring alert.
TEST_F(ToneListRowsTest, TappingADownloadedRowInstallsItAndOffersTheRespring) {
    dev->writeFile(std::string(kTones) + "old.caf", "caff old tone");
    dev->writeFile(std::string(kTones) + "new.caf", "caff new tone");
    ASSERT_TRUE(Utility::selectTone("old.caf"));
    show({record(1, "old.caf"), record(2, "new.caf")});
    button(1)->sendActionsForControlEvents(UIControlEventTouchUpInside);

    EXPECT_EQ(dev->readFile(dev->messengerBundle() + "/in.caf"), "caff new tone");
    EXPECT_EQ(button(1)->titleForState(UIControlStateNormal).value_or(""), "Current Selected");
    EXPECT_EQ(button(0)->titleForState(UIControlStateNormal).value_or(""), "Set As Current Tone?");
    auto shown = alerts();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->message(), "Respring your device to make the selection take effect?");
}

TEST_F(ToneListRowsTest, AFailedInstallationKeepsTheRowDownloaded) {
    dev->writeFile(std::string(kTones) + "new.caf", "caff new tone");
    // Removing the messenger bundle and reloading the utility makes installation fail.
    fs::remove(dev->hostPath(dev->messengerBundle() + "/in.caf"));
    fs::remove_all(dev->hostPath(dev->messengerBundle()));
    Utility::load();
    show({record(2, "new.caf")});
    button(0)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(button(0)->titleForState(UIControlStateNormal).value_or(""), "Set As Current Tone?");
    // The row keeps its downloaded title after the failure.
    EXPECT_TRUE(alerts().empty()); // the failure is a transient notice, not the respring alert
}

TEST_F(ToneListRowsTest, AnInstallationThatFailsShowsTheFailureNoticeAndChangesNothing) {
    const std::string inCaf = dev->messengerBundle() + "/in.caf";
    const auto before = dev->readFile(inCaf);
    // Collects the captions of NoticeOverlay views under the root view, in subview order.
    const auto noticeCaptions = [&] {
        std::vector<std::string> captions;
        for (const auto& v : window->rootViewController()->view()->subviews()) {
            if (auto n = std::dynamic_pointer_cast<NoticeOverlay>(v)) {
                captions.push_back(n->caption());
            }
        }
        return captions;
    };
    // A downloaded file that is no Core Audio file; then a real one on a full disk.
    dev->writeFile(std::string(kTones) + "page.caf", "<html>moved</html>");
    dev->writeFile(std::string(kTones) + "good.caf", "caff a good tone");
    show({record(1, "page.caf"), record(2, "good.caf")});
    button(0)->sendActionsForControlEvents(UIControlEventTouchUpInside);
    // Zero free bytes makes the second, valid tone fail too.
    dev->device().setFreeBytes(0);
    button(1)->sendActionsForControlEvents(UIControlEventTouchUpInside);

    EXPECT_EQ(noticeCaptions(),
              (std::vector<std::string>{"Tone Selected Failure", "Tone Selected Failure"}));
    EXPECT_TRUE(alerts().empty()) << "no respring is offered";
    EXPECT_EQ(dev->readFile(inCaf), before);
    // After both failures the selection stays at the utility's default and in.caf is unchanged.
    EXPECT_EQ(Utility::currentSelectedTone(), Utility::kDefaultSelection);
    EXPECT_EQ(button(1)->titleForState(UIControlStateNormal).value_or(""), "Set As Current Tone?");
}

// buy ignores a missing index path, a row past the last record and a negative row.
TEST_F(ToneListRowsTest, AButtonWhosePathNamesNoRecordDoesNothing) {
    show({record(1, "a.caf")});
    auto b = button(0);
    for (std::optional<NSIndexPath> path :
         {std::optional<NSIndexPath>{}, std::optional(NSIndexPath::indexPathForRow(1, 0)),
          std::optional(NSIndexPath::indexPathForRow(-1, 0))}) {
        b->setMIndexPath(path);
        list->buy(b);
    }
    EXPECT_FALSE(list->mFMInfos()[0]->mISDownloading());
    EXPECT_TRUE(alerts().empty());
}

// Runs the row tests on a device with the legacy messenger and system version 6.1.
class ToneListLegacyRowsTest : public ToneListRowsTest {
protected:
    TestDevice::Options deviceOptions() const override {
        return {.legacyMessenger = true, .settings = {.systemVersion = "6.1"}};
    }
};

// On this system the button has no index path. The tap still installs b.caf, so the row is found
// by walking up from the button to its cell in the table.
TEST_F(ToneListLegacyRowsTest, TheRowIsFoundFromTheButtonsParents) {
    dev->writeFile(std::string(kTones) + "b.caf", "caff b tone");
    show({record(1, "a.caf"), record(2, "b.caf")});
    table->setFrame(CGRectMake(0, 0, 320, 460));
    table->reloadData();
    table->layoutSubviews();
    // The table's own lookup returns a laid-out cell, so the button sits inside the table's view
    // hierarchy.
    auto row = table->cellForRowAtIndexPath(NSIndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(row);
    auto b = std::dynamic_pointer_cast<TaggedRowButton>(
        row->contentView()->viewWithTag(ToneListController::kButtonTag));
    ASSERT_TRUE(b);
    EXPECT_FALSE(b->mIndexPath()); // never given one on this system
    b->sendActionsForControlEvents(UIControlEventTouchUpInside);
    EXPECT_EQ(dev->readFile(dev->legacyMessengerBundle() + "/in.caf"), "caff b tone");
}

} // namespace
