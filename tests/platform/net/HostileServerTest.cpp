// Servers that misbehave on purpose: bodies far larger than asked for, bodies of the wrong
// kind, replies that stop half-way, compressed replies that inflate without end, JSON that
// nests or runs on. Each must end as a plain failure that keeps nothing and costs no more
// memory than the caller allows.
#include "platform/foundation/RunLoop.h"
#include "platform/net/DownloadQueue.h"
#include "platform/net/DownloadRequest.h"
#include "platform/net/DownloadRequestDelegate.h"
#include "platform/net/JsonRequest.h"
#include "platform/net/SyncFetch.h"
#include "tests/platform/net/LoopbackServer.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Device-side folders: finished tones land in kTones, and partial bodies land in kCache under the
// name plus ".temp". SetUp creates both on the host side of the test device.
constexpr const char* kTones = "/var/mobile/Documents/tones/";
constexpr const char* kCache = "/var/mobile/Library/Caches/tones/";
// Every download is given these as its required leading bytes, and toneOf starts its blobs with
// them, so a body passes only if it starts this way.
const std::string kMagic = "caff";

// Delegate that records each end in the order it arrives. Totals add up over the whole test, so
// each wait compares against the count taken before the new download.
struct Outcome : DownloadRequestDelegate {
    std::vector<int> finished;
    std::vector<std::optional<NetError>> failed;
    void requestFinished(const std::shared_ptr<DownloadRequest>& r) override {
        finished.push_back(r->tag());
    }
    void requestFailed(const std::shared_ptr<DownloadRequest>& r) override {
        failed.push_back(r->error());
    }
    size_t ended() const { return finished.size() + failed.size(); }
    // Reports the code of the most recent failure only. It is nullopt when nothing has failed yet
    // or the last failure carried no error.
    std::optional<NetError::Code> code() const {
        return failed.empty() || !failed.back() ? std::nullopt : std::optional(failed.back()->code);
    }
};

// `size` bytes that begin as a tone file does.
std::string toneOf(size_t size, unsigned seed) {
    // The magic plus a seeded blob, cut to exactly `size`. Sizes under four give only a prefix of
    // the magic; for example, toneOf(3, s) is "caf".
    return (kMagic + makeBlob(size, seed)).substr(0, size);
}

// Stops the server before the test's own objects go: a handler still running for a client
// that gave up may be using them.
struct StopServerFirst {
    // Works through declaration order: locals declared before it are destroyed after it, so each
    // test declares its captured data first and this guard afterwards.
    LoopbackServer& server;
    ~StopServerFirst() { server.stop(); }
};

std::string gzip(const std::string& text) {
    std::string out;
    // Uses httplib's internal gzip compressor. Passing true as the last flag finishes the stream
    // in this one call; each output piece is appended, and returning true keeps it going.
    httplib::detail::gzip_compressor compressor;
    compressor.compress(text.data(), text.size(), true, [&](const char* data, size_t n) {
        out.append(data, n);
        return true;
    });
    return out;
}

class HostileDownloadTest : public testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(device.hostPath(kTones));
        std::filesystem::create_directories(device.hostPath(kCache));
        queue = DownloadQueue::queue();
        // Turned off so a test can queue several downloads and expect each of them to report its
        // own end.
        queue->setShouldCancelAllRequestsOnFailure(false);
        queue->go();
        outcome = std::make_shared<Outcome>();
    }

    // Queues one download with all guards set and returns it, so a test can cancel it. A stall
    // time of zero keeps the request's default timeout. Every request is capped at kLimit, must
    // begin with kMagic, and may resume from its ".temp" file, which the tests inspect.
    std::shared_ptr<DownloadRequest> download(const std::string& path, const std::string& name,
                                              double stallSeconds = 0) {
        auto r = DownloadRequest::requestWithURL(server.url(path));
        if (stallSeconds > 0) {
            r->setTimeOutSeconds(stallSeconds);
        }
        r->setDownloadDestinationPath(std::string(kTones) + name);
        r->setTemporaryFileDownloadPath(std::string(kCache) + name + ".temp");
        r->setAllowResumeForFileDownloads(true);
        r->setMaxFileBytes(kLimit);
        r->setRequiredLeadingBytes(kMagic);
        r->setDelegate(outcome);
        queue->addOperation(r);
        return r;
    }
    bool waitEnded(size_t count = 1) {
        // Spins the main run loop, where delegate calls arrive, until at least `count` ends in
        // total or the limit of 20 passes. A false result means the wait ran out.
        return RunLoop::main().runUntil([&] { return outcome->ended() >= count; }, 20);
    }
    bool exists(const std::string& devicePath) { return device.exists(devicePath); }

    // 1 << 20 = 1048576 bytes. A body of exactly this size is still accepted.
    static constexpr int64_t kLimit = 1 << 20;
    testsupport::TestDevice device;
    LoopbackServer server;
    std::shared_ptr<DownloadQueue> queue;
    std::shared_ptr<Outcome> outcome;
};

