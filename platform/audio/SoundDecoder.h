#pragma once
// Turns a sound file (CAF, WAV, AIFF, FLAC, … whatever the decoder reads) into samples held
// in memory. Sounds here are short tones, so decoding everything up front is cheap and puts
// every decoding error where the sound is made.
#include "platform/audio/DecodedSound.h"

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

class SoundDecoder {
public:
    // Absent, with the decoder's reason in `error` (when given), for a file that is missing
    // or not a sound the decoder understands.
    static std::shared_ptr<const DecodedSound> decodeFile(const std::filesystem::path& path,
                                                          std::string* error);
    static std::shared_ptr<const DecodedSound> decodeMemory(const std::string& bytes,
                                                            std::string* error);
};

} // namespace platform
