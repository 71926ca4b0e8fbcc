/*
 * Drives the shared DownloadManager against a stub HTTP server and the test catalogue, then checks
 * what lands on the test device and which delegate hears of it. Each test sets the target and
 * cache directories, starts tasks with startTaskForURL under an integer id and runs the main run
 * loop until idle. It then inspects the delegate's recorded ids, the device files and the server's
 * recorded requests. Bytes go to the cache directory as the name plus ".temp" and reach the tones
 * directory only once complete. A paused task keeps that file, and a later start resumes from it
 * with a Range request.
 */
#include "app/transfers/DownloadManager.h"
#include "app/storage/StoreManager.h"
#include "platform/foundation/RunLoop.h"
#include "service/TestCatalogue.h"
#include "tests/app/support/StubServer.h"
#include "tests/support/TestDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// These are the device paths behind the StoreManager directory getters used in SetUp. The tests
// read downloaded files through them.
const std::string kTones = "/var/mobile/Documents/tones";
const std::string kCache = "/var/mobile/Library/Caches/tones";

// Spins the main run loop until it reports idle, giving up at the limit of 15. A false result
// means a timeout, so callers wrap it in ASSERT_TRUE.
bool runUntilIdle() {
    return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 15);
}

// Records each id in the order the callbacks arrive, so ElementsAre checks both which tasks ended
// and how many times.
struct RecordingDelegate : DownloadManagerDelegate {
    void downloadDone(int taskID) override { done.push_back(taskID); }
    void downloadFailed(int taskID) override { failed.push_back(taskID); }
    std::vector<int> done;
    std::vector<int> failed;
};

// Neither operation implemented: it is simply not told.
struct SilentDelegate : DownloadManagerDelegate {};

// Tone files are Core Audio Format: the service's bodies begin as one does.
std::string caf(const std::string& rest) {
    return "caff" + rest;
}

// Byte i is (i * 131 + 7) & 0xff. caf then prepends "caff" and substr cuts the result back to
// size, so for 65536 the body is "caff" followed by the first 65532 pattern bytes. Because the
// bytes vary, a misplaced or dropped chunk shows up in the comparison.
std::string blob(size_t size) {
    std::string out(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        out[i] = static_cast<char>((i * 131 + 7) & 0xff);
    }
    return caf(out).substr(0, size);
}

class DownloadManagerTest : public testing::Test {
protected:
    // DownloadManager::shared returns one instance for the whole run. Tests that change it, such
    // as clearing the target directory, rely on this SetUp resetting both directories before the
    // next test.
    void SetUp() override {
        StoreManager::load();
        manager = DownloadManager::shared();
        // As every tone list does when it is made.
        manager->setMTargetDirPath(StoreManager::getPathForDocumentsTonesDir());
        manager->setMCacheDirPath(StoreManager::getPathForTonesCacheDir());
    }

    // A missing file reads as size 0 instead of throwing, so the polling loops can ask before the
    // temporary file exists.
    uintmax_t sizeOf(const std::string& devicePath) {
        std::error_code ec;
        auto size = std::filesystem::file_size(dev.hostPath(devicePath), ec);
        return ec ? 0 : size;
    }

    // The helper always passes nullptr as the third argument. The return value tells whether
    // startTaskForURL accepted the task.
    bool start(const std::string& url, const std::string& name, int id,
               const std::shared_ptr<DownloadManagerDelegate>& delegate) {
        return manager->startTaskForURL(url, name, nullptr, id, delegate);
    }

    testsupport::TestDevice dev;
    std::shared_ptr<DownloadManager> manager;
};

// Failures in some tests must not stall the queue for the rest, so it is expected to be running
// and not to cancel all requests when one fails.
TEST_F(DownloadManagerTest, TheSharedManagerRunsItsQueueAndKeepsGoingAfterFailures) {
    EXPECT_EQ(DownloadManager::shared(), manager);
    ASSERT_TRUE(manager->mNetQueue());
    EXPECT_FALSE(manager->mNetQueue()->isSuspended());
    EXPECT_FALSE(manager->mNetQueue()->shouldCancelAllRequestsOnFailure());
}

