/*
 * Checks the mixer against small hand-made sounds. Each test builds a mixer for one rate and
 * channel count, adds voices by id, then renders into an interleaved float buffer. It compares the
 * samples written and the ids render returns. Together the cases show that frames pass through
 * unchanged and silence fills past a sound's end. A sound carries on across calls, voices are
 * summed and clipped, and each voice is reported once, in the render where it ends, after which
 * contains and size no longer count it.
 */
#include "platform/audio/AudioMixer.h"

#include "tests/platform/audio/ToneFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using audiotest::decodedSound;
using platform::AudioFormat;
using platform::AudioMixer;

namespace {

TEST(AudioMixer, PlaysFramesAsTheyAreThenSilence) {
    AudioMixer mixer(AudioFormat{200, 2});
    ASSERT_TRUE(mixer.add(1, decodedSound(200, 2, {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f})));
    // Prefilled with 9.0 so that any sample render skips would show. Four frames of two channels
    // leave one frame past the sound's three.
    std::vector<float> out(2 * 4, 9.0f);
    const auto finished = mixer.render(out.data(), 4);
    const std::vector<float> expected = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f, 0.0f, 0.0f};
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i], expected[i], 1e-6) << "at " << i;
    }
    // The voice ended inside this buffer, so it is reported here and already dropped, as the next
    // check confirms.
    EXPECT_EQ(finished, std::vector<AudioMixer::VoiceId>{1});
    EXPECT_FALSE(mixer.contains(1));
}

TEST(AudioMixer, SoundLongerThanABufferGoesOnInTheNext) {
    AudioMixer mixer(AudioFormat{100, 1});
    mixer.add(1, decodedSound(100, 1, {0.1f, 0.2f, 0.3f}));
    std::vector<float> out(2);
    // Only two of the three frames fit, so no voice has finished yet.
    EXPECT_TRUE(mixer.render(out.data(), 2).empty());
    EXPECT_NEAR(out[1], 0.2f, 1e-6);
    EXPECT_EQ(mixer.render(out.data(), 2), std::vector<AudioMixer::VoiceId>{1});
    EXPECT_NEAR(out[0], 0.3f, 1e-6);
    EXPECT_NEAR(out[1], 0.0f, 1e-6);
}

// Sounds are converted when they are loaded; one in another format would play at the wrong
// speed or with its channels shifted.
TEST(AudioMixer, RefusesASoundInAnotherFormat) {
    AudioMixer mixer(AudioFormat{100, 2});
    EXPECT_FALSE(mixer.add(1, decodedSound(200, 2, {0.5f, 0.5f})));
    EXPECT_FALSE(mixer.add(2, decodedSound(100, 1, {0.5f})));
    EXPECT_FALSE(mixer.add(3, nullptr));
    EXPECT_EQ(mixer.size(), 0u);
}

TEST(AudioMixer, SumsVoicesAndClips) {
    AudioMixer mixer(AudioFormat{100, 1});
    mixer.add(1, decodedSound(100, 1, {0.25f, 0.75f, 0.5f, 0.5f}));
    mixer.add(2, decodedSound(100, 1, {0.25f, 0.75f}));
    std::vector<float> out(2);
    // Voice 2 has two frames and ends in the first buffer; voice 1, with four, ends in the second.
    // First buffer: 0.25 + 0.25 = 0.5 and 0.75 + 0.75 = 1.5, clipped to 1.0.
    EXPECT_EQ(mixer.render(out.data(), 2), std::vector<AudioMixer::VoiceId>{2});
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[1], 1.0f, 1e-6) << "1.5 clipped";
    EXPECT_EQ(mixer.render(out.data(), 2), std::vector<AudioMixer::VoiceId>{1});
    EXPECT_NEAR(out[0], 0.5f, 1e-6);
    EXPECT_NEAR(out[1], 0.5f, 1e-6);
    EXPECT_EQ(mixer.size(), 0u);
}

TEST(AudioMixer, RemovedVoiceIsSilentAndNeverReported) {
    AudioMixer mixer(AudioFormat{100, 1});
    mixer.add(1, decodedSound(100, 1, {0.5f, 0.5f}));
    EXPECT_TRUE(mixer.remove(1));
    EXPECT_FALSE(mixer.remove(1));
    std::vector<float> out(4);
    EXPECT_TRUE(mixer.render(out.data(), 4).empty());
    EXPECT_EQ(out, std::vector<float>(4, 0.0f));
}

TEST(AudioMixer, EmptySoundEndsAtOnce) {
    AudioMixer mixer(AudioFormat{100, 1});
    mixer.add(3, decodedSound(100, 1, {}));
    std::vector<float> out(1);
    // A sound of zero frames is reported as finished on the first render, even one of a single
    // frame.
    EXPECT_EQ(mixer.render(out.data(), 1), std::vector<AudioMixer::VoiceId>{3});
}

} // namespace
