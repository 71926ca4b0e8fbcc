/*
 * Drives the catalogue program end to end. spawn() starts it with standard output and error on one
 * pipe, and run() reads that pipe to its end before collecting the exit status. Each test then
 * checks the status, the output and what CatalogueStore reads back from the database. Every test
 * gets a fresh temporary directory whose cat subdirectory holds the database and the served files.
 * Everything except the request-line test is built only when CHIMORA_CATALOGUE_PROGRAM names the
 * program to run.
 */
#include "service/CatalogueOperator.h"
#include "service/CatalogueStore.h"
#include "service/ToneFile.h"
#include "tests/service/ServiceHttp.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// The parent's environment, handed on to each child.
extern char** environ;

using namespace chimora::service;
using namespace chimora::service::testing;

namespace {

#ifdef CHIMORA_CATALOGUE_PROGRAM

struct Outcome {
    // Stays -1 when the child cannot be started or ends other than by exiting.
    int status = -1;
    std::string out;
};

// Starts the program with its output on a pipe; answers the child's pid and the read end.
pid_t spawn(const std::vector<std::string>& args, int& readFd,
            const std::string& program = CHIMORA_CATALOGUE_PROGRAM) {
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams share the pipe, so error messages turn up in the same output.
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
    // The child closes the read end, so only the parent holds it.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> argv;
    std::string name = program;
    argv.push_back(name.data());
    // posix_spawn takes mutable char pointers, so the arguments are copied into strings whose
    // buffers can be passed.
    std::vector<std::string> copy = args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its write end, so reads see end of file once the child exits.
    close(fds[1]);
    readFd = fds[0];
    return pid;
}

// `program` may be a launcher that runs the catalogue program itself.
Outcome run(const std::vector<std::string>& args,
            const std::string& program = CHIMORA_CATALOGUE_PROGRAM) {
    Outcome r;
    int fd = -1;
    pid_t pid = spawn(args, fd, program);
    if (pid < 0)
        return r;
    char buf[4096];
    // Draining the pipe before waitpid keeps a child with a lot of output from blocking on a full
    // pipe.
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;)
        r.out.append(buf, static_cast<std::size_t>(n));
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by a signal reports -1.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class CatalogueCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X's in place and creates the directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "clitest-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The cat directory is not made here; creating it is left to the commands.
        db_ = (dir_ / "cat" / "catalogue.db").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::filesystem::path dir_;
    std::string db_;
};

TEST_F(CatalogueCommandTest, AddImportsACafToneWithItsDurationAndSize) {
    auto source = dir_ / "my tone.caf";
    // Two notes of 1.0 and 1.2 seconds make 2.2 seconds, stored as duration 2.
    ASSERT_TRUE(ToneFile::writeMelody(source, {{440, 1.0}, {660, 1.2}}, ToneFile::Wave::Sine));
    Outcome r = run({"add", source.string(), "--type", "4", "--recommended", "--db", db_});
    ASSERT_EQ(r.status, 0) << r.out;

    CatalogueStore store(db_);
    auto tones = store.allTones();
    ASSERT_EQ(tones.size(), 1u);
    const Tone& t = tones[0];
    EXPECT_EQ(t.name, "my tone.caf");
    EXPECT_EQ(t.type, 4);
    EXPECT_TRUE(t.recommended);
    EXPECT_EQ(t.duration, 2);
    auto bytes = fileBytes(source.string());
    // The size is in kibibytes, within 0.06 of the file's byte count divided by 1024.
    EXPECT_NEAR(t.size, bytes.size() / 1024.0, 0.06);
    EXPECT_EQ(fileBytes((dir_ / "cat" / "files" / t.file).string()), bytes);
    // Bytes 1 to 3 of a PNG spell PNG.
    EXPECT_EQ(fileBytes((dir_ / "cat" / "files" / t.icon).string()).substr(1, 3), "PNG");

    // An explicit name gets the source's .caf extension appended and receives a higher id.
    Outcome named = run({"add", source.string(), "--type", "1", "--name", "叮 当", "--db", db_});
    ASSERT_EQ(named.status, 0) << named.out;
    auto again = store.allTones();
    ASSERT_EQ(again.size(), 2u);
    EXPECT_EQ(again[1].name, "叮 当.caf");
    EXPECT_GT(again[1].id, again[0].id);
}

