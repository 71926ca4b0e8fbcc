/*
 * Checks the resampler by converting sounds built in memory and measuring what comes out. It
 * compares output length with the exact rate ratio, estimates pitch by counting rising zero
 * crossings and loudness by RMS, and checks how channels are mapped. Both measures use only the
 * middle 80 percent of a channel's samples. The local convert wrapper reports the error text of
 * any refusal. Death tests in a fresh process check when libsamplerate gets loaded.
 */
#include "platform/audio/SoundResampler.h"

#include "tests/platform/audio/ToneFile.h"
#include "tests/support/LoadedLibraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using audiotest::decodedSound;
using platform::AudioFormat;
using platform::DecodedSound;
using platform::SoundResampler;

namespace {

// `frequency` Hz at half scale, the same on every channel.
std::shared_ptr<const DecodedSound> sine(int rate, int channels, double frequency, double seconds) {
    // Truncated: 0.5 s at 22050 Hz gives 11025 frames.
    const auto frames = size_t(seconds * rate);
    std::vector<float> samples(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f) {
        const auto v = float(0.5 * std::sin(2 * M_PI * frequency * double(f) / rate));
        // The same value goes to every channel of frame f.
        std::fill_n(samples.begin() + long(f * size_t(channels)), channels, v);
    }
    return decodedSound(rate, channels, std::move(samples));
}

std::vector<float> channel(const DecodedSound& s, int c) {
    std::vector<float> out;
    for (size_t f = 0; f < s.frames(); ++f) {
        // Samples are interleaved, so frame f, channel c sits at f * channels + c.
        out.push_back(s.samples[f * size_t(s.channels) + size_t(c)]);
    }
    return out;
}

// Measured away from the ends, where the filter has less signal to work on.
double frequencyByZeroCrossings(const std::vector<float>& samples, int rate) {
    // Skips a tenth at each end. For 22050 samples, indices 2205 to 19844 are used.
    const size_t from = samples.size() / 10;
    const size_t to = samples.size() - from;
    size_t first = 0;
    size_t last = 0;
    size_t rises = 0;
    // Counts rises from negative to non-negative. The pitch is the number of whole periods between
    // the first and last rise divided by the time they span. For example, 11 rises spanning 1000
    // samples at 44100 Hz give 10 * 44100 / 1000 = 441 Hz.
    for (size_t i = from + 1; i < to; ++i) {
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            first = rises == 0 ? i : first;
            last = i;
            ++rises;
        }
    }
    // With fewer than two rises there is no period to measure, so 0 is returned.
    return rises < 2 ? 0 : double(rises - 1) * rate / double(last - first);
}

double rms(const std::vector<float>& samples) {
    const size_t from = samples.size() / 10;
    const size_t to = samples.size() - from;
    double sum = 0;
    for (size_t i = from; i < to; ++i) {
        sum += double(samples[i]) * samples[i];
    }
    // A range emptied by the trimming yields 0 instead of dividing by zero.
    return to > from ? std::sqrt(sum / double(to - from)) : 0;
}

std::shared_ptr<const DecodedSound> convert(std::shared_ptr<const DecodedSound> s,
                                            AudioFormat format) {
    std::string error;
    auto out = SoundResampler::convert(std::move(s), format, &error);
    // Uses EXPECT because ASSERT can only return from a void function. Callers assert on the
    // pointer themselves.
    EXPECT_TRUE(out) << error;
    return out;
}

TEST(SoundResampler, LengthFollowsTheRateWithinOneFrame) {
    struct Case {
        int from, to;
        size_t frames;
    };
    const Case cases[] = {
        {22050, 44100, 22050}, {48000, 44100, 48000}, {8000, 48000, 7},  {44100, 8000, 44100},
        {100, 200, 3},         {100, 50, 5},          {11025, 44100, 1},
    };
    for (const Case& c : cases) {
        auto out = convert(decodedSound(c.from, 1, std::vector<float>(c.frames, 0.25f)), {c.to, 1});
        ASSERT_TRUE(out);
        EXPECT_EQ(out->sampleRate, c.to);
        EXPECT_EQ(out->channels, 1);
        // The ratio's exact length: 7 frames from 8000 to 48000 Hz is 42. Five frames from 100 to
        // 50 Hz is 2.5, so either 2 or 3 passes.
        const double exact = double(c.frames) * c.to / c.from;
        EXPECT_LE(std::abs(double(out->frames()) - exact), 1.0)
            << c.frames << " frames from " << c.from << " to " << c.to;
    }
}

