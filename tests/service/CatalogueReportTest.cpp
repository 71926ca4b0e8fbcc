/*
 * Exercises the catalogue service's HTTP report endpoints against a running `TestCatalogue`:
 * download counting, the online config object, update checks, refusal of bad input, and serving
 * after the database loses its tones table. Most tests read `catalogue_.store()` before and after
 * their requests, so each assertion sets the service's reply against what the store holds. The
 * `get` helper opens a fresh client per call on the fixture's port. Tests that need headers or
 * several threads build their own client through `clientFor`. Replies are parsed with `JsonDoc`,
 * whose `ok` flag is checked before `root` is read.
 */
#include "service/TestCatalogue.h"
#include "tests/service/ServiceHttp.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <thread>
#include <vector>

using namespace chimora::service;
using namespace chimora::service::testing;

namespace {

class CatalogueReportTest : public ::testing::Test {
protected:
    // A catalogue that failed to start ends the test here with its `error()`, before any request
    // is sent.
    void SetUp() override { ASSERT_TRUE(catalogue_.ok()) << catalogue_.error(); }

    // Each call builds a new client, so no connection is reused between calls within a test.
    httplib::Result get(const std::string& path) {
        auto client = clientFor(catalogue_.port());
        return client.Get(path);
    }

    // Tests that index `allTones()` (`at(2)`, `at(0)`) need the catalogue built from these
    // arguments to hold at least three tones.
    TestCatalogue catalogue_{8, 3};
};

TEST_F(CatalogueReportTest, DownloadReportIncrementsTheCountShownInLists) {
    auto before = catalogue_.store().allTones();
    // A copy taken before any report, so `t.downloads` stays the baseline; `at` throws if there
    // are fewer than three tones.
    Tone t = before.at(2);
    const std::string path = "/api/inc_fm_downloads.php?fmId=" + std::to_string(t.id);
    for (int i = 1; i <= 3; ++i) {
        auto res = get(path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        JsonDoc doc(res->body);
        ASSERT_TRUE(doc.ok) << res->body;
        // Each reply carries the running count: with a baseline of d, the three replies must show
        // d+1, d+2 and d+3.
        EXPECT_EQ(doc.root["numberDownloads"].get_int64().value_unsafe(), t.downloads + i);
    }
    EXPECT_EQ(catalogue_.store().tone(t.id)->downloads, t.downloads + 3);

    // One page of up to 100 items; the chosen tone is checked only if it appears, and `seen`
    // catches its absence.
    auto list = get("/api/get_tones.php?pageIndex=0&pageSize=100&type=0");
    ASSERT_TRUE(list);
    JsonDoc doc(list->body);
    ASSERT_TRUE(doc.ok);
    bool seen = false;
    simdjson::dom::array items = doc.root["items"].get_array().value_unsafe();
    for (auto item : items) {
        if (item["id"].get_int64().value_unsafe() == t.id) {
            seen = true;
            EXPECT_EQ(item["numberDownloads"].get_int64().value_unsafe(), t.downloads + 3);
        }
    }
    EXPECT_TRUE(seen);
    // Other tones keep their counts.
    for (const auto& other : before) {
        if (other.id != t.id) {
            EXPECT_EQ(catalogue_.store().tone(other.id)->downloads, other.downloads);
        }
    }
}

TEST_F(CatalogueReportTest, ConcurrentReportsAreAllCounted) {
    Tone t = catalogue_.store().allTones().at(0);
    const std::string path = "/api/inc_fm_downloads.php?fmId=" + std::to_string(t.id);
    // 4 threads of 15 reports each: the final count must be the baseline plus 60, so an increment
    // lost under concurrent requests shows as a shortfall.
    const int kThreads = 4, kEach = 15;
    std::vector<std::thread> threads;
    std::vector<int> ok(kThreads, 0);
    for (int i = 0; i < kThreads; ++i) {
        // Each thread has its own client, and `ok[i]` is written only by thread i, so the counters
        // need no lock; they are read only after every join.
        threads.emplace_back([&, i] {
            auto client = clientFor(catalogue_.port());
            for (int k = 0; k < kEach; ++k) {
                auto res = client.Get(path);
                // The boolean adds 1 for each reply that arrived with status 200.
                ok[i] += res && res->status == 200;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (int i = 0; i < kThreads; ++i)
        EXPECT_EQ(ok[i], kEach);
    EXPECT_EQ(catalogue_.store().tone(t.id)->downloads, t.downloads + kThreads * kEach);
}

TEST_F(CatalogueReportTest, ARangeOnAJsonReplyIsIgnored) {
    auto client = clientFor(catalogue_.port());
    // The header asks for only the first ten bytes; the test expects a plain 200 whose body still
    // parses as whole JSON.
    auto res = client.Get("/report/online_config.json", {{"Range", "bytes=0-9"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(JsonDoc(res->body).ok) << res->body;
}

TEST_F(CatalogueReportTest, BadDownloadReportsAreRefusedAndCountNothing) {
    auto before = catalogue_.store().allTones();
    struct Case {
        const char* query;
        int status;
    };
    // A missing, empty, non-numeric or trailing-junk `fmId` must get 400; a well-formed number
    // naming no tone (large, negative or zero) must get 404. Every reply must still be JSON with a
    // string `error`.
    const Case cases[] = {{"", 400},          {"?fmId=", 400},       {"?fmId=abc", 400},
                          {"?fmId=12x", 400}, {"?fmId=999999", 404}, {"?fmId=-3", 404},
                          {"?fmId=0", 404}};
    for (const auto& c : cases) {
        auto res = get(std::string("/api/inc_fm_downloads.php") + c.query);
        ASSERT_TRUE(res) << c.query;
        EXPECT_EQ(res->status, c.status) << c.query;
        JsonDoc doc(res->body);
        EXPECT_TRUE(doc.ok && doc.root["error"].is_string()) << c.query << ": " << res->body;
    }
    // Compared index by index, which relies on `allTones()` returning the same order both times.
    auto after = catalogue_.store().allTones();
    ASSERT_EQ(before.size(), after.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(before[i].downloads, after[i].downloads);
}

TEST_F(CatalogueReportTest, OnlineConfigIsAnObjectOfStringsNamingTheService) {
    // The quotes and newline test that config values are escaped in the JSON reply.
    catalogue_.store().setConfig("UPID_SHARE_TEXT_EN", "Try \"Chimora\"\n");
    auto res = get("/report/online_config.json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    JsonDoc doc(res->body);
    ASSERT_TRUE(doc.ok) << res->body;
    ASSERT_TRUE(doc.root.is_object());
    std::size_t count = 0;
    simdjson::dom::object fields = doc.root.get_object().value_unsafe();
    for (auto field : fields) {
        EXPECT_TRUE(field.value.is_string()) << field.key;
        ++count;
    }
    // The field count must equal the stored config size, so each stored entry appears and nothing
    // extra does.
    EXPECT_EQ(count, catalogue_.store().allConfig().size());
    // A missing or non-string key yields "<absent>", so the checks below fail with a readable
    // value instead of reading an error result.
    auto text = [&](const char* key) {
        auto v = doc.root[key].get_string();
        return v.error() ? std::string("<absent>") : std::string(v.value_unsafe());
    };
    EXPECT_EQ(text("UPID_SHARE_TEXT_EN"), "Try \"Chimora\"\n");
    for (const char* key : {"UPID_SHARE_TEXT_HANS", "UPID_SHARE_TEXT_HANT",
                            "UPID_RECOMMANDED_APP_Name_En", "UPID_RECOMMANDED_APP_Name_Hans",
                            "UPID_RECOMMANDED_APP_Name_Hant", "UPID_RECOMMANDED_APP_DESC_En",
                            "UPID_RECOMMANDED_APP_DESC_Hans", "UPID_RECOMMANDED_APP_DESC_Hant"})
        EXPECT_FALSE(text(key).empty()) << key;
    for (const char* key : {"UPID_BBS_URL_En", "UPID_BBS_URL_Hans", "UPID_BBS_URL_Hant"})
        EXPECT_EQ(text(key), catalogue_.baseURL() + "bbs/") << key;
    // `rfind` from position 0 returning 0 is a starts-with test.
    EXPECT_EQ(text("UPID_RECOMMANDED_APP_URL").rfind("cydia://package/", 0), 0u);
    EXPECT_EQ(text("UPID_RECOMMANDED_APP_ICON_URL"), catalogue_.baseURL() + "icons/app.png");
    // The advertised icon URL must also be served.
    auto icon = get("/icons/app.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->status, 200);
}

TEST_F(CatalogueReportTest, UpdateCheckWithoutAnyReleaseOffersNothing) {
    // No release has been added, so nothing is offered.
    auto res = get("/report/check_update.json?version=1.0");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    JsonDoc doc(res->body);
    ASSERT_TRUE(doc.ok);
    EXPECT_FALSE(doc.root["update"].get_bool().value_unsafe());
}

TEST_F(CatalogueReportTest, UpdateCheckComparesWithTheGreatestRelease) {
    // Releases are added out of order. The greatest is "1.10" because the parts compare as
    // numbers; as strings, "1.9" would sort above it.
    catalogue_.store().addRelease({"1.9", "http://updates.example/1.9", "old"});
    // The "{{base}}" prefix is replaced by `baseURL()` in the reply's `path`, as the loop below
    // checks.
    catalogue_.store().addRelease({"1.10", "{{base}}chimora-1.10.deb", "Faster lists"});
    catalogue_.store().addRelease({"1.2", "http://updates.example/1.2", "announced late"});
    struct Case {
        const char* current;
        bool update;
    };
    // Traced against 1.10: "1.9" and "1.2" are lower, and "1.9.9" has 9 < 10 in its second part,
    // so an update is offered. "1.11" and "2.0" are higher, and "01.10" equals 1.10 as numbers, so
    // none is offered. Every reply still describes 1.10.
    const Case cases[] = {{"1.9", true},   {"1.2", true},  {"1.9.9", true}, {"1.10", false},
                          {"1.11", false}, {"2.0", false}, {"01.10", false}};
    for (const auto& c : cases) {
        auto res = get(std::string("/report/check_update.json?version=") + c.current);
        ASSERT_TRUE(res) << c.current;
        EXPECT_EQ(res->status, 200) << c.current;
        JsonDoc doc(res->body);
        ASSERT_TRUE(doc.ok) << res->body;
        EXPECT_EQ(doc.root["update"].get_bool().value_unsafe(), c.update) << c.current;
        EXPECT_EQ(std::string(doc.root["version"].get_string().value_unsafe()), "1.10");
        EXPECT_EQ(std::string(doc.root["update_log"].get_string().value_unsafe()), "Faster lists");
        EXPECT_EQ(std::string(doc.root["path"].get_string().value_unsafe()),
                  catalogue_.baseURL() + "chimora-1.10.deb");
    }
    // Without a `version` parameter the request is refused with 400.
    auto missing = get("/report/check_update.json");
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->status, 400);
}

TEST_F(CatalogueReportTest, DatabaseFailuresAnswerServerErrorAndServingGoesOn) {
    sqlite3* db = nullptr;
    // A second SQLite connection to the fixture's database file drops the tones table under the
    // running service.
    ASSERT_EQ(sqlite3_open(catalogue_.dbPath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "DROP TABLE tones", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    // Listing, reporting and fetching a tone file each need the tones table, and each must answer
    // 500 with a JSON `error`.
    for (const char* path : {"/api/get_tones.php?pageIndex=0&pageSize=20&type=0",
                             "/api/inc_fm_downloads.php?fmId=1", "/files/1001.caf"}) {
        auto res = get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 500) << path;
        JsonDoc doc(res->body);
        EXPECT_TRUE(doc.ok && doc.root["error"].is_string()) << path << ": " << res->body;
    }
    // The config route still answers 200 after those failures, so the server goes on serving.
    auto config = get("/report/online_config.json");
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
}

TEST_F(CatalogueReportTest, TextsWithQuotesAndControlCharactersComeBackIntact) {
    // Quote, backslash, newline, tab, a control byte and non-ASCII text, which must come back
    // unchanged through the list, config and update replies.
    const std::string awkward = "say \"hi\" \\ \n\t\x01 默认";
    Tone t = catalogue_.store().allTones().at(0);
    // Cleared so the copy does not reuse the existing tone's identifier; the list is searched for
    // the identifier that `addTone` returns.
    t.id = 0;
    t.name = awkward + ".caf";
    const int32_t id = catalogue_.store().addTone(t);
    catalogue_.store().setConfig("UPID_SHARE_TEXT_EN", awkward);
    // Version 9.9 is above the 1.0 asked about below, so the update reply carries this log, and
    // its path becomes `baseURL()` followed by the awkward text.
    catalogue_.store().addRelease({"9.9", "{{base}}" + awkward, awkward});

    auto list = get("/api/get_tones.php?pageIndex=0&pageSize=100&type=0");
    ASSERT_TRUE(list);
    JsonDoc page(list->body);
    ASSERT_TRUE(page.ok) << list->body;
    bool seen = false;
    simdjson::dom::array items = page.root["items"].get_array().value_unsafe();
    for (auto item : items) {
        if (item["id"].get_int64().value_unsafe() == id) {
            seen = true;
            EXPECT_EQ(std::string(item["name"].get_string().value_unsafe()), awkward + ".caf");
        }
    }
    EXPECT_TRUE(seen);

    auto config = get("/report/online_config.json");
    ASSERT_TRUE(config);
    JsonDoc params(config->body);
    ASSERT_TRUE(params.ok) << config->body;
    EXPECT_EQ(std::string(params.root["UPID_SHARE_TEXT_EN"].get_string().value_unsafe()), awkward);

    auto update = get("/report/check_update.json?version=1.0");
    ASSERT_TRUE(update);
    JsonDoc offer(update->body);
    ASSERT_TRUE(offer.ok) << update->body;
    EXPECT_EQ(std::string(offer.root["update_log"].get_string().value_unsafe()), awkward);
    EXPECT_EQ(std::string(offer.root["path"].get_string().value_unsafe()),
              catalogue_.baseURL() + awkward);
}

} // namespace
