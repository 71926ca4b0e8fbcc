/*
 * Serves images to views by URL on the main thread, from memory, then a disk file, then the
 * network. load() records each view's newest request in targets_ and answers memory hits at once.
 * It starts one fetch per URL, tracked in inFlight_, so views waiting on the same URL share one
 * transfer. fetch() reads the disk file or downloads and decodes on the background queue, then
 * returns to the main thread, where arrived() caches the image and answers every target still on
 * that URL.
 */
#include "platform/net/RemoteImageLoader.h"

#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/BackgroundQueue.h"
#include "platform/net/HttpEngine.h"
#include "platform/net/ImageMemoryCache.h"
#include "platform/render/ImageCodec.h"

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Icons are small; a reply far beyond this is not one.
constexpr size_t kMaxImageBytes = 8u << 20;

// Prints the 64-bit hash as 16 lowercase hex digits, so every URL gets a fixed-length file name
// with no path characters; name holds the 16 digits plus the terminator.
std::string hashName(const std::string& url) {
    uint64_t h = 1469598103934665603ull; // FNV-1a, 64 bits: short, stable across runs
    for (unsigned char c : url) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char name[17];
    std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(h));
    return name;
}

std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

// Written beside the final name and renamed, so a reader never sees half a file.
void writeFile(const fs::path& path, const std::string& bytes) {
    // Numbers each temporary name, so two threads writing the same URL's file at once never share
    // one.
    static std::atomic<unsigned> serial{0};
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    fs::path temp = path;
    temp += ".part" + std::to_string(serial++);
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            out.close();
            fs::remove(temp, ec);
            return;
        }
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
    }
}

} // namespace

// Built once with the default directory and limits and never deleted, so it stays valid for any
// caller during exit.
std::shared_ptr<RemoteImageLoader> RemoteImageLoader::shared() {
    static auto* loader = new std::shared_ptr<RemoteImageLoader>(create());
    return *loader;
}

std::shared_ptr<RemoteImageLoader>
RemoteImageLoader::create(std::string cacheDirectory, size_t memoryBytes, size_t memoryImages) {
    return std::make_shared<RemoteImageLoader>(std::move(cacheDirectory), memoryBytes,
                                               memoryImages);
}

RemoteImageLoader::RemoteImageLoader(std::string cacheDirectory, size_t memoryBytes,
                                     size_t memoryImages)
    : cacheDirectory_(std::move(cacheDirectory)),
      memory_(std::make_unique<ImageMemoryCache>(memoryBytes, memoryImages)) {
    // Ensures a trailing slash so diskCachePath can append the hash directly; an empty directory
    // becomes "/".
    if (cacheDirectory_.empty() || cacheDirectory_.back() != '/') {
        cacheDirectory_ += '/';
    }
}

RemoteImageLoader::~RemoteImageLoader() = default;

std::string RemoteImageLoader::diskCachePath(const std::string& url) const {
    return cacheDirectory_ + hashName(url);
}

void RemoteImageLoader::clearMemoryCache() {
    memory_->clear();
}

// Only forgets the target: a fetch already running still finishes and fills the caches, but this
// target is not called.
void RemoteImageLoader::cancel(TargetKey target) {
    targets_.erase(target);
}

void RemoteImageLoader::load(TargetKey target, const std::string& url, Callback callback) {
    // Each load gets a new generation, so a queued empty-URL answer can tell it was superseded:
    // load(A) with an empty URL takes 1, a second load(A) takes 2, and the queued task finds 2 and
    // returns without calling.
    uint64_t generation = nextGeneration_++;
    targets_[target] = Target{generation, url, std::move(callback)};
    if (url.empty()) {
        // Still answered later, like any other failure.
        dispatchMain([weak = weak_from_this(), target, generation] {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            auto it = self->targets_.find(target);
            if (it == self->targets_.end() || it->second.generation != generation) {
                return;
            }
            Callback done = std::move(it->second.callback);
            self->targets_.erase(it);
            if (done) {
                done(nullptr);
            }
        });
        return;
    }
    // The target is erased before its callback runs, so the callback may call load or cancel for
    // the same key without its new entry being removed.
    if (Image image = memory_->get(url)) {
        Callback done = std::move(targets_[target].callback);
        targets_.erase(target);
        if (done) {
            done(image);
        }
        return;
    }
    // Only the first request for a URL starts a fetch; later ones just wait in targets_ and are
    // answered together by arrived().
    if (inFlight_.insert(url).second) {
        fetch(url);
    }
}

void RemoteImageLoader::fetch(const std::string& url) {
    // Without a host path for the cache file, the disk is neither read nor written.
    std::optional<fs::path> disk = platform::deviceHost().hostPath(diskCachePath(url));
    // Matched by the endActivity in deliver's main-thread task, which runs even when the loader is
    // gone.
    RunLoop::main().beginActivity(); // until the result is back on the main thread
    auto deliver = [weak = weak_from_this(), url](Image image) {
        dispatchMain([weak, url, image] {
            if (auto self = weak.lock()) {
                self->arrived(url, image);
            }
            RunLoop::main().endActivity();
        });
    };
    BackgroundQueue::shared().post([url, disk, deliver] {
        if (disk) {
            if (auto bytes = readFile(*disk)) {
                if (Image image = render::decodeImage(*bytes)) {
                    deliver(image);
                    return;
                }
            }
        }
        auto body = std::make_shared<std::string>();
        HttpEngine::Transfer t;
        t.url = url;
        t.timeoutSeconds = kTimeoutSeconds;
        t.onBody = [body](long, const std::string&, std::string_view chunk) {
            if (body->size() + chunk.size() > kMaxImageBytes) {
                return false;
            }
            body->append(chunk);
            return true;
        };
        t.onDone = [body, disk, deliver](HttpEngine::Result r) {
            if (r.error || r.status < 200 || r.status > 299) {
                deliver(nullptr);
                return;
            }
            // Only bytes that decode are written, so a file in the disk cache is one that decoded
            // when stored.
            BackgroundQueue::shared().post([body, disk, deliver] {
                Image image = render::decodeImage(*body);
                if (image && disk) {
                    writeFile(*disk, *body);
                }
                deliver(image);
            });
        };
        HttpEngine::shared().start(std::move(t));
    });
}

void RemoteImageLoader::arrived(const std::string& url, Image image) {
    inFlight_.erase(url);
    if (image) {
        memory_->put(url, image);
    }
    // Callbacks are gathered before any runs, so one that calls load or cancel cannot disturb this
    // loop over targets_.
    std::vector<Callback> waiting;
    for (auto it = targets_.begin(); it != targets_.end();) {
        if (it->second.url == url) {
            waiting.push_back(std::move(it->second.callback));
            it = targets_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& done : waiting) {
        if (done) {
            done(image);
        }
    }
}
