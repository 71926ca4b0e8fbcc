/*
 * Tests DownloadQueue and DownloadRequest against BlobServer, a local server of named byte blobs.
 * A request writes to a temporary file in a cache folder and, once it finishes, the file is moved
 * to its destination. With resume on, a request asks for a Range starting at the temporary file's
 * length, and the tests cover the server ignoring it, a temporary file that is already complete,
 * and one that is too long. Failures report a NetError code and keep the temporary file. Every
 * callback runs on the main thread. The queue starts at most its maximum number of transfers at a
 * time, and the tests check the difference between cancelling and clearing the delegates before
 * cancelling.
 */
#include "platform/net/DownloadQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/DownloadProgressReceiver.h"
#include "platform/net/DownloadRequest.h"
#include "platform/net/DownloadRequestDelegate.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Device-side folders; SetUp creates them through the test device's host paths, because a
// temporary file whose folder is missing fails.
constexpr const char* kTones = "/var/mobile/Documents/tones/";
constexpr const char* kCache = "/var/mobile/Library/Caches/tones/";

// Records each callback's tag in arrival order; failures and lastError follow the failed entries,
// and allOnMain turns false as soon as any callback runs off the main thread.
struct Recorder : DownloadRequestDelegate {
    std::vector<int> finished;
    std::vector<int> failed;
    std::vector<NetError::Code> failures;
    std::string lastError;
    bool allOnMain = true;
    void requestFinished(const std::shared_ptr<DownloadRequest>& r) override {
        allOnMain = allOnMain && RunLoop::main().isMainThread();
        finished.push_back(r->tag());
    }
    void requestFailed(const std::shared_ptr<DownloadRequest>& r) override {
        allOnMain = allOnMain && RunLoop::main().isMainThread();
        failed.push_back(r->tag());
        // A failure that carries no error object is recorded as Other, so failures stays the same
        // length as failed.
        failures.push_back(r->error() ? r->error()->code : NetError::Code::Other);
        lastError = r->error() ? r->error()->description : "";
    }
    size_t ended() const { return finished.size() + failed.size(); }
};

struct ProgressLog : DownloadProgressReceiver {
    std::vector<float> values;
    // Keeps every progress value in order; tests check only that the last one is 1.0.
    void setProgress(const std::shared_ptr<DownloadRequest>&, float p) override {
        values.push_back(p);
    }
};

// A server of named blobs whose behaviour each test adjusts, counting what it was asked.
struct BlobServer {
    LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, std::string> blobs;
    std::vector<std::string> ranges; // the Range header of each request ("" when none)
    bool honourRanges = true;
    // −1 serves the whole blob; otherwise the cut is handed to serveBlob, and a cut of 40000
    // leaves exactly the first 40000 bytes in the temporary file.
    long truncateAt = -1;
    int status = 0; // when set, every reply is this status with an error page
    // running counts handlers in progress; mostRunning keeps the highest count seen, for
    // comparison with the queue's concurrency limit.
    std::atomic<int> running{0};
    std::atomic<int> mostRunning{0};

    // Handlers still running use the members above: the server stops before they go.
    ~BlobServer() { server.stop(); }

    bool start() {
        server.http().Get(
            R"(/f/(.+))", [this](const httplib::Request& req, httplib::Response& res) {
                int now = ++running;
                int seen = mostRunning;
                // Raises mostRunning to now unless another thread has already stored a higher
                // value; a failed compare_exchange_weak reloads seen, so the loop ends once seen
                // is at least now.
                while (now > seen && !mostRunning.compare_exchange_weak(seen, now)) {
                }
                std::string blob;
                bool honour;
                long cut;
                int forced;
                {
                    std::lock_guard lock(mutex);
                    ranges.push_back(req.get_header_value("Range"));
                    // For a name never added, map indexing inserts and serves an empty blob.
                    blob = blobs[req.matches[1]];
                    honour = honourRanges;
                    cut = truncateAt;
                    forced = status;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5)); // let transfers overlap
                if (forced) {
                    res.status = forced;
                    res.set_content("<html>error page</html>", "text/html");
                } else {
                    serveBlob(req, res, blob, honour, cut);
                }
                --running;
            });
        return server.start();
    }
    std::string url(const std::string& name) { return server.url("/f/" + name); }
    // Every request appends one Range entry, so the entry count is the request count.
    size_t requestCount() {
        std::lock_guard lock(mutex);
        return ranges.size();
    }
};

