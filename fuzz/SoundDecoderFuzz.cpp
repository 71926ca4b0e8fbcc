// Tone files (Core Audio Format and whatever else the decoder reads) decoded from memory, as
// previews are played, then brought to an output's format as they are before playing.
#include "platform/audio/SoundDecoder.h"
#include "platform/audio/SoundResampler.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto sound = platform::SoundDecoder::decodeMemory(bytes, &error);
    if (!sound) {
        if (error.empty()) {
            __builtin_trap(); // a refusal says why
        }
        return 0;
    }
    if (sound->channels <= 0 || sound->sampleRate <= 0 ||
        sound->samples.size() % static_cast<size_t>(sound->channels) != 0 ||
        !std::isfinite(sound->duration())) {
        __builtin_trap();
    }
    for (const float s : sound->samples) {
        if (!std::isfinite(s)) {
            __builtin_trap(); // the filter and the mix would spread it
        }
    }
    const platform::AudioFormat output{44100, 2};
    auto converted = platform::SoundResampler::convert(sound, output, &error);
    if (!converted) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    if (converted->format() != output ||
        converted->samples.size() % static_cast<size_t>(output.channels) != 0 ||
        std::fabs(converted->duration() - sound->duration()) > 1.0 / output.sampleRate) {
        __builtin_trap(); // same length within one output frame
    }
    return 0;
}