TEST_F(CatalogueCommandTest, AddRefusesWhatIsNotAnImportableTone) {
    auto text = dir_ / "notes.caf";
    {
        std::FILE* f = std::fopen(text.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("not audio at all", f);
        std::fclose(f);
    }
    auto good = dir_ / "good.caf";
    ASSERT_TRUE(ToneFile::writeMelody(good, {{440, 0.6}}, ToneFile::Wave::Square));
    struct Case {
        std::vector<std::string> args;
        const char* why;
    };
    // Each case differs from a good add in one respect: type 0 names a list rather than a
    // category, and 6 is past the range.
    const Case cases[] = {
        {{"add", text.string(), "--type", "1"}, "text named .caf"},
        {{"add", (dir_ / "missing.caf").string(), "--type", "1"}, "missing file"},
        {{"add", good.string()}, "no type"},
        {{"add", good.string(), "--type", "6"}, "type out of range"},
        {{"add", good.string(), "--type", "0"}, "list type, not a category"},
        {{"add", good.string(), "--type", "1", "--icon", text.string()}, "icon not PNG"},
        {{"add", good.string(), "--type", "1", "--bogus"}, "unknown option"},
    };
    for (const auto& c : cases) {
        auto args = c.args;
        args.insert(args.end(), {"--db", db_});
        Outcome r = run(args);
        // --db is appended to each case, so the refusals aim at this test's own database.
        EXPECT_NE(r.status, 0) << c.why << ": " << r.out;
    }
    // Refusals happen before the database is touched.
    std::filesystem::create_directories(dir_ / "cat");
    CatalogueStore store(db_);
    EXPECT_TRUE(store.allTones().empty());
}

TEST_F(CatalogueCommandTest, ConfigAndReleaseCommandsWriteTheStore) {
    // Setting the same key twice keeps the last value.
    ASSERT_EQ(run({"config", "set", "UPID_BBS_URL_En", "null", "--db", db_}).status, 0);
    ASSERT_EQ(run({"config", "set", "UPID_BBS_URL_En", "{{base}}bbs/", "--db", db_}).status, 0);
    ASSERT_EQ(run({"release", "1.10", "http://x.example/u", "--log", "Notes", "--db", db_}).status,
              0);
    // This release, given without --log, is refused, and the stored latest release stays 1.10.
    EXPECT_NE(run({"release", "1.11", "http://x.example/u", "--db", db_}).status, 0);
    // Getting an unset key fails.
    EXPECT_NE(run({"config", "get", "K", "--db", db_}).status, 0);

    CatalogueStore store(db_);
    EXPECT_EQ(store.config("UPID_BBS_URL_En"), "{{base}}bbs/");
    auto latest = store.latestRelease();
    ASSERT_TRUE(latest);
    EXPECT_EQ(latest->version, "1.10");
    EXPECT_EQ(latest->path, "http://x.example/u");
    EXPECT_EQ(latest->log, "Notes");
}

TEST_F(CatalogueCommandTest, EveryCommandHasHelp) {
    for (const char* command : {"serve", "seed", "add", "config", "release"}) {
        Outcome r = run({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        // Each help text names the program and the command.
        EXPECT_NE(r.out.find(std::string("chimora-catalogue ") + command), std::string::npos)
            << r.out;
    }
    EXPECT_NE(run({"frobnicate"}).status, 0);
}

TEST_F(CatalogueCommandTest, ServeAnnouncesItsAddressAndStopsOnSigterm) {
    ASSERT_EQ(run({"seed", "--count", "3", "--db", db_}).status, 0);
    int fd = -1;
    // Port 0 lets the program choose a port, which it announces on its first line.
    pid_t pid = spawn({"serve", "--port", "0", "--db", db_}, fd);
    ASSERT_GT(pid, 0);
    std::string line;
    char c;
    // Reads one byte at a time, so nothing past the first line is consumed.
    while (read(fd, &c, 1) == 1 && c != '\n')
        line += c;
    const std::string prefix = "listening on http://127.0.0.1:";
    ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
    int port = std::stoi(line.substr(prefix.size()));
    auto client = clientFor(port);
    auto res = client.Get("/api/get_tones.php?pageIndex=0&pageSize=20&type=0");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    JsonDoc doc(res->body);
    ASSERT_TRUE(doc.ok);
    // The 3 seeded tones fit on one 20-item page of the type 0 list.
    EXPECT_EQ(doc.root["items"].get_array().value_unsafe().size(), 3u);

    // SIGTERM must end the server with exit status 0.
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// --- Operator commands ---

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

int idOf(const std::string& listLine) {
    // A list line starts with the tone's id; stoi stops at the first character that is not a
    // digit.
    return std::stoi(listLine);
}

TEST_F(CatalogueCommandTest, SeedFillsOnlyAnEmptyCatalogueUnlessForced) {
    ASSERT_EQ(run({"seed", "--count", "3", "--db", db_}).status, 0);
    Outcome again = run({"seed", "--count", "5", "--db", db_});
    EXPECT_NE(again.status, 0);
    // The refusal points at --force, and the catalogue keeps its 3 tones.
    EXPECT_NE(again.out.find("--force"), std::string::npos) << again.out;
    EXPECT_EQ(CatalogueStore(db_).allTones().size(), 3u);
    ASSERT_EQ(run({"seed", "--count", "5", "--force", "--db", db_}).status, 0);
    // Forced seeding replaces the catalogue, leaving 5 tones rather than 8.
    EXPECT_EQ(CatalogueStore(db_).allTones().size(), 5u);
}

// Top-level files with their bytes: what the service serves from.
std::map<std::string, std::string> servedFiles(const std::filesystem::path& dir) {
    std::map<std::string, std::string> out;
    // Subdirectories and their contents are skipped.
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        if (entry.is_regular_file())
            out[entry.path().filename().string()] = fileBytes(entry.path().string());
    return out;
}

TEST_F(CatalogueCommandTest, ASeedThatFailsHalfWayLeavesTheCatalogueAsItWas) {
    struct Case {
        const char* why;
        bool killed; // by the file size limit, half way through a tone file
        const char* message;
    };
    // The killed case expects an empty message, which find always matches.
    const Case cases[] = {
        {"killed while writing", true, ""},
        {"a row refused", false, "disk is full"},
    };
    const auto files = dir_ / "cat" / "files";
    for (const auto& c : cases) {
        std::filesystem::remove_all(dir_ / "cat");
        ASSERT_EQ(run({"seed", "--count", "4", "--seed", "3", "--db", db_}).status, 0);
        const auto before = CatalogueStore(db_).allTones();
        const auto filesBefore = servedFiles(files);
        Outcome r;
        if (c.killed) {
            // prlimit caps any file the program writes at 40000 bytes, so writing a bigger tone
            // file stops the program part way.
            r = run({"--fsize=40000", CHIMORA_CATALOGUE_PROGRAM, "seed", "--force", "--count", "8",
                     "--seed", "4", "--db", db_},
                    "/usr/bin/prlimit");
        } else {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
            // The trigger aborts any insert once the table holds two rows, so the forced seed of 8
            // fails with the trigger's message.
            ASSERT_EQ(sqlite3_exec(db,
                                   "CREATE TRIGGER refuse BEFORE INSERT ON tones WHEN (SELECT "
                                   "COUNT(*) FROM tones) >= 2 BEGIN SELECT RAISE(ABORT, 'disk "
                                   "is full'); END",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
            r = run({"seed", "--force", "--count", "8", "--seed", "4", "--db", db_});
        }
        EXPECT_NE(r.status, 0) << c.why << ": " << r.out;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << c.why << ": " << r.out;
        const auto after = CatalogueStore(db_).allTones();
        ASSERT_EQ(after.size(), before.size()) << c.why;
        // The rows come back in the same order, each with the same id, file and icon.
        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE(after[i].id == before[i].id && after[i].file == before[i].file &&
                        after[i].icon == before[i].icon)
                << c.why;
        // The files on disk are byte for byte as before.
        EXPECT_TRUE(servedFiles(files) == filesBefore) << c.why;

        // The next seeding sweeps up what a killed one left aside.
        if (!c.killed) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(db_.c_str(), &db), SQLITE_OK);
            // Dropped so the next seed can succeed; the killed case never created the trigger.
            sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr);
            sqlite3_close(db);
        }
        ASSERT_EQ(run({"seed", "--force", "--count", "3", "--db", db_}).status, 0) << c.why;
        // After a successful seed, the files directory holds exactly app.png plus each tone's file
        // and icon, so nothing a failed run left aside survives.
        std::set<std::string> named = {"app.png"}, present;
        for (const auto& t : CatalogueStore(db_).allTones())
            named.insert({t.file, t.icon});
        for (const auto& entry : std::filesystem::directory_iterator(files))
            present.insert(entry.path().filename().string());
        EXPECT_EQ(present, named) << c.why;
    }
}

TEST_F(CatalogueCommandTest, OptionValuesAfterAnEqualsSignOrAsTheNextArgumentAlike) {
    // Both option forms work; a flag given a value, or an option given an empty value, is refused.
    ASSERT_EQ(run({"seed", "--count=4", "--db=" + db_}).status, 0);
    EXPECT_EQ(CatalogueStore(db_).allTones().size(), 4u);
    ASSERT_EQ(run({"seed", "--count", "2", "--force", "--db", db_}).status, 0);
    EXPECT_EQ(CatalogueStore(db_).allTones().size(), 2u);
    EXPECT_NE(run({"seed", "--force=yes", "--db", db_}).status, 0);
    EXPECT_NE(run({"seed", "--count=", "--db", db_}).status, 0);
}

TEST_F(CatalogueCommandTest, ListShowsEveryToneOrOneCategoryOrOneListInItsOrder) {
    ASSERT_EQ(run({"seed", "--count", "12", "--db", db_}).status, 0);
    CatalogueStore store(db_);
    const auto tones = store.allTones();

    Outcome all = run({"list", "--db", db_});
    ASSERT_EQ(all.status, 0) << all.out;
    auto allLines = lines(all.out);
    // Unfiltered, the listing has one line per tone, in allTones order.
    ASSERT_EQ(allLines.size(), tones.size());
    EXPECT_EQ(idOf(allLines[0]), tones[0].id);
    EXPECT_NE(allLines[0].find(tones[0].name), std::string::npos) << allLines[0];

    Outcome category = run({"list", "--type", "2", "--db", db_});
    ASSERT_EQ(category.status, 0);
    size_t expected = 0;
    for (const auto& t : tones)
        expected += t.type == 2;
    auto categoryLines = lines(category.out);
    EXPECT_EQ(categoryLines.size(), expected);
    for (const auto& line : categoryLines)
        EXPECT_EQ(store.tone(idOf(line))->type, 2) << line;

    // The most downloaded list, in the app's order.
    Outcome popular = run({"list", "--type", "-2", "--db", db_});
    ASSERT_EQ(popular.status, 0);
    auto popularLines = lines(popular.out);
    ASSERT_EQ(popularLines.size(), tones.size());
    // Downloads must never increase down the list.
    for (size_t i = 1; i < popularLines.size(); ++i)
        EXPECT_GE(store.tone(idOf(popularLines[i - 1]))->downloads,
                  store.tone(idOf(popularLines[i]))->downloads);

    // An out-of-range type and a non-number are both refused.
    EXPECT_NE(run({"list", "--type", "6", "--db", db_}).status, 0);
    EXPECT_NE(run({"list", "--type", "x", "--db", db_}).status, 0);
    // Listing a path with no catalogue says so and creates nothing.
    const auto missing = (dir_ / "none" / "catalogue.db").string();
    Outcome none = run({"list", "--db", missing});
    EXPECT_NE(none.status, 0);
    EXPECT_NE(none.out.find("no catalogue"), std::string::npos) << none.out;
    // The missing path is not created.
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST_F(CatalogueCommandTest, RemoveTakesOutTheToneAndTheFilesOnlyItUses) {
    ASSERT_EQ(run({"seed", "--count", "4", "--db", db_}).status, 0);
    const auto files = dir_ / "cat" / "files";
    Tone gone, kept;
    {
        CatalogueStore store(db_);
        auto tones = store.allTones();
        gone = tones[0];
        kept = tones[1];
        // A later tone shares the first one's icon: the icon must stay.
        Tone sharing = kept;
        sharing.id = 0;
        sharing.icon = gone.icon;
        store.addTone(sharing);
    }
    ASSERT_TRUE(std::filesystem::exists(files / gone.file));
    Outcome r = run({"remove", std::to_string(gone.id), "--db", db_});
    ASSERT_EQ(r.status, 0) << r.out;
    // The output names the removed tone.
    EXPECT_NE(r.out.find(gone.name), std::string::npos) << r.out;
    CatalogueStore store(db_);
    EXPECT_FALSE(store.tone(gone.id));
    EXPECT_TRUE(store.tone(kept.id));
    // The tone's own file goes, while the shared icon and the other tone's file stay.
    EXPECT_FALSE(std::filesystem::exists(files / gone.file));
    EXPECT_TRUE(std::filesystem::exists(files / gone.icon));
    EXPECT_TRUE(std::filesystem::exists(files / kept.file));

    Outcome twice = run({"remove", std::to_string(gone.id), "--db", db_});
    // An id that is no longer present exits 1. Ids that are zero, negative, not numbers or too
    // large, or no id at all, exit 2.
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.out.find("no tone"), std::string::npos) << twice.out;
    for (const char* bad : {"0", "-3", "abc", "99999999999"})
        EXPECT_EQ(run({"remove", bad, "--db", db_}).status, 2) << bad;
    EXPECT_EQ(run({"remove", "--db", db_}).status, 2);
}

TEST_F(CatalogueCommandTest, ConfigGetReadsOneParameterOrAll) {
    ASSERT_EQ(run({"config", "set", "UPID_BBS_URL_En", "{{base}}bbs/", "--db", db_}).status, 0);
    ASSERT_EQ(run({"config", "set", "UPID_SHARE_TEXT_EN", "Hear this", "--db", db_}).status, 0);
    Outcome one = run({"config", "get", "UPID_SHARE_TEXT_EN", "--db", db_});
    EXPECT_EQ(one.status, 0);
    // One key prints its bare value followed by a newline.
    EXPECT_EQ(one.out, "Hear this\n");
    Outcome all = run({"config", "get", "--db", db_});
    EXPECT_EQ(all.status, 0);
    // With no key, each set parameter is printed as key=value, one per line.
    EXPECT_EQ(all.out, "UPID_BBS_URL_En={{base}}bbs/\nUPID_SHARE_TEXT_EN=Hear this\n");
    Outcome missing = run({"config", "get", "UPID_NOTHING", "--db", db_});
    // An unknown key exits 1 and the output names it.
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.out.find("UPID_NOTHING"), std::string::npos);
    EXPECT_NE(run({"config", "get", "a", "b", "--db", db_}).status, 0);
}

TEST_F(CatalogueCommandTest, OptionsTakeTheirValueEitherWayAndBadOnesAreNamed) {
    ASSERT_EQ(run({"seed", "--count=2", "--db=" + db_}).status, 0);
    EXPECT_EQ(CatalogueStore(db_).allTones().size(), 2u);

    struct Case {
        std::vector<std::string> args;
        std::string said;
    };
    const Case cases[] = {
        {{"seed", "--db", db_, "--count"}, "--count needs a value"},
        {{"seed", "--db", db_, "--colour", "red"}, "unknown option: --colour"},
        {{"seed", "--db", db_, "--force=yes"}, "--force takes no value"},
        {{"seed", "--db", db_, "--", "--force"}, "unexpected argument --force"},
    };
    for (const auto& c : cases) {
        Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
    }
    EXPECT_EQ(CatalogueStore(db_).allTones().size(), 2u) << "a refused command changes nothing";
}

TEST_F(CatalogueCommandTest, VersionNamesTheProgram) {
    Outcome r = run({"--version"});
    EXPECT_EQ(r.status, 0);
    // Two or three numeric parts after the program name, then a newline.
    EXPECT_TRUE(
        std::regex_match(r.out, std::regex("chimora-catalogue [0-9]+\\.[0-9]+(\\.[0-9]+)?\n")))
        << r.out;
}

TEST_F(CatalogueCommandTest, ServeLogWritesOneLinePerRequest) {
    ASSERT_EQ(run({"seed", "--count", "3", "--db", db_}).status, 0);
    int fd = -1;
    // --log adds one line per request after the listening line.
    pid_t pid = spawn({"serve", "--port", "0", "--log", "--db", db_}, fd);
    ASSERT_GT(pid, 0);
    auto readLine = [fd] {
        std::string line;
        char c;
        while (read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    };
    const std::string prefix = "listening on http://127.0.0.1:";
    std::string first = readLine();
    ASSERT_EQ(first.rfind(prefix, 0), 0u) << first;
    auto client = clientFor(std::stoi(first.substr(prefix.size())));
    auto ok = client.Get("/api/get_tones.php?pageIndex=0&pageSize=20&type=0");
    ASSERT_TRUE(ok);
    auto missing = client.Get("/nothing/here");
    ASSERT_TRUE(missing);

    // Each request is logged once its reply is sent, by the thread that served it: the
    // two lines may come in either order.
    const std::regex shape(
        R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ (\S+) (\S+) (\d{3}) (\d+) [0-9.]+ms)");
    std::map<std::string, std::pair<std::string, size_t>> logged; // path -> status, bytes
    for (int i = 0; i < 2; ++i) {
        const std::string line = readLine();
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, shape)) << line;
        EXPECT_EQ(m[1], "GET");
        // Keyed by path, so the order the two lines arrive in does not matter.
        logged[m[2]] = {m[3], std::stoul(m[4])};
    }
    const auto okEntry = logged.find("/api/get_tones.php?pageIndex=0&pageSize=20&type=0");
    ASSERT_NE(okEntry, logged.end());
    EXPECT_EQ(okEntry->second.first, "200");
    // The logged byte count is the size of the reply body.
    EXPECT_EQ(okEntry->second.second, ok->body.size());
    const auto missingEntry = logged.find("/nothing/here");
    ASSERT_NE(missingEntry, logged.end());
    EXPECT_EQ(missingEntry->second.first, "404");
    EXPECT_EQ(missingEntry->second.second, missing->body.size());

    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

#endif

TEST(CatalogueRequestLine, KeepsEveryRequestOnOneSafeLine) {
    // A path containing a space, a newline and an escape character.
    CatalogueServer::RequestRecord r{"GET", "/files/a b\n\x1b[31mred", 206, 4096, 12.34};
    // The space, newline and escape are percent-encoded while '[' stays as it is. 12.34 ms is
    // written with one decimal as 12.3ms, and the first field is the given epoch second as a UTC
    // timestamp.
    EXPECT_EQ(CatalogueOperator::requestLine(r, 1778396400),
              "2026-05-10T07:00:00Z GET /files/a%20b%0A%1B[31mred 206 4096 12.3ms");
}

} // namespace
