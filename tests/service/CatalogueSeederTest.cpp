/*
 * Checks that `CatalogueSeeder` output is fixed by its seed, that demo tones are varied playable
 * files, and that seeding over an existing catalogue replaces it in place. It also checks that a
 * failure before the commit leaves the old catalogue as it was, and that a live server serves only
 * whole files during a replacement. Each test works in its own `mkdtemp` directory, which
 * `TearDown` removes. The `seed` helper builds a `CatalogueStore` at `dir_/name/catalogue.db` with
 * files under `dir_/name/files`, requires an empty returned list, and reads the rows and config
 * back. `snapshot`, `octaveUp` and `refuseRowsAfter` record directories and inject changed sound
 * bytes, a half-written file, or an SQLite trigger that refuses inserts.
 */
#include "service/CatalogueSeeder.h"
#include "service/CatalogueServer.h"
#include "service/CatalogueStore.h"
#include "service/ToneFile.h"
#include "tests/service/ServiceHttp.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace chimora::service;
using namespace chimora::service::testing;

namespace {

class CatalogueSeederTest : public ::testing::Test {
protected:
    void SetUp() override {
        // `mkdtemp` rewrites the trailing XXXXXX in place, so the writable buffer from `data()`
        // then holds the created path; it returns null on failure.
        std::string pattern = (std::filesystem::temp_directory_path() / "seedtest-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    struct Seeded {
        std::vector<Tone> tones;
        std::vector<std::pair<std::string, std::string>> config;
        std::filesystem::path files;
    };
    // Seeds `count` tones, 25 by default, from seed `s` with otherwise default options.
    Seeded seed(const std::string& name, uint64_t s, int count = 25) {
        CatalogueSeeder::Options o;
        o.seed = s;
        o.count = count;
        return seed(name, o);
    }
    // Calling this again with the same `name` seeds over the existing database and files, which is
    // how the replacement tests work. The seeder must return an empty list.
    Seeded seed(const std::string& name, const CatalogueSeeder::Options& o) {
        Seeded out;
        out.files = dir_ / name / "files";
        std::filesystem::create_directories(dir_ / name);
        CatalogueStore store(dir_ / name / "catalogue.db");
        EXPECT_EQ(CatalogueSeeder::seed(store, out.files, o), std::vector<std::string>{});
        out.tones = store.allTones();
        out.config = store.allConfig();
        return out;
    }

    // Ties every stored field by reference, so one `==` compares whole rows; the tones must
    // outlive the tuple.
    static auto row(const Tone& t) {
        return std::tie(t.id, t.name, t.type, t.icon, t.duration, t.size, t.downloads, t.time,
                        t.recommended, t.file);
    }

    std::filesystem::path dir_;
};

namespace fs = std::filesystem;

// Every file and folder under `dir` with its bytes, so a comparison sees any stray one.
std::map<std::string, std::string> snapshot(const fs::path& dir) {
    // Maps each path, relative to `dir`, to its bytes or "(folder)".
    std::map<std::string, std::string> out;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        out[fs::relative(entry.path(), dir).string()] =
            entry.is_regular_file() ? fileBytes(entry.path().string()) : "(folder)";
    return out;
}

// Writes each sound an octave up, so no new file matches an old one byte for byte; the
// `failing`th (none when 0) is left half written.
CatalogueSeeder::Options octaveUp(CatalogueSeeder::Options o, int failing) {
    // Shared so every copy of the stored function counts calls on one counter.
    auto calls = std::make_shared<int>(0);
    o.writeSound = [calls, failing](const fs::path& path, std::vector<ToneFile::Note> notes,
                                    ToneFile::Wave wave) {
        for (auto& note : notes)
            note.frequency *= 2;
        const bool written = ToneFile::writeMelody(path, notes, wave);
        // With `failing` 0 every call returns the real result. Otherwise calls before the
        // `failing`th pass, and that call and each later one are cut to half size and report
        // failure. For example, with `failing` 4, calls 1 to 3 are written and call 4 is halved;
        // with `failing` 1, the first call already fails.
        if (failing == 0 || ++*calls < failing)
            return written;
        fs::resize_file(path, fs::file_size(path) / 2);
        return false;
    };
    return o;
}

// The database refuses new rows once `rows` are in, as a full disk would part way.
void refuseRowsAfter(const fs::path& db, int rows) {
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    // The trigger counts rows when each insert is attempted and aborts with 'disk is full' once
    // `rows` or more are present. That message is what the failure case looks for in the
    // exception.
    const std::string sql = "CREATE TRIGGER refuse BEFORE INSERT ON tones WHEN (SELECT COUNT(*) "
                            "FROM tones) >= " +
                            std::to_string(rows) +
                            " BEGIN SELECT RAISE(ABORT, 'disk is full'); END";
    EXPECT_EQ(sqlite3_exec(handle, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
}

TEST_F(CatalogueSeederTest, TheSameSeedGivesTheSameRowsAndByteIdenticalFiles) {
    // Two separate directories seeded with the same seed.
    Seeded a = seed("a", 42), b = seed("b", 42);
    ASSERT_EQ(a.tones.size(), 25u);
    ASSERT_EQ(a.tones.size(), b.tones.size());
    for (std::size_t i = 0; i < a.tones.size(); ++i) {
        // Files are compared through each catalogue's own file names, so only the bytes need to
        // match across directories.
        EXPECT_TRUE(row(a.tones[i]) == row(b.tones[i])) << a.tones[i].name;
        EXPECT_EQ(fileBytes((a.files / a.tones[i].file).string()),
                  fileBytes((b.files / b.tones[i].file).string()));
        EXPECT_EQ(fileBytes((a.files / a.tones[i].icon).string()),
                  fileBytes((b.files / b.tones[i].icon).string()));
    }
    EXPECT_EQ(a.config, b.config);
}

TEST_F(CatalogueSeederTest, ADifferentSeedGivesADifferentCatalogue) {
    Seeded a = seed("a", 42), b = seed("b", 43);
    std::set<std::string> namesA, namesB, bytesA, bytesB;
    for (const auto& t : a.tones) {
        namesA.insert(t.name);
        bytesA.insert(fileBytes((a.files / t.file).string()));
    }
    for (const auto& t : b.tones) {
        namesB.insert(t.name);
        bytesB.insert(fileBytes((b.files / t.file).string()));
    }
    // The name sets must differ, and no sound from seed 42 may reappear byte for byte under seed
    // 43.
    EXPECT_NE(namesA, namesB);
    for (const auto& bytes : bytesA)
        EXPECT_EQ(bytesB.count(bytes), 0u) << "a tone repeats across seeds";
}

TEST_F(CatalogueSeederTest, DemoTonesAreVariedPlayableCafFiles) {
    // Sixty tones give enough draws for the variety checks below.
    Seeded s = seed("a", 9, 60);
    std::set<std::string> names, melodies;
    std::set<int32_t> types, durations;
    int recommended = 0, withSpace = 0, chinese = 0;
    std::set<int32_t> downloads;
    std::set<int64_t> times;
    for (const auto& t : s.tones) {
        names.insert(t.name);
        ASSERT_GE(t.name.size(), 5u);
        EXPECT_EQ(t.name.substr(t.name.size() - 4), ".caf");
        withSpace += t.name.find(' ') != std::string::npos;
        chinese += std::any_of(t.name.begin(), t.name.end(),
                               [](char c) { return static_cast<unsigned char>(c) >= 0xe4; });
        types.insert(t.type);
        recommended += t.recommended;
        downloads.insert(t.downloads);
        times.insert(t.time);

        auto info = ToneFile::inspect(s.files / t.file);
        ASSERT_TRUE(info) << t.file;
        EXPECT_GE(info->seconds, 0.5) << t.name;
        EXPECT_LE(info->seconds, 3.05) << t.name;
        EXPECT_EQ(info->channels, 1);
        // Duration is the rounded length with a floor of one second: 0.5 s rounds half away from
        // zero to 1, and 2.6 s gives 3.
        EXPECT_EQ(t.duration, std::max(1L, std::lround(info->seconds)));
        auto bytes = fileBytes((s.files / t.file).string());
        // Size is in KiB, so it must be within 0.06 of the byte count divided by 1024.
        EXPECT_NEAR(t.size, bytes.size() / 1024.0, 0.06);
        melodies.insert(bytes);
        // Bytes 1 to 3 of the PNG signature spell "PNG".
        EXPECT_EQ(fileBytes((s.files / t.icon).string()).substr(1, 3), "PNG");
    }
    EXPECT_EQ(names.size(), s.tones.size()) << "names must be distinct: they are file names";
    EXPECT_EQ(melodies.size(), s.tones.size());
    // All five types from 1 to 5 must occur.
    EXPECT_EQ(types, (std::set<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_GT(recommended, 0);
    // Some tones are recommended, but not all 60.
    EXPECT_LT(recommended, 60);
    EXPECT_GT(withSpace, 0);
    EXPECT_GT(chinese, 0);
    // Over 30 distinct download counts and times among 60 tones.
    EXPECT_GT(downloads.size(), 30u);
    EXPECT_GT(times.size(), 30u);
}

TEST_F(CatalogueSeederTest, SeedingAgainReplacesTheCatalogueAndItsFiles) {
    Seeded first = seed("a", 1, 20);
    // The same directory is reseeded with five tones; no file of the first catalogue that is not
    // named by the new tones may remain.
    Seeded second = seed("a", 2, 5);
    EXPECT_EQ(second.tones.size(), 5u);
    std::set<std::string> kept;
    for (const auto& t : second.tones) {
        kept.insert(t.file);
        kept.insert(t.icon);
    }
    for (const auto& t : first.tones) {
        if (!kept.count(t.file)) {
            EXPECT_FALSE(std::filesystem::exists(second.files / t.file)) << t.file;
        }
    }
}

// --- Replacing a catalogue that is served ---

TEST_F(CatalogueSeederTest, AFailureBeforeTheCommitLeavesTheOldCatalogueAsItWas) {
    struct Case {
        const char* why;
        // Also the 1-based index of the call that `octaveUp` leaves half written.
        int failingSound;      // 0: every sound is written
        // Passed to `refuseRowsAfter` as its row threshold.
        int rowsBeforeRefusal; // 0: every row is taken
        const char* message;
    };
    // The same seed again: the new tones take the old ones' identifiers.
    const Case cases[] = {
        {"the first sound half written", 1, 0, "cannot write"},
        {"a later sound half written", 4, 0, "cannot write"},
        {"a row refused once the files were moved in", 0, 3, "disk is full"},
    };
    // Numbers the cases so each gets its own directory and database.
    int n = 0;
    for (const auto& c : cases) {
        const std::string name = "case" + std::to_string(n++);
        // Seed 5 with six tones is the old catalogue. Reseeding with seed 5 and eight tones reuses
        // its identifiers, so any new file that replaced an old one of the same name would change
        // the snapshot.
        const Seeded old = seed(name, 5, 6);
        const auto filesBefore = snapshot(old.files);
        // The trigger is placed in the old database before the second seeding opens it.
        if (c.rowsBeforeRefusal > 0)
            refuseRowsAfter(dir_ / name / "catalogue.db", c.rowsBeforeRefusal);
        CatalogueSeeder::Options o;
        o.seed = 5;
        o.count = 8;
        // Raising every note makes each new sound differ from the old file of the same name.
        o = octaveUp(o, c.failingSound);

        CatalogueStore store(dir_ / name / "catalogue.db");
        // Seeding must throw `std::runtime_error`, and its message must say the catalogue is
        // "unchanged" and name the cause.
        try {
            CatalogueSeeder::seed(store, old.files, o);
            ADD_FAILURE() << c.why << ": no error";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("unchanged"), std::string::npos) << c.why << ": " << what;
            EXPECT_NE(what.find(c.message), std::string::npos) << c.why << ": " << what;
        }
        // Rows, config and every file under the files directory must match the pre-seed state; a
        // left-over temporary file would show as an extra snapshot entry.
        const auto rows = store.allTones();
        ASSERT_EQ(rows.size(), old.tones.size()) << c.why;
        for (std::size_t i = 0; i < rows.size(); ++i)
            EXPECT_TRUE(row(rows[i]) == row(old.tones[i])) << c.why << ": " << rows[i].name;
        EXPECT_EQ(store.allConfig(), old.config) << c.why;
        EXPECT_TRUE(snapshot(old.files) == filesBefore) << c.why << ": files changed or left";
    }
}

TEST_F(CatalogueSeederTest, AReplacementLeavesOnlyTheNewFilesAndServesThem) {
    // The same seed takes the old identifiers (and so the old files' plain names); another
    // takes mostly new ones.
    for (const uint64_t next : {uint64_t{5}, uint64_t{6}}) {
        const std::string name = "replaced" + std::to_string(next);
        // The old catalogue, which is then replaced.
        seed(name, 5, 6);
        // A reference catalogue seeded from scratch in another directory with the seed used for
        // the replacement.
        const Seeded fresh = seed("fresh" + std::to_string(next), next, 8);
        const Seeded now = seed(name, next, 8);

        ASSERT_EQ(now.tones.size(), fresh.tones.size());
        // Starts with "app.png", which stays in the files directory beside the tone files.
        std::set<std::string> named = {"app.png"};
        for (std::size_t i = 0; i < now.tones.size(); ++i) {
            const Tone& t = now.tones[i];
            const Tone& f = fresh.tones[i];
            EXPECT_EQ(std::tie(t.id, t.name, t.duration, t.size),
                      std::tie(f.id, f.name, f.duration, f.size));
            // The file is named after the identifier, optionally followed by a numeric suffix, as
            // in "12.caf" or "12-1.caf".
            const std::string stem = std::to_string(t.id) + "(-[0-9]+)?";
            EXPECT_TRUE(std::regex_match(t.file, std::regex(stem + "\\.caf"))) << t.file;
            EXPECT_TRUE(std::regex_match(t.icon, std::regex(stem + "\\.png"))) << t.icon;
            EXPECT_EQ(fileBytes((now.files / t.file).string()),
                      fileBytes((fresh.files / f.file).string()));
            EXPECT_EQ(fileBytes((now.files / t.icon).string()),
                      fileBytes((fresh.files / f.icon).string()));
            named.insert(t.file);
            named.insert(t.icon);
        }
        std::set<std::string> present;
        for (const auto& [path, bytes] : snapshot(now.files))
            present.insert(path);
        // Exactly the named files may be present: neither an old file nor a stray.
        EXPECT_EQ(present, named) << "seed " << next << ": an old file or a stray is left";

        CatalogueServer::Options so;
        so.dbPath = dir_ / name / "catalogue.db";
        CatalogueServer server(so);
        ASSERT_TRUE(server.start()) << server.lastError();
        auto client = clientFor(server.port());
        auto list = client.Get("/api/get_tones.php?pageIndex=0&pageSize=50&type=0");
        ASSERT_TRUE(list);
        JsonDoc doc(list->body);
        ASSERT_TRUE(doc.ok);
        EXPECT_EQ(doc.root["items"].get_array().value_unsafe().size(), fresh.tones.size());
        for (const Tone& f : fresh.tones) {
            const std::string id = std::to_string(f.id);
            // Requested by the plain identifier name even when the stored file carries a suffix;
            // the served bytes must equal the reference catalogue's.
            auto sound = client.Get("/files/" + id + ".caf");
            auto icon = client.Get("/icons/" + id + ".png");
            ASSERT_TRUE(sound && icon);
            EXPECT_EQ(sound->body, fileBytes((fresh.files / f.file).string())) << id;
            EXPECT_EQ(icon->body, fileBytes((fresh.files / f.icon).string())) << id;
        }
        server.stop();
    }
}

TEST_F(CatalogueSeederTest, WhileReplacedTheServiceServesOnlyWholeFilesOfEveryListedTone) {
    // Seeded alike, old and new tones share identifiers and bytes: any reply but the same
    // whole file is a fault.
    const Seeded expected = seed("expected", 5, 6);
    const Seeded live = seed("live", 5, 6);
    std::map<int32_t, std::pair<std::string, std::string>> bytes;
    for (const Tone& t : expected.tones)
        bytes[t.id] = {fileBytes((expected.files / t.file).string()),
                       fileBytes((expected.files / t.icon).string())};

    CatalogueServer::Options so;
    so.dbPath = dir_ / "live" / "catalogue.db";
    CatalogueServer server(so);
    ASSERT_TRUE(server.start()) << server.lastError();
    // The reader runs at least one round even if `seeding` is already false. `firstRound` is set
    // after that round, so reseeding starts only once the server is known to serve.
    std::atomic<bool> seeding{true};
    std::promise<void> firstRound;
    // Written only by the reader thread and read after `join`.
    std::vector<std::string> faults;
    std::thread reader([&] {
        auto client = clientFor(server.port());
        for (bool first = true; seeding || first; first = false) {
            auto list = client.Get("/api/get_tones.php?pageIndex=0&pageSize=50&type=0");
            if (!list || list->status != 200) {
                faults.push_back("list failed");
                continue;
            }
            JsonDoc doc(list->body);
            auto items = doc.root["items"].get_array();
            // The list must always have all six items, never a partial catalogue.
            if (!doc.ok || items.error() || items.value_unsafe().size() != bytes.size())
                faults.push_back("list not whole: " + list->body);
            for (const auto& [id, files] : bytes) {
                auto sound = client.Get("/files/" + std::to_string(id) + ".caf");
                auto icon = client.Get("/icons/" + std::to_string(id) + ".png");
                if (!sound || sound->body != files.first)
                    faults.push_back("tone file of " + std::to_string(id));
                if (!icon || icon->body != files.second)
                    faults.push_back("icon of " + std::to_string(id));
            }
            if (first)
                firstRound.set_value();
        }
    });
    firstRound.get_future().wait();
    CatalogueStore store(dir_ / "live" / "catalogue.db");
    CatalogueSeeder::Options o;
    o.seed = 5;
    o.count = 6;
    // Four reseeds in a row while the reader keeps fetching.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(CatalogueSeeder::seed(store, live.files, o), std::vector<std::string>{});
    // The reader finishes its current round and then stops.
    seeding = false;
    reader.join();
    server.stop();
    EXPECT_EQ(faults, std::vector<std::string>{});
}

} // namespace
