/*
 * Tests fetching a tone from its list row, using a stub HTTP server and a test device filesystem.
 * The fixture makes page requests fail so the list keeps the records each test hands it. It also
 * serves two tone files and answers the download report, points the app's base URL at the stub,
 * loads storage and builds a list controller inside a visible window. Each test taps a row button
 * or calls the controller's fetch callbacks directly. It then runs the main run loop until idle
 * and checks the file on disk, the row title, the download mark, the alert overlays and the report
 * requests.
 */
#include "app/catalogue/ToneListController.h"
#include "app/controls/TaggedRowButton.h"
#include "app/storage/StoreManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UIWindow.h"
#include "tests/app/support/ScopedBaseURL.h"
#include "tests/app/support/StubServer.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <filesystem>

// Fetching a tone from its row: a download or a pretone move, and how its end shows.
namespace {

using testsupport::TestDevice;
namespace fs = std::filesystem;

// Device paths where finished tones land and where pretones wait to be moved; only requests to
// kReport count as download reports.
constexpr const char* kTones = "/var/mobile/Documents/tones/";
constexpr const char* kPretones = "/var/mobile/Documents/pretones/";
constexpr const char* kReport = "/api/inc_fm_downloads.php";

class ToneListDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        // A 500 reply makes every page request end with nothing, so the records given by show stay
        // in place.
        server.on("/api/get_tones.php", [](const StubRequest&) {
            return StubReply{500, "text/plain", "none"};
        });
        server.on("/files/good.caf", [](const StubRequest&) {
            return StubReply{200, "audio/x-caf", "caffTONE-BYTES"};
        });
        server.on("/files/held.caf", [](const StubRequest&) {
            // held.caf is the reply the replaced-record test waits on before it calls
            // server.release().
            return StubReply{200, "audio/x-caf", "caffHELD-BYTES", 2};
        });
        server.on(kReport, [](const StubRequest&) { return StubReply{200, "text/html", "ok"}; });
        // A fatal failure here makes gtest skip the test body, so no test runs against a stub that
        // never started.
        ASSERT_TRUE(server.start());
        // Built in SetUp, after start(), because the stub's base URL is only known once it is
        // running.
        base = std::make_unique<ScopedBaseURL>(dev, server.baseURL());
        StoreManager::load();
        window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
        window->setRootViewController(UIViewController::init());
        window->makeKeyAndVisible();
        list = ToneListController::initWithType(0);
        table = list->tableView();
    }
    void TearDown() override { server.release(); }

    // The download URL is /files/<name> on the stub, so the name picks the handler that answers; a
    // name with no handler gets the stub's 404.
    std::shared_ptr<FMInfo> record(int32_t id, const std::string& name) {
        auto info = FMInfo::init();
        info->setMID(id);
        info->setMName(name);
        info->setMDownloadURLStr(server.baseURL() + "files/" + name);
        return info;
    }
    void show(std::vector<std::shared_ptr<FMInfo>> records) {
        list->setMFMInfos(std::move(records));
        list->refresh();
    }
    // The dynamic cast yields null if the tagged view is no TaggedRowButton.
    std::shared_ptr<TaggedRowButton> button(int row) {
        auto cell = list->cellForRowAtIndexPath(table, NSIndexPath::indexPathForRow(row, 0));
        return std::dynamic_pointer_cast<TaggedRowButton>(
            cell->contentView()->viewWithTag(ToneListController::kButtonTag));
    }
    std::string title(int row) {
        return button(row)->titleForState(UIControlStateNormal).value_or("<none>");
    }
    void tap(int row) { button(row)->sendActionsForControlEvents(UIControlEventTouchUpInside); }

    // Keeps only UIAlertView overlays, so other overlay kinds on the window are not counted.
    std::vector<std::shared_ptr<UIAlertView>> alerts() const {
        std::vector<std::shared_ptr<UIAlertView>> out;
        for (const auto& v : window->overlays()) {
            if (auto a = std::dynamic_pointer_cast<UIAlertView>(v)) {
                out.push_back(a);
            }
        }
        return out;
    }
    // The alert must have one Ok cancel button and no delegate, so dismissing it sets off nothing
    // further.
    void expectOneDownloadErrorAlert() {
        auto shown = alerts();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0]->title(), "Notice");
        EXPECT_EQ(shown[0]->message(), "Download error");
        ASSERT_EQ(shown[0]->numberOfButtons(), 1);
        EXPECT_EQ(shown[0]->buttonTitleAtIndex(shown[0]->cancelButtonIndex()), "Ok");
        EXPECT_FALSE(shown[0]->delegate());
    }
    // Returns the whole target, path plus query, so tests can check the fmId each report carries.
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (const auto& r : server.requests()) {
            if (r.path == kReport) {
                out.push_back(r.target);
            }
        }
        return out;
    }
    // Returns false if the loop has not gone idle within the limit of 15; tests assert on it.
    static bool settle() {
        return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 15);
    }

    TestDevice dev{{.messenger = true}};
    StubServer server;
    std::unique_ptr<ScopedBaseURL> base;
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<ToneListController> list;
    std::shared_ptr<UITableView> table;
};