// The catalogue serves three tones. The second tone's bytes are read straight from the catalogue's
// files directory and must equal what is saved under its name. Afterwards the temporary file must
// be gone and StoreManager must list only that name.
TEST_F(DownloadManagerTest, DownloadsACatalogueToneIntoTheTonesDirectory) {
    chimora::service::TestCatalogue catalogue(3);
    ASSERT_TRUE(catalogue.ok()) << catalogue.error();
    const auto tone = catalogue.store().allTones().at(1);
    std::ifstream in(catalogue.filesDir() / tone.file, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    ASSERT_FALSE(expected.str().empty());

    auto delegate = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(start(catalogue.baseURL() + "files/" + std::to_string(tone.id) + ".caf", tone.name,
                      tone.id, delegate));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_THAT(delegate->done, ElementsAre(tone.id));
    EXPECT_THAT(delegate->failed, IsEmpty());
    EXPECT_EQ(dev.readFile(kTones + "/" + tone.name), expected.str());
    EXPECT_FALSE(dev.exists(kCache + "/" + tone.name + ".temp"));
    EXPECT_THAT(StoreManager::getDownloadedFileNames(), ElementsAre(tone.name));
}

TEST_F(DownloadManagerTest, BytesGoToTheTemporaryFileUntilTheDownloadIsComplete) {
    const std::string body = blob(64 * 1024);
    StubServer server;
    // The fourth StubReply field is the byte count at which the stub holds the body until
    // server.release(), the same field serveTone calls holdAfter. Holding at 40000 of 65536 bytes
    // leaves the download visibly unfinished.
    server.on("/abc.caf", [&](const StubRequest&) {
        return StubReply{200, "audio/x-caf", body, 40000};
    });
    ASSERT_TRUE(server.start());

    auto delegate = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(start(server.baseURL() + "abc.caf", "abc.caf", 11, delegate));
    // Written through a buffer: what shows is some bytes, not the whole first part.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return sizeOf(kCache + "/abc.caf.temp") > 0; }, 15));
    // While the server holds, the tones directory has no file and no completion has been reported.
    EXPECT_FALSE(dev.exists(kTones + "/abc.caf"));
    EXPECT_THAT(delegate->done, IsEmpty());

    server.release();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_THAT(delegate->done, ElementsAre(11));
    EXPECT_EQ(dev.readFile(kTones + "/abc.caf"), body);
    EXPECT_FALSE(dev.exists(kCache + "/abc.caf.temp"));
}

// A connection to port 1 on the loopback address is expected to fail with no HTTP reply at all,
// next to the 404 and 500 replies. Each failure must reach the delegate once and leave the same
// "Failed: <id>" log line once.
TEST_F(DownloadManagerTest, AFailureIsReportedOnceAndLeavesNoFile) {
    StubServer server;
    server.on("/missing.caf", [](const StubRequest&) {
        return StubReply{404, "text/html", "not here"};
    });
    server.on("/broken.caf", [](const StubRequest&) {
        return StubReply{500, "text/html", "oops"};
    });
    ASSERT_TRUE(server.start());
    const std::string base = server.baseURL();

    struct Case {
        std::string url;
        std::string name;
        int id;
    };
    const Case cases[] = {
        {base + "missing.caf", "missing.caf", 21},
        {base + "broken.caf", "broken.caf", 22},
        {"http://127.0.0.1:1/refused.caf", "refused.caf", 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto delegate = std::make_shared<RecordingDelegate>();
        ASSERT_TRUE(start(c.url, c.name, c.id, delegate));
        ASSERT_TRUE(runUntilIdle());
        EXPECT_THAT(delegate->failed, ElementsAre(c.id));
        EXPECT_THAT(delegate->done, IsEmpty());
        EXPECT_FALSE(dev.exists(kTones + "/" + c.name));
        auto log = dev.device().logLines();
        EXPECT_EQ(std::count(log.begin(), log.end(), "Failed: " + std::to_string(c.id)), 1);
    }
}

// The 500 reply is reported while slow.caf is still held partway through its body, so the failure
// happens during another running download. After release, the held download still completes.
TEST_F(DownloadManagerTest, OneFailureDoesNotStopTheOthers) {
    const std::string body = blob(64 * 1024);
    StubServer server;
    server.on("/slow.caf", [&](const StubRequest&) {
        return StubReply{200, "audio/x-caf", body, 40000};
    });
    server.on("/bad.caf", [](const StubRequest&) { return StubReply{500, "text/plain", "x"}; });
    ASSERT_TRUE(server.start());

    auto delegate = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(start(server.baseURL() + "slow.caf", "slow.caf", 31, delegate));
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return sizeOf(kCache + "/slow.caf.temp") > 0; }, 15));
    ASSERT_TRUE(start(server.baseURL() + "bad.caf", "bad.caf", 32, delegate));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate->failed.empty(); }, 15));
    server.release();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_THAT(delegate->failed, ElementsAre(32));
    EXPECT_THAT(delegate->done, ElementsAre(31));
    EXPECT_EQ(dev.readFile(kTones + "/slow.caf"), body);
}

