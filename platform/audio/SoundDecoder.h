#pragma once
// Turns a sound file (CAF, WAV, AIFF, FLAC, … whatever the decoder reads) into samples held
// in memory. Sounds here are short tones, so decoding everything up front is cheap and puts
// every decoding error where the sound is made.
#include "platform/audio/DecodedSound.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace platform {

// What a sound file's header says, read without decoding its samples.
struct SoundFileInfo {
    AudioFormat format;
    long long frames = 0; // as the header counts them; the decode reads what is really there
};

class SoundDecoder {
public:
    // Opens the file and reads its header only, so that a missing file or one that is not a
    // sound the decoder understands is known cheaply; absent, with the reason in `error`
    // (when given). A file that passes may still fail decodeFile (cut-off or damaged data).
    static std::optional<SoundFileInfo> probeFile(const std::filesystem::path& path,
                                                  std::string* error);
    // Absent, with the decoder's reason in `error` (when given), for a file that is missing
    // or not a sound the decoder understands.
    static std::shared_ptr<const DecodedSound> decodeFile(const std::filesystem::path& path,
                                                          std::string* error);
    static std::shared_ptr<const DecodedSound> decodeMemory(const std::string& bytes,
                                                            std::string* error);
};

} // namespace platform