TEST_F(HostileDownloadTest, AFileLargerThanTheLimitFailsAndKeepsNothing) {
    // 3 * 1048576 = 3145728 bytes, three times the limit. The exact blob is 1048576 bytes, right
    // at it.
    const std::string huge = toneOf(3 * kLimit, 1);
    const std::string exact = toneOf(kLimit, 2);
    StopServerFirst stopFirst{server};
    server.http().Get("/sized", [&](const httplib::Request&, httplib::Response& res) {
        // set_content announces the full length, so the size is known from the headers before any
        // body byte arrives.
        res.set_content(huge, "audio/x-caf");
    });
    // Without a length up front the limit can only be seen as the bytes come.
    server.http().Get("/chunked", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "audio/x-caf", [&](size_t offset, httplib::DataSink& sink) {
                if (offset >= huge.size()) {
                    sink.done();
                    return true;
                }
                // Sends at most 65536 bytes per call, and offset grows by what was written, so 48
                // calls cover the 3145728 bytes before done().
                sink.write(huge.data() + offset, std::min<size_t>(65536, huge.size() - offset));
                return true;
            });
    });
    server.http().Get("/exact", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(exact, "audio/x-caf");
    });
    ASSERT_TRUE(server.start());
    // An earlier tone at the destination, which the failed download must leave as it was.
    device.writeFile(std::string(kTones) + "sized.caf", "caff the tone already here");

    download("/sized", "sized.caf");
    download("/chunked", "chunked.caf");
    // Both must end. With cancel-on-failure off, the first failure does not stop the second
    // download.
    ASSERT_TRUE(waitEnded(2));
    ASSERT_EQ(outcome->failed.size(), 2u);
    for (const auto& error : outcome->failed) {
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code, NetError::Code::TooLarge) << error->description;
    }
    EXPECT_EQ(device.readFile(std::string(kTones) + "sized.caf"), "caff the tone already here");
    EXPECT_FALSE(exists(std::string(kTones) + "chunked.caf"));
    EXPECT_FALSE(exists(std::string(kCache) + "sized.caf.temp"));
    EXPECT_FALSE(exists(std::string(kCache) + "chunked.caf.temp"));

    download("/exact", "exact.caf"); // at the limit is within it
    ASSERT_TRUE(waitEnded(3));
    EXPECT_EQ(device.readFile(std::string(kTones) + "exact.caf"), exact);
}

TEST_F(HostileDownloadTest, AResumedFileCountsItsKeptBytesAgainstTheLimit) {
    // 1048576 + 1000 bytes, which is over the limit by 1000.
    const std::string file = toneOf(kLimit + 1000, 3);
    StopServerFirst stopFirst{server};
    server.http().Get("/f", [&](const httplib::Request& req, httplib::Response& res) {
        serveBlob(req, res, file, true);
    });
    ASSERT_TRUE(server.start());
    // A kept part of 1048566 bytes. serveBlob answers 206 with the last 1010 bytes, and kept plus
    // incoming is 1049576: past the limit, though neither half is on its own.
    device.writeFile(std::string(kCache) + "f.caf.temp", file.substr(0, kLimit - 10));
    download("/f", "f.caf");
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(outcome->code(), NetError::Code::TooLarge);
    EXPECT_FALSE(exists(std::string(kTones) + "f.caf"));
    EXPECT_FALSE(exists(std::string(kCache) + "f.caf.temp"));

    // A kept file that is already whole is answered 416; it is still too large.
    device.writeFile(std::string(kCache) + "f.caf.temp", file);
    download("/f", "f.caf");
    ASSERT_TRUE(waitEnded(2));
    EXPECT_EQ(outcome->code(), NetError::Code::TooLarge);
    EXPECT_FALSE(exists(std::string(kTones) + "f.caf"));
    EXPECT_FALSE(exists(std::string(kCache) + "f.caf.temp"));
}

