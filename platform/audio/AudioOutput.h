#pragma once
// The device's one audio output, shared by system sounds and players. Opened on first use,
// at the device's own rate, so that sounds brought to its format when they are loaded play
// without further conversion. When no output device can be opened at all, sounds still
// "play" for their duration, so callers see the same sequence of events either way.
//
// A playing sound does not count as activity for the run loop's idle test: a tone lasts
// seconds, and scripts that wait for idle after a tap should not wait for it to end (the
// app does nothing when a sound ends besides an optional log line).
#include "platform/audio/DecodedSound.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

class AudioMixer;

class AudioOutput {
public:
    using VoiceId = uint64_t;

    static AudioOutput& shared();

    // Opens the output if not done yet (slow the first time). Safe from any thread.
    void prepare();
    // The rate and channels the output plays (opening it if needed).
    AudioFormat format();
    // The sound in the output's format, converted now unless it is in it already; absent,
    // with the reason in `error` (when given), when it cannot be converted.
    std::shared_ptr<const DecodedSound> prepareSound(std::shared_ptr<const DecodedSound> sound,
                                                     std::string* error);
    // Starts a voice at once; a sound not made by prepareSound is converted here first (one
    // that cannot be ends at once). `onFinished` (given the id) runs on the main thread when the
    // sound has played to its end, never after stop(). Answers a non-zero id.
    VoiceId start(std::shared_ptr<const DecodedSound> sound,
                  std::function<void(VoiceId)> onFinished);
    // Answers whether the voice was still playing.
    bool stop(VoiceId id);
    bool isPlaying(VoiceId id) const;

    // Whether a real (possibly dummy) output device is open; false means timed silence.
    bool hasDevice();

    // Called by the output device's thread: `samples` interleaved samples of the format.
    void fill(float* out, size_t samples);

private:
    AudioOutput() = default;
    void open();
    // On the main thread: runs the voice's finish callback unless it was stopped.
    void finish(VoiceId id);

    std::once_flag opened_;
    unsigned deviceId_ = 0;
    AudioFormat format_;
    mutable std::mutex mutex_;
    std::unique_ptr<AudioMixer> mixer_;
    std::map<VoiceId, std::function<void(VoiceId)>> pending_; // finish callbacks of live voices
    VoiceId nextId_ = 1;
};

} // namespace platform
