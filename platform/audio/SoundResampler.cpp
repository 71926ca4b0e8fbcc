/*
 * Brings a decoded sound to a target rate and channel count. convert rejects empty formats and
 * returns the very same pointer when nothing differs. Otherwise it derives the rate ratio and the
 * output length, refuses ratios the converter rejects and results over DecodedSound::kMaxSamples,
 * and then orders the steps so that the rate conversion runs on the fewer channels. mapChannels
 * sums or spreads the channels, and resample runs src_simple or copies the samples when only
 * channels change.
 */
#include "platform/audio/SoundResampler.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

void setError(std::string* error, std::string text) {
    if (error) {
        *error = std::move(text);
    }
}

// For each frame: mono is copied to every output channel, and a mono output gets the average, so a
// stereo frame (0.4, 0.2) becomes 0.3. Otherwise channels are copied by number: 4→2 keeps the
// first two, and 2→4 leaves channels 3 and 4 at the zero they start with.
std::vector<float> mapChannels(const DecodedSound& sound, int channels) {
    const size_t frames = sound.frames();
    const auto in = size_t(sound.channels);
    const auto out = size_t(channels);
    std::vector<float> mapped(frames * out, 0.0f);
    for (size_t f = 0; f < frames; ++f) {
        const float* from = &sound.samples[f * in];
        float* to = &mapped[f * out];
        if (in == 1) {
            std::fill(to, to + out, from[0]);
        } else if (out == 1) {
            float sum = 0;
            for (size_t c = 0; c < in; ++c) {
                sum += from[c];
            }
            to[0] = sum / float(in);
        } else {
            std::copy(from, from + std::min(in, out), to);
        }
    }
    return mapped;
}

// `frames` frames at `ratio` times the source's rate, on the source's channels.
bool resample(const DecodedSound& source, double ratio, size_t frames, std::vector<float>* out,
              std::string* error) {
    // Zero-filled to exactly `frames`, so any frames the converter leaves unwritten stay silent.
    out->assign(frames * size_t(source.channels), 0.0f);
    // A ratio of 1 happens when only the channels differ; an empty source is never handed to the
    // converter.
    if (ratio == 1 || source.samples.empty()) {
        std::copy_n(source.samples.begin(), std::min(source.samples.size(), out->size()),
                    out->begin());
        return true;
    }
    SRC_DATA data{};
    data.data_in = source.samples.data();
    data.input_frames = long(source.frames());
    data.data_out = out->data();
    data.output_frames = long(frames);
    data.src_ratio = ratio;
    // The converter may stop a frame or two short of the exact length; those stay silent.
    if (const int failed = src_simple(&data, SRC_SINC_FASTEST, source.channels)) {
        setError(error, src_strerror(failed));
        return false;
    }
    return true;
}

} // namespace

std::shared_ptr<const DecodedSound>
SoundResampler::convert(std::shared_ptr<const DecodedSound> sound, AudioFormat format,
                        std::string* error) {
    if (!sound || sound->sampleRate <= 0 || sound->channels <= 0 || format.sampleRate <= 0 ||
        format.channels <= 0) {
        setError(error, "no audio channels");
        return nullptr;
    }
    if (sound->format() == format) {
        return sound;
    }
    // For 44,100 Hz to 48,000 Hz the ratio is about 1.0884, so 1000 frames become llround(1088.4)
    // = 1088.
    const double ratio = double(format.sampleRate) / sound->sampleRate;
    if (!src_is_valid_ratio(ratio)) {
        setError(error, "unsupported sample rate");
        return nullptr;
    }
    const auto frames = size_t(std::llround(double(sound->frames()) * ratio));
    // Computed in double so that a huge frame count cannot wrap around in the multiplication.
    if (double(frames) * format.channels > double(DecodedSound::kMaxSamples)) {
        setError(error, "sound too long");
        return nullptr;
    }
    // The rate is converted on the fewer channels: after they are summed or before they are
    // spread.
    const bool mapFirst = format.channels < sound->channels;
    // Filled only when channels are summed first; `source` refers to it, so it must stay in scope
    // through resample.
    DecodedSound mapped;
    if (mapFirst) {
        mapped = {sound->sampleRate, format.channels, mapChannels(*sound, format.channels)};
    }
    const DecodedSound& source = mapFirst ? mapped : *sound;
    auto out = std::make_shared<DecodedSound>();
    out->sampleRate = format.sampleRate;
    out->channels = source.channels;
    if (!resample(source, ratio, frames, &out->samples, error)) {
        return nullptr;
    }
    // Spread after the rate conversion: a mono 22,050 Hz sound bound for a 48,000 Hz stereo output
    // is resampled as mono and then copied into both channels.
    if (out->channels != format.channels) {
        out->samples = mapChannels(*out, format.channels);
        out->channels = format.channels;
    }
    return out;
}

} // namespace platform