TEST_F(HostileDownloadTest, ABodyOfAnotherKindIsNeverMovedIntoPlace) {
    const std::string tail = makeBlob(5000, 4);
    StopServerFirst stopFirst{server};
    server.http().Get("/page", [](const httplib::Request&, httplib::Response& res) {
        // Wrong content type and no magic at all.
        res.set_content("<html><body>Sorry, this tone moved</body></html>", "text/html");
    });
    server.http().Get("/tiny", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("caf", "audio/x-caf"); // shorter than the magic itself
    });
    server.http().Get("/empty", [](const httplib::Request&, httplib::Response& res) {
        // Zero bytes cannot hold the magic either.
        res.set_content("", "audio/x-caf");
    });
    server.http().Get("/resumed", [&](const httplib::Request& req, httplib::Response& res) {
        serveBlob(req, res, "caff" + tail, true);
    });
    ASSERT_TRUE(server.start());
    // A temporary file from an earlier attempt that began wrongly: its continuation is no
    // better, and the whole file is refused once complete.
    device.writeFile(std::string(kCache) + "resumed.caf.temp", "RIFF");
    // One case at a time: code() reads only the latest failure, so each download is awaited and
    // checked before the next one starts.
    for (const char* name : {"page", "tiny", "empty", "resumed"}) {
        SCOPED_TRACE(name);
        const size_t before = outcome->ended();
        download(std::string("/") + name, std::string(name) + ".caf");
        ASSERT_TRUE(waitEnded(before + 1));
        EXPECT_EQ(outcome->code(), NetError::Code::UnexpectedContent);
        EXPECT_FALSE(exists(std::string(kTones) + name + ".caf"));
        EXPECT_FALSE(exists(std::string(kCache) + name + ".caf.temp"));
    }
    // No case may have reached the finished callback.
    EXPECT_TRUE(outcome->finished.empty());
}

TEST_F(HostileDownloadTest, AReplyThatStopsSendingFailsAfterTheStallTime) {
    // 100000 bytes are announced, but only the first 1000 ever arrive.
    const std::string file = toneOf(100000, 5);
    // Headers and a first part, then nothing more.
    StopServerFirst stopFirst{server};
    server.http().Get("/stalls", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content_provider(file.size(), "audio/x-caf",
                                 [&](size_t offset, size_t, httplib::DataSink& sink) {
                                     if (offset == 0) {
                                         sink.write(file.data(), 1000);
                                         return true;
                                     }
                                     // Later calls block the server thread for up to 30 seconds,
                                     // far past the 0.5 s stall time. Returning false then drops
                                     // the connection.
                                     server.holdUntilReleased(30);
                                     return false;
                                 });
    });
    // Not even the headers.
    server.http().Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
        // Holds for up to 30 seconds before any header is written.
        server.holdUntilReleased(30);
        res.set_content(file, "audio/x-caf");
    });
    ASSERT_TRUE(server.start());
    for (const char* path : {"/stalls", "/silent"}) {
        SCOPED_TRACE(path);
        const size_t before = outcome->ended();
        // path + 1 skips the leading slash, so "/stalls" becomes "stalls.caf". 0.5 is the stall
        // time passed to setTimeOutSeconds.
        download(path, std::string(path + 1) + ".caf", 0.5);
        ASSERT_TRUE(waitEnded(before + 1)) << "a stalled download never ended";
        EXPECT_EQ(outcome->code(), NetError::Code::Timeout);
        EXPECT_FALSE(exists(std::string(kTones) + (path + 1) + ".caf"));
    }
    // Lets both held handlers return now instead of at their 30 s limit. stop() would also do
    // this.
    server.release();
}

TEST_F(HostileDownloadTest, AnInterruptedDownloadResumesByteExactOnTheNextStart) {
    const std::string file = toneOf(200000, 6);
    // Counts requests across server threads; the first request sees 1.
    std::atomic<int> asked{0};
    std::mutex mutex;
    std::vector<std::string> ranges;
    StopServerFirst stopFirst{server};
    server.http().Get("/f", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            // Recorded under the mutex because handlers run on server threads. An absent header is
            // recorded as an empty string.
            ranges.push_back(req.get_header_value("Range"));
        }
        // The first reply hangs up a little past the middle.
        serveBlob(req, res, file, true, ++asked == 1 ? 123457 : -1);
    });
    ASSERT_TRUE(server.start());
    download("/f", "f.caf");
    ASSERT_TRUE(waitEnded());
    EXPECT_EQ(outcome->code(), NetError::Code::Truncated);
    // The temp file keeps exactly the 123457 bytes received before the hang-up.
    EXPECT_EQ(device.readFile(std::string(kCache) + "f.caf.temp"), file.substr(0, 123457));
    download("/f", "f.caf");
    ASSERT_TRUE(waitEnded(2));
    EXPECT_EQ(device.readFile(std::string(kTones) + "f.caf"), file);
    std::lock_guard lock(mutex);
    // The first start sends no Range. The second resumes at the kept length and receives the
    // remaining 200000 - 123457 = 76543 bytes.
    EXPECT_EQ(ranges, (std::vector<std::string>{"", "bytes=123457-"}));
}