TEST(SoundResampler, SineKeepsItsPitchAndLoudness) {
    struct Case {
        int from, to;
        double frequency;
    };
    const Case cases[] = {
        {22050, 44100, 440},
        {48000, 44100, 440},
        {8000, 48000, 1000},
        {44100, 22050, 3000},
    };
    for (const Case& c : cases) {
        auto out = convert(sine(c.from, 1, c.frequency, 0.5), {c.to, 1});
        ASSERT_TRUE(out);
        const auto samples = channel(*out, 0);
        // The tolerance is 0.5 percent of the tone, for example 2.2 Hz at 440 Hz.
        EXPECT_NEAR(frequencyByZeroCrossings(samples, c.to), c.frequency, c.frequency * 0.005)
            << c.from << " to " << c.to;
        // A sine of amplitude 0.5 has RMS 0.5 / sqrt 2, about 0.354.
        EXPECT_NEAR(rms(samples), 0.5 / std::sqrt(2.0), 0.01) << c.from << " to " << c.to;
        // The converter is not allowed to drop the end of the sound.
        const std::vector<float> tail(samples.end() - long(c.to / 100), samples.end() - 2);
        // The tail is the last hundredth of a second less two samples, 441 - 2 at 44100 Hz, and
        // rms trims a tenth of that again. A level above 0.2 shows the tone reaches the end.
        EXPECT_GT(rms(tail), 0.2) << c.from << " to " << c.to;
    }
}

// A tone the lower rate cannot carry is filtered out instead of folding back as another tone,
// which skipping or interpolating between samples would do.
TEST(SoundResampler, ToneAboveTheNewRatesLimitIsFilteredOut) {
    // 15000 Hz is above 8000 Hz, half of the new 16000 Hz rate.
    auto out = convert(sine(44100, 1, 15000, 0.5), {16000, 1});
    ASSERT_TRUE(out);
    // Near silence shows the tone was removed instead of appearing at 16000 - 15000 = 1000 Hz.
    EXPECT_LT(rms(channel(*out, 0)), 0.01);
}

TEST(SoundResampler, SilenceStaysSilence) {
    for (const AudioFormat to : {AudioFormat{44100, 2}, AudioFormat{8000, 1}}) {
        auto out = convert(decodedSound(22050, 1, std::vector<float>(22050, 0.0f)), to);
        ASSERT_TRUE(out);
        // Checked first, because all_of holds on an empty range.
        EXPECT_FALSE(out->samples.empty());
        EXPECT_TRUE(std::all_of(out->samples.begin(), out->samples.end(),
                                [](float s) { return s == 0.0f; }))
            << "to " << to.sampleRate << " Hz";
    }
}

TEST(SoundResampler, MonoIntoStereoWhileChangingTheRate) {
    auto out = convert(sine(22050, 1, 440, 0.5), {44100, 2});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->channels, 2);
    // 0.5 s at 22050 Hz is 11025 frames, which doubles to 22050 at 44100 Hz.
    EXPECT_EQ(out->frames(), 22050u);
    EXPECT_EQ(channel(*out, 0), channel(*out, 1));
    EXPECT_NEAR(frequencyByZeroCrossings(channel(*out, 1), 44100), 440, 2.2);
}

TEST(SoundResampler, StereoIntoMonoWhileChangingTheRate) {
    // Opposite channels cancel in the average, whatever the rate does.
    std::vector<float> samples;
    // Each mono sample v becomes the stereo frame v, -v.
    for (const float v : channel(*sine(48000, 1, 440, 0.25), 0)) {
        samples.push_back(v);
        samples.push_back(-v);
    }
    auto out = convert(decodedSound(48000, 2, std::move(samples)), {44100, 1});
    ASSERT_TRUE(out);
    EXPECT_EQ(out->channels, 1);
    EXPECT_LT(rms(out->samples), 1e-6);
}

