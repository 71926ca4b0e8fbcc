/*
 * Produces test audio in two forms. writeTone writes a 440 Hz sine at half scale as 16-bit PCM in
 * CAF, WAV or AIFF through libsndfile, and toneBytes writes one to a temporary file and returns
 * its raw bytes. decodedSound builds an in-memory sound directly from given samples and format
 * fields, with nothing checked. The decoder and device tests use the files, while the mixer and
 * resampler tests use decodedSound.
 */
#include "tests/platform/audio/ToneFile.h"

#include <sndfile.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace audiotest {

bool writeTone(const std::filesystem::path& file, double seconds, int rate, int channels,
               ToneFormat format) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    // Any format other than Caf or Wav gives AIFF.
    const int container = format == ToneFormat::Caf   ? SF_FORMAT_CAF
                          : format == ToneFormat::Wav ? SF_FORMAT_WAV
                                                      : SF_FORMAT_AIFF;
    info.format = container | SF_FORMAT_PCM_16;
    std::error_code ec;
    // The error code is discarded; if the directory cannot be made, sf_open fails and false is
    // returned.
    std::filesystem::create_directories(file.parent_path(), ec);
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!out) {
        return false;
    }
    // Frames are truncated: 0.2 s at 8000 Hz gives 1600.
    const auto frames = sf_count_t(seconds * rate);
    std::vector<float> samples(size_t(frames) * size_t(channels));
    for (sf_count_t f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            samples[size_t(f) * size_t(channels) + size_t(c)] =
                float(0.5 * std::sin(2 * M_PI * 440 * double(f) / rate));
        }
    }
    const bool ok = sf_writef_float(out, samples.data(), frames) == frames;
    // The file is closed in every case. The result is true only if every frame was written and the
    // close succeeded.
    return sf_close(out) == 0 && ok;
}

std::string toneBytes(double seconds, int rate, int channels, ToneFormat format) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("chimora-tone-" + std::to_string(::getpid()) + ".snd");
    std::string bytes;
    // If writing fails, the empty string is returned.
    if (writeTone(file, seconds, rate, channels, format)) {
        std::ifstream in(file, std::ios::binary);
        std::ostringstream all;
        all << in.rdbuf();
        bytes = all.str();
    }
    std::error_code ec;
    // Removed whether or not the write worked, ignoring any error.
    std::filesystem::remove(file, ec);
    return bytes;
}

std::shared_ptr<const platform::DecodedSound> decodedSound(int rate, int channels,
                                                           std::vector<float> samples) {
    auto s = std::make_shared<platform::DecodedSound>();
    s->sampleRate = rate;
    s->channels = channels;
    s->samples = std::move(samples);
    return s;
}

} // namespace audiotest