TEST_F(HostileDownloadTest, FilesAreAskedForUncompressedAndACompressedOneIsRefused) {
    const std::string file = toneOf(50000, 7);
    std::mutex mutex;
    std::vector<std::string> encodings;
    StopServerFirst stopFirst{server};
    server.http().Get("/f", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard lock(mutex);
            encodings.push_back(req.get_header_value("Accept-Encoding"));
        }
        res.set_header("Content-Encoding", "gzip"); // sent although nobody asked
        res.set_content(gzip(file), "audio/x-caf");
    });
    ASSERT_TRUE(server.start());
    download("/f", "f.caf");
    ASSERT_TRUE(waitEnded());
    // Ranges count stored bytes; a decoded body would not continue the file it resumes.
    EXPECT_EQ(outcome->code(), NetError::Code::UnexpectedContent);
    EXPECT_FALSE(exists(std::string(kTones) + "f.caf"));
    std::lock_guard lock(mutex);
    // The client sent no Accept-Encoding header at all, which is recorded as empty.
    EXPECT_EQ(encodings, std::vector<std::string>{""});
}

TEST_F(HostileDownloadTest, ACancelWhileTheStaleRangeRestartIsOnItsWayStartsNothingMore) {
    const std::string file = toneOf(300000, 8);
    std::atomic<int> asked{0};
    StopServerFirst stopFirst{server};
    server.http().Get("/f", [&](const httplib::Request&, httplib::Response& res) {
        // Counted before answering, so the test thread can see that the one request arrived.
        ++asked;
        // The kept part cannot be continued: the file changed length on the server.
        res.status = 416;
        // Announces a total of 300000 bytes, while the kept temp file holds 300001.
        res.set_header("Content-Range", "bytes */" + std::to_string(file.size()));
    });
    ASSERT_TRUE(server.start());
    // The file plus one byte: longer than the server's copy, so no range can continue it.
    device.writeFile(std::string(kCache) + "f.caf.temp", file + "x");
    auto r = download("/f", "f.caf");
    // The 416 is answered. Whether its transfer is still ending or the restart is already
    // queued, the main thread (busy here) decides: the cancel comes first.
    while (asked == 0) {
        // Busy-waits outside the run loop, so nothing queued for the main thread runs before the
        // cancel.
        std::this_thread::yield();
    }
    // Clears the delegates as well, so neither callback may fire.
    r->clearDelegatesAndCancel();
    // Drains everything already queued for the main thread. A restart started from that queue
    // would raise asked to 2.
    ASSERT_TRUE(RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 20));
    EXPECT_EQ(asked, 1) << "a transfer was started after the cancel";
    EXPECT_TRUE(outcome->failed.empty());
    EXPECT_TRUE(outcome->finished.empty());
    EXPECT_FALSE(exists(std::string(kTones) + "f.caf"));
}

TEST_F(HostileDownloadTest, AFullDiskFailsTheDownloadAndKeepsTheToneAlreadyThere) {
    const std::string file = toneOf(64000, 9);
    StopServerFirst stopFirst{server};
    server.http().Get("/f", [&](const httplib::Request& req, httplib::Response& res) {
        serveBlob(req, res, file, true);
    });
    ASSERT_TRUE(server.start());
    device.writeFile(std::string(kTones) + "f.caf", "caff the earlier download");
    // A 10000-byte cap on free space, below the 64000-byte tone.
    device.device().setFreeBytes(10000);
    download("/f", "f.caf");
    ASSERT_TRUE(waitEnded());
    // A write failure surfaces as File, not as a network error.
    EXPECT_EQ(outcome->code(), NetError::Code::File);
    EXPECT_EQ(device.readFile(std::string(kTones) + "f.caf"), "caff the earlier download");

    // With room again, the next start continues from what was written.
    device.device().setFreeBytes(std::nullopt);
    // The temp file from the first attempt is kept and continued.
    download("/f", "f.caf");
    ASSERT_TRUE(waitEnded(2));
    ASSERT_EQ(outcome->finished.size(), 1u);
    EXPECT_EQ(device.readFile(std::string(kTones) + "f.caf"), file);
}

// ---- replies read into memory ---------------------------------------------------------------

