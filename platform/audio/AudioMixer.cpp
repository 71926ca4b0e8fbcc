/*
 * Mixes voices by adding each one's next samples into a zeroed buffer, dropping the voices that
 * run out, and then clamping the sum.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>

namespace platform {

AudioMixer::AudioMixer(AudioFormat format) : format_(format) {}

bool AudioMixer::add(VoiceId id, std::shared_ptr<const DecodedSound> sound) {
    if (!sound || sound->format() != format_) {
        return false;
    }
    // An id that is already present is replaced, and its sound starts over from the beginning.
    voices_[id] = Voice{std::move(sound), 0};
    return true;
}

bool AudioMixer::remove(VoiceId id) {
    return voices_.erase(id) != 0;
}

std::vector<AudioMixer::VoiceId> AudioMixer::render(float* out, size_t frames) {
    const size_t wanted = frames * size_t(std::max(format_.channels, 0));
    std::fill(out, out + wanted, 0.0f);
    std::vector<VoiceId> finished;
    for (auto& [id, voice] : voices_) {
        const std::vector<float>& samples = voice.sound->samples;
        // For stereo with 1024 frames, 2048 samples are wanted. A voice with 3000 samples left
        // gives 2048 now and its last 952 in the next buffer, where it finishes.
        const size_t n = std::min(wanted, samples.size() - voice.position);
        for (size_t i = 0; i < n; ++i) {
            out[i] += samples[voice.position + i];
        }
        voice.position += n;
        if (voice.position >= samples.size()) {
            finished.push_back(id);
        }
    }
    // Voices are erased after the loop, because erasing inside the range-for would invalidate the
    // iterator in use.
    for (VoiceId id : finished) {
        voices_.erase(id);
    }
    // Overlapping voices can add up beyond full scale, so each sample is clamped to [-1, 1].
    std::for_each(out, out + wanted, [](float& s) { s = std::clamp(s, -1.0f, 1.0f); });
    return finished;
}

} // namespace platform
