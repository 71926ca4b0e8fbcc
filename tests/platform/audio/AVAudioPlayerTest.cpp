/*
 * Tests AVAudioPlayer against generated tone bytes and the main RunLoop. A RecordingDelegate logs
 * each finish, noting whether it came on the main thread. Tests pump the loop until a condition
 * holds or 30 seconds pass. runPastTheEnd plays a slightly longer witness tone and waits for its
 * finish, which bounds the time by which any earlier finish would have arrived; after it, a test
 * can assert that nothing was told. The tests cover play, stop, release, weak delegates, the
 * device's log of plays, decoding CAF, WAV and AIFF, and refusing bytes that are not a sound.
 */
#include "platform/audio/AVAudioPlayer.h"

#include "platform/foundation/RunLoop.h"
#include "tests/platform/audio/ToneFile.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using testsupport::TestDevice;

// Held weakly, so a recorded event does not keep a released player alive.
struct Event {
    std::weak_ptr<AVAudioPlayer> player;
    bool successfully;
    bool onMainThread;
};

class RecordingDelegate : public AVAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(const std::shared_ptr<AVAudioPlayer>& player,
                                     bool successfully) override {
        // Whether this is the main thread is captured when the delegate is called.
        finished.push_back({player, successfully, RunLoop::main().isMainThread()});
    }
    std::vector<Event> finished;
};

// Length of each test tone; the witness tone is 0.1 seconds longer.
constexpr double kSeconds = 0.3;

class Player : public testing::Test {
protected:
    void SetUp() override {
        bytes = audiotest::toneBytes(kSeconds);
        ASSERT_FALSE(bytes.empty());
        delegate = std::make_shared<RecordingDelegate>();
    }

    // Runs the loop until a longer sound started now has played to its end: by then the end
    // of any sound started before has come and gone, and been told to whoever was told.
    void runPastTheEnd() {
        // The witness is started after any tone under test, and it is longer, so its finish comes
        // after theirs would have.
        auto witness = AVAudioPlayer::initWithData(audiotest::toneBytes(kSeconds + 0.1), nullptr);
        ASSERT_TRUE(witness);
        auto heard = std::make_shared<RecordingDelegate>();
        witness->setDelegate(heard);
        ASSERT_TRUE(witness->play());
        // Fails the test if the witness has not finished within 30 seconds.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return !heard->finished.empty(); }, 30));
    }

    TestDevice dev;
    std::string bytes;
    std::shared_ptr<RecordingDelegate> delegate;
};

TEST_F(Player, FinishReachesTheDelegateOnTheMainThreadAfterTheSound) {
    // Starting from a non-empty value shows that a successful init clears the error string.
    std::string error = "stale";
    auto player = AVAudioPlayer::initWithData(bytes, &error);
    ASSERT_TRUE(player);
    EXPECT_EQ(error, "");
    EXPECT_NEAR(player->duration(), kSeconds, 1e-3);
    player->setDelegate(delegate);
    EXPECT_TRUE(player->prepareToPlay());
    const double start = RunLoop::now();
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    // Pumping the main loop is what delivers the finish to the delegate.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate->finished.empty(); }, 30));
    // Not before the sound could have played (no upper bound: the machine may be slow).
    EXPECT_GE(RunLoop::now() - start, kSeconds * 0.5);
    ASSERT_EQ(delegate->finished.size(), 1u);
    EXPECT_TRUE(delegate->finished[0].successfully);
    EXPECT_TRUE(delegate->finished[0].onMainThread);
    // The locked pointer is the same player, because the test still holds it.
    EXPECT_EQ(delegate->finished[0].player.lock(), player);
    EXPECT_FALSE(player->isPlaying());
    runPastTheEnd();
    EXPECT_EQ(delegate->finished.size(), 1u) << "told once";
}

TEST_F(Player, StartedOnAWorkerTheDelegateStillHearsOnTheMainThread) {
    std::shared_ptr<AVAudioPlayer> player;
    std::thread worker([&] {
        // The player is made and started on a worker, and the worker is joined before the main
        // loop runs. The finish must still arrive through the main loop.
        player = AVAudioPlayer::initWithData(bytes, nullptr);
        if (player) {
            player->setDelegate(delegate);
            player->prepareToPlay();
            player->play();
        }
    });
    worker.join();
    ASSERT_TRUE(player);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate->finished.empty(); }, 30));
    EXPECT_TRUE(delegate->finished[0].onMainThread);
}

