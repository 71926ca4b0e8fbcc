#pragma once
// Sums the sounds that are playing into the output's buffer. Sounds arrive in the output's
// format already (the resampler converts each once, when it is loaded), so a voice is only a
// place in its samples. Not thread-safe: its owner serialises access.
#include "platform/audio/DecodedSound.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace platform {

class AudioMixer {
public:
    using VoiceId = uint64_t;

    explicit AudioMixer(AudioFormat format);

    // Refuses (answering false) a sound of another rate or channel count.
    bool add(VoiceId id, std::shared_ptr<const DecodedSound> sound);
    // Answers whether the voice was still there.
    bool remove(VoiceId id);
    bool contains(VoiceId id) const { return voices_.count(id) != 0; }
    size_t size() const { return voices_.size(); }

    // Writes `frames` interleaved frames (overwriting `out`) and answers the voices that
    // reached their end in this buffer; those are gone from the mixer afterwards.
    std::vector<VoiceId> render(float* out, size_t frames);

private:
    struct Voice {
        std::shared_ptr<const DecodedSound> sound;
        size_t position = 0; // in samples
    };

    AudioFormat format_;
    std::map<VoiceId, Voice> voices_;
};

} // namespace platform