class HostileReplyTest : public testing::Test {
protected:
    // Starts a JSON request and runs the main loop until one callback fires. It returns the error
    // on failure and nullopt on success. It also returns nullopt if the wait ran out, which the
    // EXPECT reports together with the path.
    std::optional<NetError> fetchJson(const std::string& path) {
        std::optional<NetError> failure;
        bool done = false;
        auto request = JsonRequest::requestWithURL(server.url(path), 10);
        request->start([&](const Json&) { done = true; },
                       [&](const NetError& e) {
                           failure = e;
                           done = true;
                       });
        EXPECT_TRUE(RunLoop::main().runUntil([&] { return done; }, 20)) << path;
        return failure;
    }

    testsupport::TestDevice device;
    LoopbackServer server;
};

TEST_F(HostileReplyTest, ACompressedReplyThatInflatesPastTheLimitFails) {
    // A few kilobytes on the wire, tens of megabytes once inflated.
    const std::string bomb = gzip("{\"items\":[\"" + std::string(40u << 20, ' ') + "\"]}");
    // 40u << 20 = 41943040 spaces compress to under 100000 bytes, so only the inflated size can
    // trip the limit.
    ASSERT_LT(bomb.size(), 100000u);
    StopServerFirst stopFirst{server};
    server.http().Get("/page", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bomb, "application/json");
    });
    server.http().Get("/tone", [&](const httplib::Request&, httplib::Response& res) {
        res.set_header("Content-Encoding", "gzip");
        res.set_content(bomb, "audio/x-caf");
    });
    ASSERT_TRUE(server.start());
    auto failure = fetchJson("/page");
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, NetError::Code::TooLarge);

    // fetchDataSync blocks, so it runs on another thread. 1u << 20 = 1048576 is its byte limit,
    // and a falsy result means the fetch failed.
    auto fetched = std::async(std::launch::async,
                              [&] { return fetchDataSync(server.url("/tone"), 20, 1u << 20); });
    EXPECT_FALSE(fetched.get());
}

TEST_F(HostileReplyTest, JsonThatNestsRunsOnOrOverflowsIsAFailedReply) {
    // 100000 levels of nesting. 64 levels parse and 65 do not, which places the depth limit at 64.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string nested65 = std::string(65, '[') + std::string(65, ']');
    const std::string nested64 = std::string(64, '[') + std::string(64, ']');
    // 2u << 20 = 2097152 characters in one string: too large, not malformed.
    const std::string giant = "{\"items\":[{\"name\":\"" + std::string(2u << 20, 'a') + "\"}]}";
    struct Case {
        const char* path;
        std::string body;
        std::optional<NetError::Code> code; // absent: read as JSON
    };
    // 1e400 is beyond the range of a double, and 5000 nines are beyond any integer type, so both
    // count as NotJson.
    const Case cases[] = {
        {"/deep", deep, NetError::Code::NotJson},
        {"/nested65", nested65, NetError::Code::NotJson},
        {"/nested64", nested64, std::nullopt},
        {"/truncated", "{\"hasMore\":true,\"items\":[{\"id\":1,\"name\":\"a.c",
         NetError::Code::NotJson},
        {"/giant", giant, NetError::Code::TooLarge},
        {"/huge-number", "{\"updateTime\":1e400}", NetError::Code::NotJson},
        {"/long-number", "{\"id\":" + std::string(5000, '9') + "}", NetError::Code::NotJson},
    };
    StopServerFirst stopFirst{server};
    for (const auto& c : cases) {
        // Captures each case by reference. The array is declared before stopFirst, so it outlives
        // the running server.
        server.http().Get(c.path, [&c](const httplib::Request&, httplib::Response& res) {
            res.set_content(c.body, "application/json");
        });
    }
    ASSERT_TRUE(server.start());
    for (const auto& c : cases) {
        auto failure = fetchJson(c.path);
        // Maps a failure to its code, so a success compares equal to an absent expectation.
        EXPECT_EQ(failure ? std::optional(failure->code) : std::nullopt, c.code) << c.path;
    }
}

TEST_F(HostileReplyTest, APretoneFetchStopsAtItsLimit) {
    // 3u << 20 = 3145728 bytes. The fetch is refused under a 1048576-byte limit and returned whole
    // under 4u << 20 = 4194304.
    const std::string big = toneOf(3u << 20, 10);
    StopServerFirst stopFirst{server};
    server.http().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "audio/x-caf");
    });
    ASSERT_TRUE(server.start());
    auto limited = std::async(std::launch::async,
                              [&] { return fetchDataSync(server.url("/big"), 20, 1u << 20); });
    EXPECT_FALSE(limited.get());
    auto whole = std::async(std::launch::async,
                            [&] { return fetchDataSync(server.url("/big"), 20, 4u << 20); });
    EXPECT_EQ(whole.get(), big);
}

} // namespace
