#include "platform/audio/AudioServices.h"

#include "platform/audio/AudioServices+Testing.h"
#include "platform/foundation/RunLoop.h"
#include "tests/platform/audio/ToneFile.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testsupport::TestDevice;

constexpr const char* kTones = "/var/mobile/Documents/tones/";

// Keeps the worker from starting decodes while in scope, so that a test can act between a
// creation and the end of its decode.
class HeldDecodes {
public:
    HeldDecodes() { platform::holdSystemSoundDecodesForTesting(true); }
    ~HeldDecodes() { release(); }
    HeldDecodes(const HeldDecodes&) = delete;
    HeldDecodes& operator=(const HeldDecodes&) = delete;
    void release() { platform::holdSystemSoundDecodesForTesting(false); }
};

bool waitUntilIdle() {
    return RunLoop::main().runUntil([] { return RunLoop::main().isIdle(); }, 30);
}

class SystemSound : public testing::Test {
protected:
    // Decodes left running by an earlier test would move the counters this one reads.
    void SetUp() override { ASSERT_TRUE(waitUntilIdle()); }

    // Writes a tone at a device path and answers that path.
    std::string tone(const std::string& name,
                     audiotest::ToneFormat format = audiotest::ToneFormat::Caf) {
        const std::string path = kTones + name;
        EXPECT_TRUE(audiotest::writeTone(dev.hostPath(path), 0.2, 8000, 1, format));
        return path;
    }

    TestDevice dev;
};

TEST_F(SystemSound, PlaysAFileAndRecordsItsDevicePath) {
    struct Case {
        const char* name;
        audiotest::ToneFormat format;
    };
    const Case cases[] = {
        {"ding.caf", audiotest::ToneFormat::Caf},
        // The URL escapes these; the record shows the path as the app wrote it.
        {"默认 tone.caf", audiotest::ToneFormat::Caf},
        {"old.wav", audiotest::ToneFormat::Wav},
        {"old.aiff", audiotest::ToneFormat::Aiff},
    };
    size_t played = 0;
    for (const Case& c : cases) {
        const std::string path = tone(c.name, c.format);
        SystemSoundID id = 0;
        ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &id),
                  kAudioServicesNoError)
            << c.name;
        EXPECT_NE(id, 0u);
        AudioServicesPlaySystemSound(id);
        ++played;
        const auto sounds = dev.device().sounds();
        ASSERT_EQ(sounds.size(), played);
        EXPECT_EQ(sounds.back().kind, platform::SoundKind::System);
        EXPECT_EQ(sounds.back().source, path);
    }
}

TEST_F(SystemSound, EachCreationIsANewIdAndPlaysOverlap) {
    const std::string path = tone("a.caf");
    SystemSoundID first = 0, second = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &first), 0);
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &second), 0);
    EXPECT_NE(first, second);
    AudioServicesPlaySystemSound(first);
    AudioServicesPlaySystemSound(second);
    AudioServicesPlaySystemSound(first);
    EXPECT_EQ(dev.device().sounds().size(), 3u);
}

TEST_F(SystemSound, FileThatIsNoSoundFailsAndRegistersNothing) {
    dev.writeFile("/var/mobile/Documents/tones/text.caf", "this is not a sound at all");
    // Cut inside the format description that follows the file's magic and version.
    const std::string whole = audiotest::toneBytes(0.2);
    ASSERT_GT(whole.size(), 30u);
    dev.writeFile("/var/mobile/Documents/tones/cut.caf", whole.substr(0, 30));
    dev.writeFile("/var/mobile/Documents/tones/magic.caf", whole.substr(0, 8));
    dev.writeFile("/var/mobile/Documents/tones/empty.caf", "");
    const uint64_t decodes = platform::systemSoundDecodesFinishedForTesting();
    const struct {
        const char* path;
        OSStatus expected;
    } cases[] = {
        {"/var/mobile/Documents/tones/missing.caf", kAudioServicesSystemSoundUnspecifiedError},
        {"/var/mobile/Documents/tones/text.caf", kAudioServicesSystemSoundUnspecifiedError},
        {"/var/mobile/Documents/tones", kAudioServicesSystemSoundUnspecifiedError},
        {"/var/mobile/Documents/tones/cut.caf", kAudioServicesSystemSoundUnspecifiedError},
        {"/var/mobile/Documents/tones/magic.caf", kAudioServicesSystemSoundUnspecifiedError},
        {"/var/mobile/Documents/tones/empty.caf", kAudioServicesSystemSoundUnspecifiedError},
        // The device refuses to map a path that climbs out of it.
        {"/var/../../../etc/passwd", kAudio_ParamError},
    };
    for (const auto& c : cases) {
        SystemSoundID id = 12345;
        EXPECT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(c.path), &id), c.expected)
            << c.path;
        EXPECT_EQ(id, 12345u) << "id left alone for " << c.path;
    }
    EXPECT_TRUE(dev.device().sounds().empty());
    // Refused by the header alone: no decode was left to the worker.
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(platform::systemSoundDecodesFinishedForTesting(), decodes);
}

TEST_F(SystemSound, NonFileURLOrNoPlaceForTheIdIsAParameterError) {
    const auto web = NSURL::URLWithString("http://127.0.0.1/a.caf");
    ASSERT_TRUE(web.has_value());
    SystemSoundID id = 0;
    EXPECT_EQ(AudioServicesCreateSystemSoundID(*web, &id), kAudio_ParamError);
    EXPECT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(tone("b.caf")), nullptr),
              kAudio_ParamError);
}