// An empty target directory makes startTaskForURL return false before any request is sent or any
// delegate entry is made.
TEST_F(DownloadManagerTest, WithoutATargetDirectoryNothingStarts) {
    StubServer server;
    server.on("/a.caf", [](const StubRequest&) { return StubReply{200, "audio/x-caf", caf("x")}; });
    ASSERT_TRUE(server.start());
    manager->setMTargetDirPath("");
    auto delegate = std::make_shared<RecordingDelegate>();
    EXPECT_FALSE(start(server.baseURL() + "a.caf", "a.caf", 41, delegate));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_THAT(delegate->done, IsEmpty());
    EXPECT_THAT(delegate->failed, IsEmpty());
    EXPECT_EQ(manager->mDelegates().count(41), 0u);
}

// This uses a manager made separately, not the shared one, so clearing its queue leaves the other
// tests untouched. getDelegateByRequest finds the delegate by the request's tag, which is the same
// key the delegate table uses.
TEST_F(DownloadManagerTest, TheQueueAndTheDelegateTableHaveSetters) {
    StubServer server;
    server.on("/q.caf", [](const StubRequest&) { return StubReply{200, "audio/x-caf", caf("q")}; });
    ASSERT_TRUE(server.start());
    auto own = std::make_shared<DownloadManager>();
    own->setMTargetDirPath(StoreManager::getPathForDocumentsTonesDir());
    own->setMCacheDirPath(StoreManager::getPathForTonesCacheDir());

    auto kept = std::make_shared<RecordingDelegate>();
    own->setMDelegates({{7, kept}});
    EXPECT_EQ(own->mDelegates().at(7), kept);
    auto request = DownloadRequest::requestWithURL(server.baseURL() + "q.caf");
    request->setTag(7);
    EXPECT_EQ(own->getDelegateByRequest(request), kept);

    // Without a queue nothing starts and pausing is harmless.
    own->setMNetQueue(nullptr);
    auto delegate = std::make_shared<RecordingDelegate>();
    EXPECT_FALSE(own->startTaskForURL(server.baseURL() + "q.caf", "q.caf", nullptr, 8, delegate));
    own->pause(8);
    EXPECT_EQ(own->mDelegates().count(8), 0u);

    // The fresh queue is started with go() before it replaces the missing one, and then the same
    // call that failed before succeeds.
    auto queue = DownloadQueue::queue();
    queue->go();
    own->setMNetQueue(queue);
    EXPECT_EQ(own->mNetQueue(), queue);
    EXPECT_TRUE(own->startTaskForURL(server.baseURL() + "q.caf", "q.caf", nullptr, 8, delegate));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_THAT(delegate->done, ElementsAre(8));
    EXPECT_EQ(dev.readFile(kTones + "/q.caf"), caf("q"));
}

// startTaskForURL refuses each of these names itself: empty, ".", "..", any name containing a
// slash, and one with an embedded NUL. The std::string keeps that NUL only because its length of 6
// is given. No request is made and nothing is written beside the tones or cache directories.
TEST_F(DownloadManagerTest, UnsafeFileNamesAreRefused) {
    StubServer server;
    server.on("/x.caf", [](const StubRequest&) {
        return StubReply{200, "audio/x-caf", caf("evil")};
    });
    ASSERT_TRUE(server.start());
    auto delegate = std::make_shared<RecordingDelegate>();
    const std::vector<std::string> names = {
        "", ".", "..", "../x.caf", "../../Documents/x.caf", "a/b.caf", std::string("x\0.caf", 6)};
    for (const auto& name : names) {
        EXPECT_FALSE(start(server.baseURL() + "x.caf", name, 42, delegate))
            << testing::PrintToString(name);
    }
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(server.requests().empty());
    EXPECT_THAT(delegate->done, IsEmpty());
    EXPECT_THAT(delegate->failed, IsEmpty());
    EXPECT_FALSE(dev.exists("/var/mobile/Documents/x.caf"));
    EXPECT_FALSE(dev.exists("/var/mobile/Library/Caches/x.caf.temp"));
}

