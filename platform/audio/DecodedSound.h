#pragma once
// Sound held in memory as floating-point samples: what the decoder makes, the resampler
// brings to the output's format and the mixer plays.
#include <cstddef>
#include <vector>

namespace platform {

struct AudioFormat {
    int sampleRate = 0;
    int channels = 0;

    bool operator==(const AudioFormat&) const = default;
};

struct DecodedSound {
    // Ten minutes at 48 kHz in stereo: longer than any tone by far, and a bound no header can
    // talk the decoder or the resampler past.
    static constexpr size_t kMaxSamples = size_t(48000) * 2 * 600;

    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved, -1..1

    AudioFormat format() const { return {sampleRate, channels}; }
    size_t frames() const { return channels > 0 ? samples.size() / size_t(channels) : 0; }
    double duration() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0; }
};

} // namespace platform
