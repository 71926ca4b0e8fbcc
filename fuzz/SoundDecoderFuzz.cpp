// Tone files (Core Audio Format and whatever else the decoder reads) decoded from memory, as
// previews are played.
#include "platform/audio/SoundDecoder.h"

#include <cmath>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto sound = platform::SoundDecoder::decodeMemory(bytes, &error);
    if (sound) {
        if (sound->channels <= 0 || sound->sampleRate <= 0 ||
            sound->samples.size() % static_cast<size_t>(sound->channels) != 0 ||
            !std::isfinite(sound->duration())) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap(); // a refusal says why
    }
    return 0;
}