// The server route is the decoded path, while the request target it records must be
// percent-encoded UTF-8: each space becomes %20 and each ideograph three escaped bytes. The saved
// file keeps the unescaped name.
TEST_F(DownloadManagerTest, TheURLIsEscapedAsUTF8) {
    StubServer server;
    server.on("/new tones/铃声 1.caf", [](const StubRequest&) {
        return StubReply{200, "audio/x-caf", caf("ring")};
    });
    ASSERT_TRUE(server.start());
    auto delegate = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(start(server.baseURL() + "new tones/铃声 1.caf", "铃声 1.caf", 51, delegate));
    ASSERT_TRUE(runUntilIdle());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/new%20tones/%E9%93%83%E5%A3%B0%201.caf");
    EXPECT_THAT(delegate->done, ElementsAre(51));
    EXPECT_EQ(dev.readFile(kTones + "/铃声 1.caf"), caf("ring"));
}

// Delegates are held one per id, so the second start under 61 replaces the first delegate. Both
// completions, from one.caf and from two.caf, then reach the second delegate.
TEST_F(DownloadManagerTest, ASecondTaskWithTheSameIdReplacesTheDelegate) {
    StubServer server;
    server.on("/one.caf", [](const StubRequest&) {
        return StubReply{200, "audio/x-caf", caf("1")};
    });
    server.on("/two.caf", [](const StubRequest&) {
        return StubReply{200, "audio/x-caf", caf("2")};
    });
    ASSERT_TRUE(server.start());
    auto first = std::make_shared<RecordingDelegate>();
    auto second = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(start(server.baseURL() + "one.caf", "one.caf", 61, first));
    ASSERT_TRUE(start(server.baseURL() + "two.caf", "two.caf", 61, second));
    EXPECT_EQ(manager->mDelegates().at(61), second);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_THAT(first->done, IsEmpty());
    EXPECT_THAT(second->done, ElementsAre(61, 61));
}

// The test passes if the run finishes and ok.caf is saved, even though one delegate has neither
// operation and the failing task has no delegate at all.
TEST_F(DownloadManagerTest, ADelegateWithoutTheOperationsIsNotTold) {
    StubServer server;
    server.on("/ok.caf", [](const StubRequest&) {
        return StubReply{200, "audio/x-caf", caf("ok")};
    });
    ASSERT_TRUE(server.start());
    ASSERT_TRUE(
        start(server.baseURL() + "ok.caf", "ok.caf", 71, std::make_shared<SilentDelegate>()));
    ASSERT_TRUE(start("http://127.0.0.1:1/no.caf", "no.caf", 72, nullptr));
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(dev.readFile(kTones + "/ok.caf"), caf("ok"));
}

TEST_F(DownloadManagerTest, PauseSendsNothingAndKeepsTheTemporaryFileForTheNextStart) {
    // Holding at 20000 of 32768 bytes leaves a partial temporary file at the moment pause is
    // called.
    const std::string body = blob(32 * 1024);
    StubServer server;
    server.on("/p.caf", [&](const StubRequest&) {
        return StubReply{200, "audio/x-caf", body, 20000};
    });
    ASSERT_TRUE(server.start());

    manager->pause(81); // nothing running under that id: nothing happens
    auto delegate = std::make_shared<RecordingDelegate>();
    ASSERT_TRUE(start(server.baseURL() + "p.caf", "p.caf", 81, delegate));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return sizeOf(kCache + "/p.caf.temp") > 0; }, 15));
    // Pausing after some bytes have arrived must report neither completion nor failure and must
    // keep the partial file, so kept lies strictly between 0 and the body size.
    manager->pause(81);
    server.release();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_THAT(delegate->done, IsEmpty());
    EXPECT_THAT(delegate->failed, IsEmpty());
    EXPECT_FALSE(dev.exists(kTones + "/p.caf"));
    const auto kept = sizeOf(kCache + "/p.caf.temp");
    EXPECT_GT(kept, 0u);
    EXPECT_LT(kept, body.size());

    // Starting the same file again continues from the kept bytes.
    ASSERT_TRUE(start(server.baseURL() + "p.caf", "p.caf", 81, delegate));
    ASSERT_TRUE(runUntilIdle());
    // The first request carries no Range header and the second asks for bytes from the kept size
    // onward. The finished file equals the whole body, so the kept bytes and the rest join with no
    // gap or overlap.
    auto seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].range, "");
    EXPECT_EQ(seen[1].range, "bytes=" + std::to_string(kept) + "-");
    EXPECT_THAT(delegate->done, ElementsAre(81));
    EXPECT_EQ(dev.readFile(kTones + "/p.caf"), body);
}

} // namespace
