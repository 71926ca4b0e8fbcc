#include "platform/audio/AudioOutput.h"

#include "platform/audio/AudioMixer.h"
#include "platform/audio/SoundResampler.h"
#include "platform/foundation/RunLoop.h"

#include <SDL.h>

#include <cstdio>

namespace platform {

namespace {

// Asked for; the device may answer with another rate. Also the format of timed silence.
constexpr AudioFormat kPreferred{44100, 2};

void audioCallback(void* user, Uint8* stream, int length) {
    static_cast<AudioOutput*>(user)->fill(reinterpret_cast<float*>(stream),
                                          size_t(length) / sizeof(float));
}

} // namespace

AudioOutput& AudioOutput::shared() {
    // Never destroyed: the device thread may still call in while the process exits.
    static AudioOutput* output = new AudioOutput();
    return *output;
}

void AudioOutput::prepare() {
    std::call_once(opened_, [this] { open(); });
}

bool AudioOutput::hasDevice() {
    prepare();
    return deviceId_ != 0;
}

AudioFormat AudioOutput::format() {
    prepare();
    return format_;
}

std::shared_ptr<const DecodedSound>
AudioOutput::prepareSound(std::shared_ptr<const DecodedSound> sound, std::string* error) {
    return SoundResampler::convert(std::move(sound), format(), error);
}

void AudioOutput::open() {
    format_ = kPreferred;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        SDL_AudioSpec want{};
        want.freq = kPreferred.sampleRate;
        want.format = AUDIO_F32SYS;
        want.channels = Uint8(kPreferred.channels);
        want.samples = 1024;
        want.callback = audioCallback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // The device's own rate and channels, so that SDL passes on what the mixer makes from
        // sounds converted at load. Samples stay float: the mixer sums in float, and turning that
        // into a device's integers is a cast, not a resampling.
        deviceId_ =
            SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
        if (deviceId_ != 0 && (have.freq <= 0 || have.channels == 0)) {
            SDL_CloseAudioDevice(deviceId_);
            deviceId_ = 0;
        }
        if (deviceId_ != 0) {
            format_ = {have.freq, int(have.channels)};
        } else {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (deviceId_ == 0) {
        std::fprintf(stderr, "audio: no output (%s); sounds are timed silence\n", SDL_GetError());
    }
    {
        std::lock_guard lock(mutex_);
        mixer_ = std::make_unique<AudioMixer>(format_);
    }
    if (deviceId_ != 0) {
        SDL_PauseAudioDevice(deviceId_, 0);
    }
}

AudioOutput::VoiceId AudioOutput::start(std::shared_ptr<const DecodedSound> sound,
                                        std::function<void(VoiceId)> onFinished) {
    sound = prepareSound(std::move(sound), nullptr);
    if (!sound) {
        auto silence = std::make_shared<DecodedSound>();
        silence->sampleRate = format_.sampleRate;
        silence->channels = format_.channels;
        sound = std::move(silence);
    }
    const double seconds = sound->duration();
    VoiceId id;
    {
        std::lock_guard lock(mutex_);
        id = nextId_++;
        pending_[id] = std::move(onFinished);
        mixer_->add(id, std::move(sound));
    }
    if (deviceId_ == 0) {
        // Timed silence: the voice ends when its duration has passed, unless stopped first.
        RunLoop::main().dispatchAfter(seconds, [this, id] {
            bool ended;
            {
                std::lock_guard lock(mutex_);
                ended = mixer_->remove(id);
            }
            if (ended) {
                finish(id);
            }
        });
    }
    return id;
}

bool AudioOutput::stop(VoiceId id) {
    std::lock_guard lock(mutex_);
    pending_.erase(id);
    return mixer_ && mixer_->remove(id);
}

bool AudioOutput::isPlaying(VoiceId id) const {
    std::lock_guard lock(mutex_);
    return mixer_ && mixer_->contains(id);
}

void AudioOutput::fill(float* out, size_t samples) {
    std::lock_guard lock(mutex_);
    for (VoiceId id : mixer_->render(out, samples / size_t(format_.channels))) {
        // Looked up again on the main thread so that a stop() in between still wins.
        RunLoop::main().dispatch([this, id] { finish(id); });
    }
}

void AudioOutput::finish(VoiceId id) {
    std::function<void(VoiceId)> done;
    {
        std::lock_guard lock(mutex_);
        auto it = pending_.find(id);
        if (it == pending_.end()) {
            return;
        }
        done = std::move(it->second);
        pending_.erase(it);
    }
    if (done) {
        done(id);
    }
}

} // namespace platform
