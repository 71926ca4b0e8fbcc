// What converting a tone at load costs: milliseconds of work per second of sound for the rates
// a tone file commonly has, printed beside a floor (copying the converted samples once).
// Run by hand: bench_resampler [runs]
#include "platform/audio/SoundResampler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

using platform::AudioFormat;
using platform::DecodedSound;
using platform::SoundResampler;
using Clock = std::chrono::steady_clock;

namespace {

constexpr double kSeconds = 30;
constexpr AudioFormat kOutput{44100, 2};

std::shared_ptr<const DecodedSound> tone(int rate, int channels) {
    auto s = std::make_shared<DecodedSound>();
    s->sampleRate = rate;
    s->channels = channels;
    const auto frames = size_t(kSeconds * rate);
    s->samples.resize(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f) {
        const auto v = float(0.5 * std::sin(2 * M_PI * 440 * double(f) / rate));
        std::fill_n(s->samples.begin() + long(f * size_t(channels)), channels, v);
    }
    return s;
}

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Median seconds of one conversion, and of copying its result.
std::pair<double, double> timeOf(const std::shared_ptr<const DecodedSound>& sound, int runs) {
    std::vector<double> converting;
    std::vector<double> copying;
    for (int i = 0; i < runs; ++i) {
        auto start = Clock::now();
        auto out = SoundResampler::convert(sound, kOutput, nullptr);
        converting.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (!out) {
            std::fprintf(stderr, "conversion failed\n");
            std::exit(1);
        }
        start = Clock::now();
        std::vector<float> copy = out->samples;
        copying.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        if (copy.size() != out->samples.size()) {
            std::exit(1);
        }
    }
    return {median(converting), median(copying)};
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    struct Case {
        int rate, channels;
    };
    std::printf("%.0f s tones into %d Hz, %d channels (median of %d)\n", kSeconds,
                kOutput.sampleRate, kOutput.channels, runs);
    std::printf("%-18s %14s %14s %8s\n", "source", "ms per s", "floor ms/s", "ratio");
    for (const Case c : {Case{8000, 1}, Case{22050, 1}, Case{48000, 2}, Case{32000, 2}}) {
        const auto sound = tone(c.rate, c.channels);
        const auto [converting, copying] = timeOf(sound, runs);
        const double converted = converting / kSeconds * 1000;
        const double floor = copying / kSeconds * 1000;
        std::printf("%6d Hz %d ch %14.3f %14.3f %8.1f\n", c.rate, c.channels, converted, floor,
                    floor > 0 ? converted / floor : 0);
    }
    return 0;
}