TEST_F(ToneListDownloadTest, ADownloadTurnsTheRowDownloadingThenDownloadedAndIsReported) {
    show({record(42, "good.caf")});
    ASSERT_EQ(title(0), "Download");
    tap(0);
    // The mark and the title change synchronously inside the tap, before any run-loop turn.
    EXPECT_TRUE(list->mFMInfos()[0]->mISDownloading());
    EXPECT_EQ(title(0), "Downloading");
    // The stub count of 1 checked below shows that this tap starts no second request.
    tap(0); // a second tap finds it downloading
    ASSERT_TRUE(settle());

    EXPECT_EQ(dev.readFile(std::string(kTones) + "good.caf"), "caffTONE-BYTES");
    EXPECT_FALSE(list->mFMInfos()[0]->mISDownloading());
    EXPECT_EQ(title(0), "Set As Current Tone?");
    EXPECT_EQ(server.countFor("/files/good.caf"), 1u);
    // Exactly one report is made, and it carries record id 42 as fmId.
    EXPECT_EQ(reports(), std::vector<std::string>{std::string(kReport) + "?fmId=42"});
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ToneListDownloadTest, AFailedDownloadReturnsTheRowAndShowsTheAlertWithoutReport) {
    show({record(7, "absent.caf")}); // the server answers 404
    // A failed fetch leaves no file, returns the row to "Download", shows one alert and makes no
    // report.
    tap(0);
    ASSERT_TRUE(settle());
    EXPECT_FALSE(list->mFMInfos()[0]->mISDownloading());
    EXPECT_EQ(title(0), "Download");
    EXPECT_FALSE(dev.exists(std::string(kTones) + "absent.caf"));
    expectOneDownloadErrorAlert();
    EXPECT_TRUE(reports().empty());
}

TEST_F(ToneListDownloadTest, APretoneIsMovedInsteadOfDownloadedAndReported) {
    // A file of the same name in the pretones folder makes the tap move it rather than fetch it.
    dev.writeFile(std::string(kPretones) + "pre.caf", "PRE-BYTES");
    show({record(9, "pre.caf")});
    tap(0);
    // The move happens within the tap.
    EXPECT_EQ(title(0), "Set As Current Tone?");
    EXPECT_FALSE(list->mFMInfos()[0]->mISDownloading());
    EXPECT_FALSE(dev.exists(std::string(kPretones) + "pre.caf"));
    EXPECT_EQ(dev.readFile(std::string(kTones) + "pre.caf"), "PRE-BYTES");
    ASSERT_TRUE(settle());
    // The stub never receives a request for the pretone's file.
    EXPECT_EQ(server.countFor("/files/pre.caf"), 0u);
    EXPECT_EQ(reports(), std::vector<std::string>{std::string(kReport) + "?fmId=9"});
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ToneListDownloadTest, APretoneThatCannotBeMovedEndsAsAFailedFetch) {
    dev.writeFile(std::string(kPretones) + "pre.caf", "PRE-BYTES");
    // A directory of the same name in the tones folder stands in the way of the move.
    fs::create_directories(dev.hostPath(std::string(kTones) + "pre.caf/inside"));
    show({record(9, "pre.caf")});
    list->setMDowndoadedFileNames({});
    // startDownloadFM is called directly and returns true even though the move fails; the failure
    // shows only through the mark and the alert.
    ASSERT_TRUE(list->startDownloadFM(list->mFMInfos()[0]));
    EXPECT_FALSE(list->mFMInfos()[0]->mISDownloading());
    expectOneDownloadErrorAlert();
    ASSERT_TRUE(settle());
    EXPECT_TRUE(reports().empty());
}