class DownloadQueueTest : public testing::Test {
protected:
    // Each test gets its own folders, server, started queue and Recorder; turning off
    // cancel-on-failure keeps one failed request from cancelling the others.
    void SetUp() override {
        std::filesystem::create_directories(device.hostPath(kTones));
        std::filesystem::create_directories(device.hostPath(kCache));
        ASSERT_TRUE(blobs.start());
        queue = DownloadQueue::queue();
        queue->setShouldCancelAllRequestsOnFailure(false);
        queue->go();
        delegate = std::make_shared<Recorder>();
    }

    // Resume is on by default, and the temporary file is the cache path of the name with a .temp
    // suffix, which the temp helper reads back.
    std::shared_ptr<DownloadRequest> makeRequest(const std::string& name, int tag) {
        auto r = DownloadRequest::requestWithURL(blobs.url(name));
        r->setDownloadDestinationPath(std::string(kTones) + name);
        r->setTemporaryFileDownloadPath(std::string(kCache) + name + ".temp");
        r->setAllowResumeForFileDownloads(true);
        r->setTag(tag);
        r->setDelegate(delegate);
        return r;
    }

    // Up to 20 seconds of loop pumping, ended by enough finish and fail callbacks together.
    bool waitEnded(size_t count) {
        return RunLoop::main().runUntil([&] { return delegate->ended() >= count; }, 20);
    }
    bool waitIdle() {
        return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 20);
    }

    // The tests treat an empty result as a missing file.
    std::optional<std::string> dest(const std::string& name) {
        return device.readFile(std::string(kTones) + name);
    }
    std::optional<std::string> temp(const std::string& name) {
        return device.readFile(std::string(kCache) + name + ".temp");
    }

    testsupport::TestDevice device;
    BlobServer blobs;
    std::shared_ptr<DownloadQueue> queue;
    std::shared_ptr<Recorder> delegate;
};

TEST_F(DownloadQueueTest, FinishedFileIsMovedToTheDestination) {
    // A 70000-byte blob; at the end, status 200, an empty queue and a last progress value of 1.0
    // show a complete transfer.
    blobs.blobs["a.caf"] = makeBlob(70000, 1);
    auto progress = std::make_shared<ProgressLog>();
    auto r = makeRequest("a.caf", 42);
    r->setDownloadProgressDelegate(progress);
    queue->addOperation(r);
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(delegate->finished, std::vector<int>{42});
    EXPECT_TRUE(delegate->failed.empty());
    EXPECT_TRUE(delegate->allOnMain);
    EXPECT_EQ(dest("a.caf"), blobs.blobs["a.caf"]);
    EXPECT_FALSE(temp("a.caf")) << "the temporary file became the destination";
    EXPECT_EQ(r->responseStatusCode(), 200);
    EXPECT_TRUE(queue->operations().empty());
    ASSERT_FALSE(progress->values.empty());
    EXPECT_FLOAT_EQ(progress->values.back(), 1.0f);
}

TEST_F(DownloadQueueTest, ReplacesAnOlderFileAtTheDestination) {
    // The older file must be replaced by the new bytes, not kept or appended to.
    device.writeFile(std::string(kTones) + "a.caf", "old contents");
    blobs.blobs["a.caf"] = makeBlob(1000, 2);
    queue->addOperation(makeRequest("a.caf", 1));
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(dest("a.caf"), blobs.blobs["a.caf"]);
}

struct FailureCase {
    const char* name;
    int status;
    NetError::Code code;
};

// Prints only the case name, so failure messages stay short.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class DownloadFailure : public DownloadQueueTest,
                        public testing::WithParamInterface<FailureCase> {};

TEST_P(DownloadFailure, PutsNothingAtTheDestinationAndKeepsTheTemporaryFile) {
    // A forced status makes the server answer every request with an HTML error page instead of the
    // blob.
    blobs.status = GetParam().status;
    blobs.blobs["a.caf"] = makeBlob(1000, 3);
    device.writeFile(std::string(kCache) + "a.caf.temp", "partial");
    queue->addOperation(makeRequest("a.caf", 5));
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(delegate->failed, std::vector<int>{5});
    EXPECT_TRUE(delegate->finished.empty());
    EXPECT_EQ(delegate->failures.at(0), GetParam().code);
    EXPECT_FALSE(dest("a.caf"));
    // The existing partial temporary file must be left as it was: neither the error page nor an
    // empty file replaces it.
    EXPECT_EQ(temp("a.caf"), "partial") << "an error page never lands in the file";
}