TEST_F(Player, RecordsEachPlayWithItsSource) {
    auto fromMemory = AVAudioPlayer::initWithData(bytes, nullptr);
    auto named = AVAudioPlayer::initWithData(bytes, nullptr, "http://127.0.0.1/a.caf");
    ASSERT_TRUE(fromMemory && named);
    fromMemory->play();
    named->play();
    named->play(); // already playing: not a new play
    // The play from memory is logged with source "memory", and the named one with its URL.
    const auto sounds = dev.device().sounds();
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].kind, platform::SoundKind::Player);
    EXPECT_EQ(sounds[0].source, "memory");
    EXPECT_EQ(sounds[1].source, "http://127.0.0.1/a.caf");
}

TEST_F(Player, StopEndsTheSoundWithoutTellingTheDelegate) {
    auto player = AVAudioPlayer::initWithData(bytes, nullptr);
    ASSERT_TRUE(player);
    player->setDelegate(delegate);
    player->play();
    // Stopping gives no finish call. The delegate stays empty even after runPastTheEnd.
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    runPastTheEnd();
    EXPECT_TRUE(delegate->finished.empty());
    // It can play again, and then finishes as usual.
    EXPECT_TRUE(player->play());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !delegate->finished.empty(); }, 30));
    EXPECT_EQ(delegate->finished.size(), 1u);
}

TEST_F(Player, ReleasedPlayerFallsSilentAndTellsNoOne) {
    auto player = AVAudioPlayer::initWithData(bytes, nullptr);
    ASSERT_TRUE(player);
    player->setDelegate(delegate);
    player->play();
    // Drops the only reference while the sound plays, so the player is destroyed mid-sound.
    player.reset();
    runPastTheEnd();
    EXPECT_TRUE(delegate->finished.empty());
}

TEST_F(Player, GoneDelegateIsNotCalled) {
    auto player = AVAudioPlayer::initWithData(bytes, nullptr);
    ASSERT_TRUE(player);
    std::weak_ptr<RecordingDelegate> watch = delegate;
    player->setDelegate(delegate);
    delegate.reset();
    // The player keeps only a weak reference, so resetting the last strong one destroys the
    // delegate. The player must still play through to its end without calling it.
    EXPECT_TRUE(watch.expired()) << "the player holds its delegate weakly";
    player->play();
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !player->isPlaying(); }, 30));
}

TEST_F(Player, ReadsTheFormatsTheDeviceDecodes) {
    struct Case {
        audiotest::ToneFormat format;
        int rate, channels;
    };
    const Case cases[] = {{audiotest::ToneFormat::Caf, 44100, 2},
                          {audiotest::ToneFormat::Wav, 22050, 1},
                          {audiotest::ToneFormat::Aiff, 8000, 2}};
    for (const Case& c : cases) {
        // Each rate and channel count must decode to a duration of 0.5 seconds, within 1
        // millisecond.
        const std::string data = audiotest::toneBytes(0.5, c.rate, c.channels, c.format);
        std::string error;
        auto player = AVAudioPlayer::initWithData(data, &error);
        ASSERT_TRUE(player) << error;
        EXPECT_NEAR(player->duration(), 0.5, 1e-3);
    }
}

TEST_F(Player, BytesThatAreNoSoundGiveNoPlayerAndAReason) {
    // A valid tone cut in half joins the empty, text and all-zero inputs.
    const std::string cut = bytes.substr(0, bytes.size() / 2);
    const std::string cases[] = {"", "garbage bytes, not a sound", std::string(4096, '\0'), cut};
    for (const std::string& data : cases) {
        std::string error;
        EXPECT_FALSE(AVAudioPlayer::initWithData(data, &error)) << data.size() << " bytes";
        EXPECT_FALSE(error.empty());
    }
    EXPECT_FALSE(AVAudioPlayer::initWithData("garbage", nullptr));
    // Failed inits add nothing to the device's log of plays.
    EXPECT_TRUE(dev.device().sounds().empty());
}

} // namespace