TEST_F(SystemSound, UnknownOrDisposedIdPlaysNothing) {
    SystemSoundID id = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(tone("c.caf")), &id), 0);
    AudioServicesPlaySystemSound(id + 1000);
    EXPECT_TRUE(dev.device().sounds().empty());
    EXPECT_EQ(AudioServicesDisposeSystemSoundID(id), kAudioServicesNoError);
    AudioServicesPlaySystemSound(id);
    EXPECT_TRUE(dev.device().sounds().empty());
    EXPECT_EQ(AudioServicesDisposeSystemSoundID(id), kAudioServicesBadSpecifierError);
}

TEST_F(SystemSound, ReplacedFileIsReadAgainForANewId) {
    const std::string path = tone("d.caf");
    SystemSoundID before = 0, after = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &before), 0);
    // Decoded before the file changes: until then the worker reads whatever the path holds.
    ASSERT_TRUE(waitUntilIdle());
    const uint64_t voices = platform::systemSoundVoicesStartedForTesting();
    dev.writeFile(path, "no longer a sound");
    EXPECT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &after),
              kAudioServicesSystemSoundUnspecifiedError);
    // The id made earlier still holds the sound it was made from.
    AudioServicesPlaySystemSound(before);
    EXPECT_EQ(dev.device().sounds().size(), 1u);
    EXPECT_EQ(platform::systemSoundVoicesStartedForTesting(), voices + 1);
}

// Decoding happens on the worker: creation and plays never wait for it.

TEST_F(SystemSound, CreationReturnsBeforeTheDecode) {
    const std::string path = tone("early.caf");
    const uint64_t decodes = platform::systemSoundDecodesFinishedForTesting();
    HeldDecodes held;
    SystemSoundID id = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &id),
              kAudioServicesNoError);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(platform::systemSoundDecodesFinishedForTesting(), decodes);
    held.release();
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return platform::systemSoundDecodesFinishedForTesting() == decodes + 1; }, 30));
}

TEST_F(SystemSound, PlaysAskedForDuringTheDecodeStartWhenItEnds) {
    const std::string path = tone("waiting.caf");
    const uint64_t voices = platform::systemSoundVoicesStartedForTesting();
    HeldDecodes held;
    SystemSoundID id = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &id), 0);
    AudioServicesPlaySystemSound(id);
    AudioServicesPlaySystemSound(id);
    // Recorded when asked for, though nothing plays yet.
    EXPECT_EQ(dev.device().sounds().size(), 2u);
    EXPECT_EQ(platform::systemSoundVoicesStartedForTesting(), voices);
    held.release();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(platform::systemSoundVoicesStartedForTesting(), voices + 2);
    // Once decoded, a play starts on the spot.
    AudioServicesPlaySystemSound(id);
    EXPECT_EQ(platform::systemSoundVoicesStartedForTesting(), voices + 3);
    EXPECT_EQ(dev.device().sounds().size(), 3u);
}

TEST_F(SystemSound, DisposingDuringTheDecodeKeepsTheRequestedPlay) {
    const std::string path = tone("gone.caf");
    const uint64_t voices = platform::systemSoundVoicesStartedForTesting();
    HeldDecodes held;
    SystemSoundID id = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &id), 0);
    AudioServicesPlaySystemSound(id);
    EXPECT_EQ(AudioServicesDisposeSystemSoundID(id), kAudioServicesNoError);
    held.release();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(platform::systemSoundVoicesStartedForTesting(), voices + 1);
    AudioServicesPlaySystemSound(id);
    EXPECT_EQ(platform::systemSoundVoicesStartedForTesting(), voices + 1);
}

TEST_F(SystemSound, IdsOfAnUnchangedFileShareOneDecode) {
    const std::string path = tone("shared.caf");
    const uint64_t decodes = platform::systemSoundDecodesFinishedForTesting();
    SystemSoundID first = 0, second = 0, later = 0;
    {
        HeldDecodes held;
        ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &first), 0);
        ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &second), 0);
    }
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(platform::systemSoundDecodesFinishedForTesting(), decodes + 1);
    // While an id holds the decoded sound, a new id of the file takes it too.
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &later), 0);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(platform::systemSoundDecodesFinishedForTesting(), decodes + 1);
    // A file of another size is another sound.
    ASSERT_TRUE(audiotest::writeTone(dev.hostPath(path), 0.3));
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &later), 0);
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(platform::systemSoundDecodesFinishedForTesting(), decodes + 2);
}

TEST_F(SystemSound, DecodeThatFailsAfterAGoodHeaderPlaysNothing) {
    const std::string path = tone("spoilt.caf");
    const uint64_t decodes = platform::systemSoundDecodesFinishedForTesting();
    const uint64_t voices = platform::systemSoundVoicesStartedForTesting();
    HeldDecodes held;
    SystemSoundID id = 0;
    ASSERT_EQ(AudioServicesCreateSystemSoundID(NSURL::fileURLWithPath(path), &id), 0);
    AudioServicesPlaySystemSound(id);
    // Spoilt after its header was read, before the worker got to it.
    dev.writeFile(path, "no longer a sound");
    held.release();
    ASSERT_TRUE(waitUntilIdle());
    EXPECT_EQ(platform::systemSoundDecodesFinishedForTesting(), decodes + 1);
    AudioServicesPlaySystemSound(id);
    EXPECT_EQ(platform::systemSoundVoicesStartedForTesting(), voices);
    // The id stays until disposed of; both plays were asked for and recorded.
    EXPECT_EQ(dev.device().sounds().size(), 2u);
    EXPECT_EQ(AudioServicesDisposeSystemSoundID(id), kAudioServicesNoError);
}

} // namespace
