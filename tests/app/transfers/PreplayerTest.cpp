/*
 * Exercises Preplayer, which plays local tone files directly and plays online previews through
 * RemotePlayOpertion operations on its own queue. An online preview fetches the URL and stores a
 * body that looks like a tone file under pretones. Its file name is the text after the URL's last
 * slash, and it makes a player only when asked to play. Starting another preview cancels the
 * current operation. The tests check the device's recorded sounds and log lines, the stub server's
 * request counts and the files in pretones, using Blocker to hold the queue's worker.
 */
#include "app/transfers/Preplayer.h"

#include "app/storage/StoreManager.h"
#include "platform/foundation/NSOperation.h"
#include "platform/foundation/RunLoop.h"
#include "service/ToneFile.h"
#include "tests/app/support/StubServer.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace {

using testsupport::TestDevice;
namespace fs = std::filesystem;

// Previews are stored under pretones, while local plays read files placed under tones.
constexpr const char* kPretones = "/var/mobile/Documents/pretones/";
constexpr const char* kTones = "/var/mobile/Documents/tones/";

// A short real tone, so that a player can be made of it and finishes quickly.
std::string toneBytes(const fs::path& dir) {
    // The melody is written beside the device root, not inside it, so the source file never
    // appears in the device directories the tests list. A failed write returns an empty string,
    // which makes SetUp fail.
    const fs::path file = dir / "preview-source.caf";
    if (!chimora::service::ToneFile::writeMelody(file, {{880, 0.05}, {660, 0.05}},
                                                 chimora::service::ToneFile::Wave::Sine)) {
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the main loop until idle or until the limit of 20. A false result means it timed out.
bool runUntilIdle() {
    return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 20);
}

// Holds a queue's only worker until released, so that what is queued behind it waits.
class Blocker : public NSOperation {
public:
    // Polls every 2 ms. released is atomic because the test thread sets it while this runs on a
    // queue worker.
    void main() override {
        while (!released) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    std::atomic<bool> released{false};
};

class Preview : public testing::Test {
protected:
    void SetUp() override {
        StoreManager::load();
        // Every test needs these bytes, so a failed write stops the test here in SetUp.
        tone = toneBytes(dev.root().parent_path());
        ASSERT_FALSE(tone.empty());
    }

    // Serves the tone at each path (decoded, as the server sees it).
    void serveTone(std::initializer_list<std::string> paths, long holdAfter = -1) {
        for (const auto& path : paths) {
            server.on(path, [this, holdAfter](const StubRequest&) {
                return StubReply{200, "audio/x-caf", tone, holdAfter};
            });
        }
    }

    // The sounds the device played from a player, by source.
    size_t playerSoundsOf(const std::string& source) {
        const auto sounds = dev.device().sounds();
        return std::count_if(sounds.begin(), sounds.end(), [&](const host::SoundRecord& s) {
            return s.kind == platform::SoundKind::Player && s.source == source;
        });
    }

    // A missing pretones directory gives an error code and an empty list instead of an exception.
    // Names are sorted so tests can compare whole vectors.
    std::vector<std::string> pretones() {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(dev.hostPath(kPretones), ec)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TestDevice dev;
    StubServer server;
    std::string tone;
};

// The directory path kTones itself is refused as well. clearRecords before each case keeps a case
// from seeing an earlier case's sound.
TEST_F(Preview, LocalPlayPlaysOnlyARealSoundFile) {
    const std::string good = std::string(kTones) + "ding.caf";
    dev.writeFile(good, tone);
    dev.writeFile(std::string(kTones) + "text.caf", "no sound in here");
    const struct {
        std::string path;
        bool plays;
    } cases[] = {
        {good, true},
        {std::string(kTones) + "missing.caf", false},
        {std::string(kTones) + "text.caf", false},
        {kTones, false},
    };
    for (const auto& c : cases) {
        dev.device().clearRecords();
        Preplayer::playLocalFile(c.path);
        const auto sounds = dev.device().sounds();
        if (c.plays) {
            ASSERT_EQ(sounds.size(), 1u) << c.path;
            EXPECT_EQ(sounds[0].kind, platform::SoundKind::System);
            EXPECT_EQ(sounds[0].source, c.path);
        } else {
            EXPECT_TRUE(sounds.empty()) << c.path;
        }
    }
}

// Two plays of one file record two sounds, so the second neither replaces nor stops the first.
TEST_F(Preview, LocalPlaysOfOneFileOverlap) {
    const std::string path = std::string(kTones) + "ding.caf";
    dev.writeFile(path, tone);
    Preplayer::playLocalFile(path);
    Preplayer::playLocalFile(path);
    EXPECT_EQ(dev.device().sounds().size(), 2u);
}

// playOnline sets the current operation at once, before it runs, which is why its URL can be
// checked before the run loop turns. Either way the pretone holds the served bytes, and only
// needPlay decides whether a player is made and heard.
TEST_F(Preview, RemotePreviewStoresThePretoneAndPlaysOnlyWhenAsked) {
    serveTone({"/tones/played.caf", "/tones/stored.caf"});
    ASSERT_TRUE(server.start());
    const struct {
        const char* name;
        bool needPlay;
    } cases[] = {{"played.caf", true}, {"stored.caf", false}};
    Preplayer player;
    for (const auto& c : cases) {
        const std::string url = server.baseURL() + "tones/" + c.name;
        player.playOnline(url, c.needPlay);
        auto operation = player.mCurrentOperation();
        ASSERT_TRUE(operation);
        EXPECT_EQ(operation->mCafURLStr(), url);
        ASSERT_TRUE(runUntilIdle());

        EXPECT_EQ(dev.readFile(std::string(kPretones) + c.name), tone) << c.name;
        EXPECT_EQ(playerSoundsOf(url), c.needPlay ? 1u : 0u) << c.name;
        EXPECT_EQ(operation->mPlayer() != nullptr, c.needPlay) << c.name;
        EXPECT_EQ(server.countFor(std::string("/tones/") + c.name), 1u);
    }
}

TEST_F(Preview, PlayedPreviewTellsItsEndToTheLog) {
    serveTone({"/tones/short.caf"});
    ASSERT_TRUE(server.start());
    Preplayer player;
    player.playOnline(server.baseURL() + "tones/short.caf", true);
    // The operation is held as the current one, so its player plays to the end.
    const auto heard = [&] {
        const auto log = dev.device().logLines();
        return std::find(log.begin(), log.end(), "yes") != log.end();
    };
    // The line "yes" in the device log marks the preview's end here. The wait fails if it has not
    // appeared by the limit of 20.
    EXPECT_TRUE(RunLoop::main().runUntil(heard, 20));
}

// The route is registered under the decoded path, while the pretone is named with the text exactly
// as written in the URL.
TEST_F(Preview, UrlTextIsEscapedForTheFetchAndNamesThePretoneUnescaped) {
    serveTone({"/tones/我的 铃声.caf"});
    ASSERT_TRUE(server.start());
    Preplayer player;
    player.playOnline(server.baseURL() + "tones/我的 铃声.caf", false);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(server.countFor("/tones/我的 铃声.caf"), 1u);
    EXPECT_EQ(dev.readFile(std::string(kPretones) + "我的 铃声.caf"), tone);
}

// Routes are added after start, and each check reads the operation that the latest playOnline made
// current on the same Preplayer.
TEST_F(Preview, FailedFetchGivesNoSoundAndNoPretone) {
    ASSERT_TRUE(server.start());
    server.on("/tones/gone.caf", [](const StubRequest&) {
        return StubReply{404, "text/plain", "", -1};
    });
    server.on("/tones/noise.caf", [](const StubRequest&) {
        return StubReply{200, "audio/x-caf", "not a sound", -1};
    });
    server.on("/tones/huge.caf", [](const StubRequest&) {
        // 21u << 20 is 22,020,096 zero bytes after the "caff" prefix.
        return StubReply{200, "audio/x-caf", "caff" + std::string(21u << 20, '\0'), -1};
    });
    server.on("/tones/garbled.caf", [](const StubRequest&) {
        return StubReply{200, "audio/x-caf", "caff, then no sound", -1};
    });
    Preplayer player;
    const std::string gone = server.baseURL() + "tones/gone.caf";
    player.playOnline(gone, true);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(pretones().empty());
    EXPECT_EQ(playerSoundsOf(gone), 0u);
    EXPECT_FALSE(player.mCurrentOperation()->mPlayer());

    // Bytes that are no tone file are a failed fetch: no player, and no pretone that a
    // later download would take for the tone.
    const std::string noise = server.baseURL() + "tones/noise.caf";
    player.playOnline(noise, true);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(playerSoundsOf(noise), 0u);
    EXPECT_FALSE(player.mCurrentOperation()->mPlayer());
    EXPECT_TRUE(pretones().empty());

    // Nor is a body past the size of any tone, which the fetch stops reading.
    const std::string huge = server.baseURL() + "tones/huge.caf";
    player.playOnline(huge, true);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(playerSoundsOf(huge), 0u);
    EXPECT_TRUE(pretones().empty());

    // A tone file the player cannot decode makes no player; it is still what the server sent.
    const std::string garbled = server.baseURL() + "tones/garbled.caf";
    player.playOnline(garbled, true);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(playerSoundsOf(garbled), 0u);
    EXPECT_FALSE(player.mCurrentOperation()->mPlayer());
    EXPECT_EQ(dev.readFile(std::string(kPretones) + "garbled.caf"), "caff, then no sound");
}

// The pretone that exists before the first round is never overwritten, yet each round plays again,
// so the sound count equals the round number.
TEST_F(Preview, ExistingPretoneIsKeptWhileThePreviewPlaysAgain) {
    serveTone({"/tones/abc.caf"});
    ASSERT_TRUE(server.start());
    const std::string url = server.baseURL() + "tones/abc.caf";
    dev.writeFile(std::string(kPretones) + "abc.caf", "kept from before");
    Preplayer player;
    for (int round = 1; round <= 2; ++round) {
        player.playOnline(url, true);
        ASSERT_TRUE(runUntilIdle());
        EXPECT_EQ(playerSoundsOf(url), static_cast<size_t>(round));
        EXPECT_EQ(dev.readFile(std::string(kPretones) + "abc.caf"), "kept from before");
    }
}

TEST_F(Preview, UrlWithoutAPlainLastComponentStoresNothing) {
    serveTone({"/", "/tones/", "/tones/.", "/tones/.."});
    ASSERT_TRUE(server.start());
    const struct {
        const char* tail;
        const char* name;
    } cases[] = {{"tones/", ""}, {"tones/.", "."}, {"tones/..", ".."}};
    Preplayer player;
    for (const auto& c : cases) {
        const std::string url = server.baseURL() + c.tail;
        // pretoneFileName yields "", "." or ".." for these URLs, and none of them is used as a
        // file name.
        EXPECT_EQ(RemotePlayOpertion::pretoneFileName(url), c.name);
        player.playOnline(url, true);
        ASSERT_TRUE(runUntilIdle());
        // Fetched and played: only the name is refused.
        EXPECT_EQ(playerSoundsOf(url), 1u) << url;
        EXPECT_TRUE(pretones().empty()) << url;
        // The pretones directory itself still exists after each case.
        EXPECT_TRUE(fs::is_directory(dev.hostPath(kPretones)));
    }
    // Documents must hold only directories afterwards, which shows no body was written beside
    // pretones under a name such as "..".
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dev.hostPath("/var/mobile/Documents"), ec)) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
}

// The name is taken verbatim: percent escapes and the query stay, a URL with no slash is its own
// name, and a trailing slash gives "".
TEST_F(Preview, PretoneNameIsTheTextAfterTheLastSlash) {
    const struct {
        const char* url;
        const char* name;
    } cases[] = {
        {"http://host/files/abc.caf", "abc.caf"},
        {"http://host/files/a%20b.caf", "a%20b.caf"},
        {"http://host/files/abc.caf?v=2", "abc.caf?v=2"},
        {"abc.caf", "abc.caf"},
        {"http://host/files/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RemotePlayOpertion::pretoneFileName(c.url), c.name) << c.url;
    }
}

// Calling main directly on a cancelled operation must return without a request, a pretone or a
// player.
TEST_F(Preview, OperationCancelledBeforeItRunsFetchesNothing) {
    serveTone({"/tones/early.caf"});
    ASSERT_TRUE(server.start());
    auto operation = RemotePlayOpertion::initWithURLStr(server.baseURL() + "tones/early.caf", true);
    operation->cancel();
    operation->main();
    EXPECT_EQ(server.countFor("/tones/early.caf"), 0u);
    EXPECT_TRUE(pretones().empty());
    EXPECT_FALSE(operation->mPlayer());
}

TEST_F(Preview, NextPreviewCancelsAWaitingOneBeforeItsFetch) {
    serveTone({"/tones/first.caf", "/tones/second.caf"});
    ASSERT_TRUE(server.start());
    Preplayer player;
    player.mOperationQueue()->setMaxConcurrentOperationCount(1);
    auto blocker = std::make_shared<Blocker>();
    player.mOperationQueue()->addOperation(blocker);

    const std::string first = server.baseURL() + "tones/first.caf";
    const std::string second = server.baseURL() + "tones/second.caf";
    player.playOnline(first, true);
    auto firstOperation = player.mCurrentOperation();
    player.playOnline(second, true);
    EXPECT_TRUE(firstOperation->isCancelled());
    EXPECT_NE(player.mCurrentOperation(), firstOperation);
    blocker->released = true;
    ASSERT_TRUE(runUntilIdle());

    EXPECT_EQ(server.countFor("/tones/first.caf"), 0u);
    EXPECT_EQ(playerSoundsOf(first), 0u);
    EXPECT_EQ(pretones(), std::vector<std::string>{"second.caf"});
    EXPECT_EQ(playerSoundsOf(second), 1u);
}

// holdAfter 0 holds slow.caf before any body byte, and the wait on countFor proves its fetch has
// begun before next cancels it. Once released, the cancelled operation still finishes and stores
// the whole tone, but it makes no player and plays nothing.
TEST_F(Preview, CancelDuringTheFetchStopsThePlayButNotThePretone) {
    serveTone({"/tones/slow.caf"}, 0);
    serveTone({"/tones/next.caf"});
    ASSERT_TRUE(server.start());
    Preplayer player;
    const std::string slow = server.baseURL() + "tones/slow.caf";
    const std::string next = server.baseURL() + "tones/next.caf";
    player.playOnline(slow, true);
    auto slowOperation = player.mCurrentOperation();
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return server.countFor("/tones/slow.caf") == 1; }, 20));

    player.playOnline(next, true);
    EXPECT_TRUE(slowOperation->isCancelled());
    server.release();
    ASSERT_TRUE(runUntilIdle());

    EXPECT_TRUE(slowOperation->isFinished());
    EXPECT_FALSE(slowOperation->mPlayer());
    EXPECT_EQ(playerSoundsOf(slow), 0u);
    EXPECT_EQ(playerSoundsOf(next), 1u);
    EXPECT_EQ(pretones(), (std::vector<std::string>{"next.caf", "slow.caf"}));
    EXPECT_EQ(dev.readFile(std::string(kPretones) + "slow.caf"), tone);
}

