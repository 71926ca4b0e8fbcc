#include "platform/audio/AudioServices.h"

#include "platform/audio/AudioOutput.h"
#include "platform/audio/AudioServices+Testing.h"
#include "platform/audio/SoundDecoder.h"
#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/NSBlockOperation.h"
#include "platform/foundation/NSOperationQueue.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

// One decode of one version of a file, shared by every id made from it. Guarded by the
// registry's mutex.
struct SoundLoad {
    bool done = false;
    std::shared_ptr<const platform::DecodedSound> sound; // absent when the decode failed
    int playsWaiting = 0;                                // asked for before it was done
};

struct SystemSound {
    std::string devicePath;
    std::shared_ptr<SoundLoad> load;
};

// The app makes a new id for every tap and never keeps them, so ids of an unchanged file
// share one decoded copy instead of holding one each.
struct CachedLoad {
    std::filesystem::file_time_type modified;
    uintmax_t size = 0;
    std::weak_ptr<SoundLoad> load;
};

struct Registry {
    std::mutex mutex;
    std::map<SystemSoundID, SystemSound> sounds;
    std::map<std::string, CachedLoad> loads; // by host path
    SystemSoundID nextId = 4097;

    std::condition_variable holdChanged;
    bool holdDecodes = false;
    uint64_t decodesFinished = 0;
    std::atomic<uint64_t> voicesStarted{0};
};

Registry& registry() {
    // Never destroyed: a decode may still run on the worker while the program exits.
    static Registry* r = new Registry();
    return *r;
}

// Decoding and converting a tone takes tens of milliseconds: one worker does them in turn,
// off the main thread. Never destroyed, like the page worker.
NSOperationQueue& decodeWorker() {
    static NSOperationQueue* queue = [] {
        auto* q = new NSOperationQueue();
        q->setMaxConcurrentOperationCount(1);
        return q;
    }();
    return *queue;
}

void startVoices(Registry& r, const std::shared_ptr<const platform::DecodedSound>& sound,
                 int count) {
    for (int i = 0; i < count; ++i) {
        // The output is safe to start from any thread; its finish callbacks (none here) would
        // run on the main thread.
        platform::AudioOutput::shared().start(sound, nullptr);
        r.voicesStarted.fetch_add(1);
    }
}

// On the worker: decodes the file, then starts the plays that were asked for meanwhile.
void decode(Registry& r, const std::shared_ptr<SoundLoad>& load,
            const std::filesystem::path& file) {
    {
        std::unique_lock lock(r.mutex);
        r.holdChanged.wait(lock, [&] { return !r.holdDecodes; });
    }
    std::string reason;
    auto sound = platform::SoundDecoder::decodeFile(file, &reason);
    if (sound) {
        // Brought to the output's format once for all the plays of the file.
        sound = platform::AudioOutput::shared().prepareSound(std::move(sound), &reason);
    }
    if (!sound) {
        std::fprintf(stderr, "audio: %s could not be decoded: %s\n", file.c_str(), reason.c_str());
    }
    int plays;
    {
        std::lock_guard lock(r.mutex);
        load->sound = sound;
        load->done = true;
        plays = std::exchange(load->playsWaiting, 0);
        ++r.decodesFinished;
    }
    if (sound) {
        startVoices(r, sound, plays);
    }
}

} // namespace

OSStatus AudioServicesCreateSystemSoundID(const NSURL& fileURL, SystemSoundID* outID) {
    if (!outID || !fileURL.isFileURL() || !platform::hasDeviceHost()) {
        return kAudio_ParamError;
    }
    const std::string devicePath = fileURL.path();
    const auto file = platform::deviceHost().hostPath(devicePath);
    if (!file) {
        return kAudio_ParamError;
    }
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(*file, ec);
    const auto size = ec ? 0 : std::filesystem::file_size(*file, ec);
    if (ec || !platform::SoundDecoder::probeFile(*file, nullptr)) {
        return kAudioServicesSystemSoundUnspecifiedError;
    }
    Registry& r = registry();
    std::shared_ptr<SoundLoad> load;
    bool fresh = false;
    {
        std::lock_guard lock(r.mutex);
        auto& cached = r.loads[file->string()];
        load = cached.load.lock();
        // A decode that failed is tried again: the file may have been mended in place.
        if (!load || cached.modified != modified || cached.size != size ||
            (load->done && !load->sound)) {
            load = std::make_shared<SoundLoad>();
            cached = {modified, size, load};
            fresh = true;
        }
        const SystemSoundID id = r.nextId++;
        r.sounds[id] = {devicePath, load};
        *outID = id;
    }
    if (fresh) {
        decodeWorker().addOperation(NSBlockOperation::blockOperationWithBlock(
            [&r, load, path = *file] { decode(r, load, path); }));
    }
    return kAudioServicesNoError;
}

void AudioServicesPlaySystemSound(SystemSoundID inSystemSoundID) {
    Registry& r = registry();
    std::string devicePath;
    std::shared_ptr<const platform::DecodedSound> ready;
    {
        std::lock_guard lock(r.mutex);
        auto it = r.sounds.find(inSystemSoundID);
        if (it == r.sounds.end()) {
            return;
        }
        devicePath = it->second.devicePath;
        SoundLoad& load = *it->second.load;
        if (load.done) {
            ready = load.sound;
        } else {
            ++load.playsWaiting; // started by the worker when the decode ends
        }
    }
    if (platform::hasDeviceHost()) {
        platform::deviceHost().recordSound(platform::SoundKind::System, devicePath);
    }
    if (ready) {
        startVoices(r, ready, 1);
    }
}

OSStatus AudioServicesDisposeSystemSoundID(SystemSoundID inSystemSoundID) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The decode keeps its load, so plays asked for before this still start.
    return r.sounds.erase(inSystemSoundID) != 0 ? kAudioServicesNoError
                                                : kAudioServicesBadSpecifierError;
}

namespace platform {

uint64_t systemSoundDecodesFinishedForTesting() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.decodesFinished;
}

uint64_t systemSoundVoicesStartedForTesting() {
    return registry().voicesStarted.load();
}

void holdSystemSoundDecodesForTesting(bool hold) {
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        r.holdDecodes = hold;
    }
    r.holdChanged.notify_all();
}

} // namespace platform