// Mono feeds every output channel; a mono output hears the average of the source's channels;
// otherwise channels are taken by number and the missing ones stay silent.
TEST(SoundResampler, MapsChannels) {
    struct Case {
        int sourceChannels, outputChannels;
        std::vector<float> frame, expected;
    };
    // Stereo to mono averages 0.2 and -0.6 to -0.2. From three channels into two, the third
    // channel's 0.9 is dropped.
    const Case cases[] = {
        {2, 2, {0.2f, -0.6f}, {0.2f, -0.6f}},     {2, 1, {0.2f, -0.6f}, {-0.2f}},
        {1, 3, {0.3f}, {0.3f, 0.3f, 0.3f}},       {2, 3, {0.2f, 0.4f}, {0.2f, 0.4f, 0.0f}},
        {3, 2, {0.1f, 0.2f, 0.9f}, {0.1f, 0.2f}},
    };
    for (const Case& c : cases) {
        // The rate stays at 100 Hz, so only the channel mapping changes the single frame.
        auto out = convert(decodedSound(100, c.sourceChannels, c.frame), {100, c.outputChannels});
        ASSERT_TRUE(out);
        ASSERT_EQ(out->samples.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_NEAR(out->samples[i], c.expected[i], 1e-6)
                << c.sourceChannels << " into " << c.outputChannels << " channel " << i;
        }
    }
}

TEST(SoundResampler, SoundInTheFormatAlreadyIsNotCopied) {
    auto in = sine(44100, 2, 440, 0.1);
    // Compared as pointers: the very same object comes back.
    EXPECT_EQ(convert(in, {44100, 2}), in);
}

TEST(SoundResampler, EmptyOrRaggedSoundsConvert) {
    auto empty = convert(decodedSound(22050, 1, {}), {44100, 2});
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->format(), (AudioFormat{44100, 2}));
    EXPECT_TRUE(empty->samples.empty());

    // A trailing half frame is no frame: it is dropped, not read past.
    auto ragged = convert(decodedSound(100, 2, {0.1f, 0.2f, 0.3f, 0.4f, 0.5f}), {200, 2});
    ASSERT_TRUE(ragged);
    // Five samples over two channels make two whole frames. Doubling the rate gives 4 frames,
    // which is 8 samples.
    EXPECT_EQ(ragged->frames(), 4u);
    EXPECT_EQ(ragged->samples.size(), 8u);

    auto single = convert(decodedSound(8000, 1, {0.5f}), {48000, 2});
    ASSERT_TRUE(single);
    // One frame at 8000 Hz becomes 6 at 48000 Hz.
    EXPECT_EQ(single->frames(), 6u);
}

TEST(SoundResampler, RefusesWhatItCannotConvertAndSaysWhy) {
    struct Case {
        const char* name;
        std::shared_ptr<const DecodedSound> sound;
        AudioFormat format;
    };
    // The last case has 8000 * 601 frames, 601 seconds at 8000 Hz, which at 48000 Hz stereo would
    // become 48000 * 601 * 2 samples.
    const Case cases[] = {
        {"no sound", nullptr, {44100, 2}},
        {"no channels", decodedSound(44100, 0, {0.1f}), {44100, 2}},
        {"no rate", decodedSound(0, 1, {0.1f}), {44100, 2}},
        {"output without channels", decodedSound(44100, 1, {0.1f}), {44100, 0}},
        {"rates too far apart", decodedSound(100, 1, {0.1f}), {48000, 1}},
        // Within the decoder's bound as it stands, past it once spread over the output.
        {"too long once converted",
         decodedSound(8000, 1, std::vector<float>(8000 * 601)),
         {48000, 2}},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(SoundResampler::convert(c.sound, c.format, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        // Asked again with no place for the error text, the call must still refuse.
        EXPECT_FALSE(SoundResampler::convert(c.sound, c.format, nullptr)) << c.name;
    }
}

// In a fresh process (the death-test child runs this alone), the resampling library is mapped
// by the first sound that needs another rate, not at start nor by one already in the format.
TEST(SoundResamplerDeathTest, LibraryIsOpenedByTheFirstConversion) {
    // The threadsafe style runs the child in a newly started process, so libraries loaded by
    // earlier tests are not there.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child's exit code says which check failed: 3 if loaded at start, 4 if loaded by a
    // same-format conversion, 5 if a conversion failed, 6 if not loaded after resampling.
    // std::_Exit ends the child without running destructors or exit handlers.
    EXPECT_EXIT(
        {
            const bool atStart = isLibraryLoaded("libsamplerate");
            auto same = convert(sine(44100, 1, 440, 0.1), {44100, 1});
            const bool afterSameRate = isLibraryLoaded("libsamplerate");
            auto converted = convert(sine(22050, 1, 440, 0.1), {44100, 1});
            const bool afterUse = isLibraryLoaded("libsamplerate");
            const bool ok = same && converted && converted->sampleRate == 44100;
            std::_Exit(atStart ? 3 : afterSameRate ? 4 : !ok ? 5 : !afterUse ? 6 : 0);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
