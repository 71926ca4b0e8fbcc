/*
 * Checks the decoder on files written to the temporary directory with libsndfile. decodeFile turns
 * a float WAV into samples, and probeFile reads the rate, channel count and frame count from the
 * header of each container. File names carry the process id, so separate processes running these
 * tests use separate files. Each test removes its files when done.
 */
#include "platform/audio/SoundDecoder.h"

#include "tests/platform/audio/ToneFile.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>
#include <vector>

using platform::SoundDecoder;

namespace {

// Float files carry whatever bits they were given, NaN and infinity included; once filtered
// and mixed one such sample would spoil the buffers around it.
TEST(SoundDecoder, SamplesThatAreNoNumberBecomeSilence) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("chimora-float-" + std::to_string(::getpid()) + ".wav");
    SF_INFO info{};
    info.samplerate = 8000;
    info.channels = 1;
    // Uses 32-bit float samples, so NaN and infinity reach the file as they are; 16-bit PCM could
    // not hold them.
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_TRUE(out) << sf_strerror(nullptr);
    const std::vector<float> written = {0.25f, std::numeric_limits<float>::quiet_NaN(),
                                        std::numeric_limits<float>::infinity(), -0.5f,
                                        -std::numeric_limits<float>::infinity()};
    EXPECT_EQ(sf_writef_float(out, written.data(), sf_count_t(written.size())),
              sf_count_t(written.size()));
    ASSERT_EQ(sf_close(out), 0);

    std::string error;
    auto sound = SoundDecoder::decodeFile(file, &error);
    // Removed before the asserts below, which could otherwise return early and leave the file
    // behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(sound) << error;
    const std::vector<float> expected = {0.25f, 0.0f, 0.0f, -0.5f, 0.0f};
    // Exact comparison: finite samples come through unchanged, and each NaN or infinity becomes 0.
    EXPECT_EQ(sound->samples, expected);
}

TEST(SoundDecoder, ProbeReadsTheHeaderOfEachContainer) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("chimora-probe-" + std::to_string(::getpid()));
    const struct {
        const char* name;
        audiotest::ToneFormat format;
        int rate;
        int channels;
    } cases[] = {
        {"a.caf", audiotest::ToneFormat::Caf, 8000, 1},
        {"b.wav", audiotest::ToneFormat::Wav, 22050, 2},
        {"c.aiff", audiotest::ToneFormat::Aiff, 44100, 1},
    };
    for (const auto& c : cases) {
        const auto file = dir / c.name;
        ASSERT_TRUE(audiotest::writeTone(file, 0.5, c.rate, c.channels, c.format)) << c.name;
        std::string error;
        const auto info = SoundDecoder::probeFile(file, &error);
        ASSERT_TRUE(info) << c.name << ": " << error;
        EXPECT_EQ(info->format, (platform::AudioFormat{c.rate, c.channels})) << c.name;
        // writeTone was given 0.5 seconds, so the header should count rate / 2 frames, for example
        // 11025 at 22050 Hz.
        EXPECT_EQ(info->frames, c.rate / 2) << c.name;
    }
    std::string error;
    // A file that does not exist gives no result, and the error text is filled in.
    EXPECT_FALSE(SoundDecoder::probeFile(dir / "missing.caf", &error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}

} // namespace