TEST_F(Preview, EveryPropertyHasItsSetter) {
    serveTone({"/tones/chosen.caf", "/tones/first.caf"});
    ASSERT_TRUE(server.start());
    // An operation plays what it was set to before it runs.
    auto operation =
        RemotePlayOpertion::initWithURLStr(server.baseURL() + "tones/first.caf", false);
    const std::string chosen = server.baseURL() + "tones/chosen.caf";
    operation->setMCafURLStr(chosen);
    operation->setMNeedPlay(true);
    EXPECT_EQ(operation->mCafURLStr(), chosen);
    EXPECT_TRUE(operation->mNeedPlay());
    auto worker = std::make_shared<NSOperationQueue>();
    worker->addOperation(operation);
    ASSERT_TRUE(runUntilIdle());
    EXPECT_TRUE(operation->isFinished());
    EXPECT_EQ(server.countFor("/tones/first.caf"), 0u);
    EXPECT_EQ(pretones(), std::vector<std::string>{"chosen.caf"});
    EXPECT_EQ(playerSoundsOf(chosen), 1u);

    Preplayer player;
    auto earlier = RemotePlayOpertion::initWithURLStr(chosen, false);
    player.setMCurrentOperation(earlier);
    EXPECT_EQ(player.mCurrentOperation(), earlier);
    // Without a queue nothing starts and nothing is cancelled.
    auto queue = player.mOperationQueue();
    player.setMOperationQueue(nullptr);
    player.playOnline(server.baseURL() + "tones/first.caf", false);
    EXPECT_EQ(player.mCurrentOperation(), earlier);
    EXPECT_FALSE(earlier->isCancelled());
    // With a queue again, playOnline cancels the operation given to setMCurrentOperation, even
    // though that operation was never queued, and fetches first.caf once.
    auto own = std::make_shared<NSOperationQueue>();
    player.setMOperationQueue(own);
    EXPECT_EQ(player.mOperationQueue(), own);
    player.playOnline(server.baseURL() + "tones/first.caf", false);
    EXPECT_TRUE(earlier->isCancelled());
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(server.countFor("/tones/first.caf"), 1u);
}

// shared returns the same instance on each call, and that instance already has an operation queue.
TEST(PreplayerShared, IsOneInstanceWithItsQueue) {
    auto player = Preplayer::shared();
    ASSERT_TRUE(player);
    EXPECT_EQ(player, Preplayer::shared());
    EXPECT_TRUE(player->mOperationQueue());
}

} // namespace