TEST_F(ToneListDownloadTest, AFetchTheManagerRefusesEndsAsAFailedFetch) {
    // An empty name and a name that climbs out of the folder are both refused within the tap
    // itself, before any run-loop turn.
    for (const char* name : {"", "../escape.caf"}) {
        auto info = record(5, name);
        show({info});
        tap(0);
        EXPECT_FALSE(info->mISDownloading()) << name;
        EXPECT_EQ(title(0), "Download") << name;
        expectOneDownloadErrorAlert();
        // Dismissing here lets the next name's check count only its own alert.
        for (const auto& a : alerts()) {
            a->dismissWithClickedButtonIndex(0, false);
        }
    }
    ASSERT_TRUE(settle());
    EXPECT_TRUE(reports().empty());
    for (const auto& r : server.requests()) {
        // rfind(prefix, 0) == 0 means "starts with", so this checks that no request reached
        // /files/.
        EXPECT_NE(r.path.rfind("/files/", 0), 0u) << r.target;
    }
}

TEST_F(ToneListDownloadTest, EndsForTonesTheListNoLongerHolds) {
    show({record(1, "good.caf")});
    // 999 matches no record, so a completed download is neither reported nor alerted.
    list->downloadDone(999);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(alerts().empty());

    list->downloadFailed(999); // the alert shows all the same
    expectOneDownloadErrorAlert();
    EXPECT_FALSE(list->mFMInfos()[0]->mISDownloading());
}

// The held reply keeps the download in flight while the list's records are replaced.
TEST_F(ToneListDownloadTest, ADownloadFinishingAfterItsRecordWasReplacedIsNotReported) {
    show({record(3, "held.caf")});
    tap(0);
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return server.countFor("/files/held.caf") > 0; }, 10));
    show({record(4, "other.caf")}); // as a page-0 reply would
    server.release();
    ASSERT_TRUE(settle());
    // The file is still written even though its record is gone; only the report is dropped.
    EXPECT_EQ(dev.readFile(std::string(kTones) + "held.caf"), "caffHELD-BYTES");
    EXPECT_TRUE(reports().empty());
    EXPECT_TRUE(alerts().empty());
}

TEST_F(ToneListDownloadTest, AReplyThatCannotBeAToneEndsAsADownloadError) {
    // One body is HTML, and one has the caff start but 21u << 20 zero bytes, that is 21 MiB; both
    // must be rejected.
    server.on("/files/page.caf", [](const StubRequest&) {
        return StubReply{200, "text/html", "<html>Sorry, this tone has moved</html>"};
    });
    server.on("/files/huge.caf", [](const StubRequest&) {
        return StubReply{200, "audio/x-caf", "caff" + std::string(21u << 20, '\0')};
    });
    for (const char* name : {"page.caf", "huge.caf"}) {
        SCOPED_TRACE(name);
        // Clears the previous name's alert so each pass expects exactly one.
        for (const auto& a : alerts()) {
            a->dismissWithClickedButtonIndex(0, false);
        }
        show({record(8, name)});
        tap(0);
        ASSERT_TRUE(settle());
        EXPECT_FALSE(list->mFMInfos()[0]->mISDownloading());
        EXPECT_EQ(title(0), "Download");
        EXPECT_FALSE(dev.exists(std::string(kTones) + name));
        // Neither the final file nor its temporary copy in the caches folder may remain.
        EXPECT_FALSE(dev.exists(std::string("/var/mobile/Library/Caches/tones/") + name + ".temp"));
        expectOneDownloadErrorAlert();
        EXPECT_TRUE(reports().empty());
    }
}

// With duplicate id 6 the first match, index 1, wins; an absent id gives -1.
TEST_F(ToneListDownloadTest, GetIndexOfFMInfoByIDFindsTheFirstRecord) {
    show({record(5, "a.caf"), record(6, "b.caf"), record(6, "c.caf")});
    EXPECT_EQ(list->getIndexOfFMInfoByID(5), 0);
    EXPECT_EQ(list->getIndexOfFMInfoByID(6), 1);
    EXPECT_EQ(list->getIndexOfFMInfoByID(7), -1);
}

} // namespace