INSTANTIATE_TEST_SUITE_P(Statuses, DownloadFailure,
                         testing::Values(FailureCase{"notFound", 404, NetError::Code::HttpStatus},
                                         FailureCase{"serverError", 500,
                                                     NetError::Code::HttpStatus},
                                         FailureCase{"forbidden", 403, NetError::Code::HttpStatus}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DownloadQueueTest, ConnectionRefusedFails) {
    // closedPort gives a port where nothing listens, so the connection is refused and the failure
    // code is ConnectionFailed.
    auto r = DownloadRequest::requestWithURL(
        "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x");
    r->setDownloadDestinationPath(std::string(kTones) + "x.caf");
    r->setTemporaryFileDownloadPath(std::string(kCache) + "x.caf.temp");
    r->setTag(9);
    r->setDelegate(delegate);
    queue->addOperation(r);
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(delegate->failures, std::vector<NetError::Code>{NetError::Code::ConnectionFailed});
    EXPECT_FALSE(dest("x.caf"));
}

TEST_F(DownloadQueueTest, PathsOutsideTheDeviceOrMissingFoldersFail) {
    auto outside = makeRequest("a.caf", 1);
    // One temporary path climbs out of the device with "..", and the other names a cache folder
    // that does not exist; both must fail with File and leave no destination file.
    outside->setTemporaryFileDownloadPath("/var/mobile/../../../tmp/escape.temp");
    auto noFolder = makeRequest("b.caf", 2);
    noFolder->setTemporaryFileDownloadPath("/var/mobile/Library/Caches/missing/b.caf.temp");
    blobs.blobs["a.caf"] = blobs.blobs["b.caf"] = makeBlob(100, 4);
    queue->addOperation(outside);
    queue->addOperation(noFolder);
    ASSERT_TRUE(waitEnded(2));
    EXPECT_EQ(delegate->failures,
              (std::vector<NetError::Code>{NetError::Code::File, NetError::Code::File}));
    EXPECT_FALSE(dest("a.caf"));
    EXPECT_FALSE(dest("b.caf"));
}

TEST_F(DownloadQueueTest, InterruptedDownloadResumesToTheSameBytes) {
    std::string blob = makeBlob(100000, 5);
    blobs.blobs["a.caf"] = blob;
    // The first pass is cut after 40000 of 100000 bytes and fails with Truncated, leaving those
    // 40000 bytes in the temporary file.
    blobs.truncateAt = 40000;
    queue->addOperation(makeRequest("a.caf", 1));
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(delegate->failures, std::vector<NetError::Code>{NetError::Code::Truncated});
    EXPECT_EQ(temp("a.caf"), blob.substr(0, 40000));
    EXPECT_FALSE(dest("a.caf"));

    blobs.truncateAt = -1;
    // The second request asks for bytes=40000-, gets 206 and appends the rest, so the destination
    // matches the whole blob.
    auto again = makeRequest("a.caf", 1);
    queue->addOperation(again);
    ASSERT_TRUE(waitEnded(2));
    EXPECT_EQ(delegate->finished, std::vector<int>{1});
    EXPECT_EQ(blobs.ranges.back(), "bytes=40000-");
    EXPECT_EQ(again->responseStatusCode(), 206);
    EXPECT_EQ(dest("a.caf"), blob);
}

TEST_F(DownloadQueueTest, ServerIgnoringRangesRestartsTheFileCleanly) {
    std::string blob = makeBlob(50000, 6);
    blobs.blobs["a.caf"] = blob;
    blobs.honourRanges = false;
    // 20000 good bytes plus the 7 bytes of "garbage" make 20007, hence the Range asked for. The
    // server ignores it and sends the whole body, so the result only matches if the temporary file
    // is restarted instead of appended to.
    device.writeFile(std::string(kCache) + "a.caf.temp", blob.substr(0, 20000) + "garbage");
    queue->addOperation(makeRequest("a.caf", 1));
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(blobs.ranges.back(), "bytes=20007-");
    EXPECT_EQ(delegate->finished, std::vector<int>{1});
    EXPECT_EQ(dest("a.caf"), blob);
}

TEST_F(DownloadQueueTest, CompleteTemporaryFileAnsweredWith416Finishes) {
    std::string blob = makeBlob(3000, 7);
    blobs.blobs["a.caf"] = blob;
    // The temporary file already holds all 3000 bytes, so the Range starts exactly at the end of
    // the file; the request still finishes with the full blob in place.
    device.writeFile(std::string(kCache) + "a.caf.temp", blob);
    queue->addOperation(makeRequest("a.caf", 1));
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(delegate->finished, std::vector<int>{1});
    EXPECT_EQ(dest("a.caf"), blob);
}

TEST_F(DownloadQueueTest, TemporaryFileLongerThanTheFileStartsOver) {
    std::string blob = makeBlob(3000, 8);
    blobs.blobs["a.caf"] = blob;
    // 3000 bytes plus the 10 of "stale tail" give a Range of bytes=3010-. A second request without
    // a Range then fetches the file from the start.
    device.writeFile(std::string(kCache) + "a.caf.temp", blob + "stale tail");
    queue->addOperation(makeRequest("a.caf", 1));
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(delegate->finished, std::vector<int>{1});
    EXPECT_EQ(dest("a.caf"), blob);
    EXPECT_EQ(blobs.ranges, (std::vector<std::string>{"bytes=3010-", ""}));
}

TEST_F(DownloadQueueTest, WithoutResumeAnOldTemporaryFileIsOverwritten) {
    std::string blob = makeBlob(3000, 9);
    blobs.blobs["a.caf"] = blob;
    device.writeFile(std::string(kCache) + "a.caf.temp", "old");
    auto r = makeRequest("a.caf", 1);
    // With resume off, exactly one request is sent, with no Range, and the old "old" contents do
    // not end up in the result.
    r->setAllowResumeForFileDownloads(false);
    queue->addOperation(r);
    ASSERT_TRUE(waitEnded(1));
    EXPECT_EQ(blobs.ranges, std::vector<std::string>{""});
    EXPECT_EQ(dest("a.caf"), blob);
}

TEST_F(DownloadQueueTest, FiftyConcurrentDownloadsAllCompleteWithinTheBound) {
    constexpr int kCount = 50;
    for (int i = 0; i < kCount; ++i) {
        // Sizes differ by 37 bytes per file (20000, 20037, …), so bytes moved to the wrong
        // destination would not match.
        blobs.blobs["t" + std::to_string(i) + ".caf"] = makeBlob(20000 + 37 * i, 100 + i);
    }
    for (int i = 0; i < kCount; ++i) {
        queue->addOperation(makeRequest("t" + std::to_string(i) + ".caf", i));
    }
    // All 50 requests are counted as soon as they are added, before any has finished.
    EXPECT_EQ(queue->requestsCount(), kCount);
    ASSERT_TRUE(waitEnded(kCount));
    EXPECT_EQ(delegate->finished.size(), static_cast<size_t>(kCount));
    // Reports each failed tag with its code and the last error text, so a failure here shows which
    // downloads broke.
    for (size_t i = 0; i < delegate->failed.size(); ++i) {
        ADD_FAILURE() << "t" << delegate->failed[i]
                      << " failed: " << static_cast<int>(delegate->failures[i]) << " "
                      << delegate->lastError;
    }
    EXPECT_TRUE(delegate->allOnMain);
    for (int i = 0; i < kCount; ++i) {
        std::string name = "t" + std::to_string(i) + ".caf";
        EXPECT_TRUE(dest(name) == blobs.blobs[name]) << name; // bytes unprinted
    }
    // The server never saw more handlers at once than the queue's default limit.
    EXPECT_LE(blobs.mostRunning.load(), DownloadQueue::kDefaultMaxConcurrentOperationCount);
}

TEST_F(DownloadQueueTest, OperationsListWaitingAndRunningRequestsInOrder) {
    // fresh is a second queue that is not started, sharing the fixture's server and Recorder.
    auto fresh = DownloadQueue::queue(); // not started: everything waits
    std::vector<std::shared_ptr<DownloadRequest>> added;
    for (int i = 0; i < 6; ++i) {
        blobs.blobs["o" + std::to_string(i)] = makeBlob(500, i);
        added.push_back(makeRequest("o" + std::to_string(i), i));
        fresh->addOperation(added.back());
    }
    EXPECT_EQ(fresh->operations(), added);
    EXPECT_TRUE(fresh->isSuspended());
    for (auto& r : added) {
        EXPECT_EQ(r->state(), DownloadRequest::State::Waiting);
    }
    // A second go changes nothing. Right after it, exactly the default maximum number of requests
    // are Running and the rest still wait.
    fresh->go();
    fresh->go();
    int running = 0;
    for (auto& r : added) {
        running += r->state() == DownloadRequest::State::Running ? 1 : 0;
    }
    EXPECT_EQ(running, DownloadQueue::kDefaultMaxConcurrentOperationCount);
    // Clearing and cancelling one request removes it from operations at once, keeping the others
    // in order; only the other five report back.
    added[1]->clearDelegatesAndCancel();
    EXPECT_EQ(fresh->operations(), (std::vector<std::shared_ptr<DownloadRequest>>{
                                       added[0], added[2], added[3], added[4], added[5]}));
    ASSERT_TRUE(waitEnded(5));
    EXPECT_EQ(delegate->finished.size(), 5u);
    EXPECT_TRUE(fresh->operations().empty());
}

TEST_F(DownloadQueueTest, ClearedAndCancelledRightAfterStartNeverCallsBack) {
    blobs.blobs["a.caf"] = makeBlob(200000, 10);
    auto r = makeRequest("a.caf", 1);
    queue->addOperation(r);
    // Cancelled straight after adding: the request leaves the queue at once, and once the loop is
    // idle no callback has run and no destination file exists.
    r->clearDelegatesAndCancel();
    EXPECT_TRUE(queue->operations().empty());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(delegate->ended(), 0u);
    EXPECT_FALSE(dest("a.caf"));
    EXPECT_TRUE(r->isCancelled());
}

TEST_F(DownloadQueueTest, CancelAfterTheTransferEndedButBeforeDeliveryNeverCallsBack) {
    blobs.blobs["a.caf"] = makeBlob(1000, 11);
    auto r = makeRequest("a.caf", 1);
    queue->addOperation(r);
    // The main loop is not pumped, so the finished transfer waits in the main queue.
    for (int i = 0; i < 1000 && blobs.requestCount() == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(blobs.requestCount(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    r->clearDelegatesAndCancel();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(delegate->ended(), 0u);
    EXPECT_FALSE(dest("a.caf")) << "a cancelled download is not moved into place";
}

TEST_F(DownloadQueueTest, PlainCancelTellsTheDelegateOfACancellation) {
    blobs.blobs["a.caf"] = makeBlob(1000, 12);
    auto r = makeRequest("a.caf", 3);
    queue->addOperation(r);
    // A plain cancel keeps the delegate, so the request reports a failure with the Cancelled code
    // under its tag.
    r->cancel();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(delegate->failed, std::vector<int>{3});
    EXPECT_EQ(delegate->failures, std::vector<NetError::Code>{NetError::Code::Cancelled});
}

TEST_F(DownloadQueueTest, OneFailureCancelsTheOthersOnlyWhenAsked) {
    for (bool cancelAll : {false, true}) {
        SCOPED_TRACE(cancelAll);
        // Each pass gets a new Recorder and queue, so the two passes' callbacks are never mixed.
        delegate = std::make_shared<Recorder>();
        auto q = DownloadQueue::queue();
        q->setShouldCancelAllRequestsOnFailure(cancelAll);
        // With one transfer at a time, the refused request runs first. With cancelAll, the three
        // waiting requests are then each failed as Cancelled in the order they were added; without
        // it they finish as 1, 2, 3.
        q->setMaxConcurrentOperationCount(1); // the failing one runs first, others wait
        auto bad = DownloadRequest::requestWithURL(
            "http://127.0.0.1:" + std::to_string(LoopbackServer::closedPort()) + "/x");
        bad->setDownloadDestinationPath(std::string(kTones) + "bad.caf");
        bad->setTemporaryFileDownloadPath(std::string(kCache) + "bad.caf.temp");
        bad->setTag(0);
        bad->setDelegate(delegate);
        q->addOperation(bad);
        for (int i = 1; i <= 3; ++i) {
            blobs.blobs["c" + std::to_string(i)] = makeBlob(100, i);
            q->addOperation(makeRequest("c" + std::to_string(i), i));
        }
        q->go();
        ASSERT_TRUE(waitEnded(4));
        ASSERT_TRUE(waitIdle());
        if (cancelAll) {
            EXPECT_TRUE(delegate->finished.empty());
            EXPECT_EQ(delegate->failures,
                      (std::vector<NetError::Code>{
                          NetError::Code::ConnectionFailed, NetError::Code::Cancelled,
                          NetError::Code::Cancelled, NetError::Code::Cancelled}));
        } else {
            EXPECT_EQ(delegate->finished, (std::vector<int>{1, 2, 3}));
            EXPECT_EQ(delegate->failed, std::vector<int>{0});
        }
    }
}

TEST_F(DownloadQueueTest, DelegateIsNotKeptAlive) {
    blobs.blobs["a.caf"] = makeBlob(100, 13);
    auto r = makeRequest("a.caf", 1);
    // The request holds its delegate weakly: resetting the test's pointer destroys the Recorder
    // even though the request was given it.
    std::weak_ptr<Recorder> watch = delegate;
    delegate.reset();
    EXPECT_TRUE(watch.expired());
    delegate = std::make_shared<Recorder>(); // for waitEnded's sake; not attached
    queue->addOperation(r);
    ASSERT_TRUE(waitIdle());
    // The download still finishes and moves its file into place with no delegate to call.
    EXPECT_TRUE(r->isFinished());
    EXPECT_EQ(dest("a.caf"), blobs.blobs["a.caf"]);
}

} // namespace
