#pragma once
// Fills image views from URLs: a memory cache of decoded images (least recently used out
// first, bounded in bytes and in images), then a disk cache of the fetched files under the device's
// Library/Caches/images/ (named by a hash of the URL), then the network. Decoding and the
// disk run off the main thread; callbacks run on the main thread.
//
// Views are named by a target key. A later load for the same key supersedes the earlier
// one, whose callback never runs, so a reused row shows the newest URL's image whatever
// order the replies come in. A failure (bytes that are no whole PNG or JPEG too) calls back
// with no image: the caller keeps its placeholder. Images come at one pixel per point. A
// memory-cache hit calls back at once, inside load().
#include "platform/render/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

class ImageMemoryCache;

class RemoteImageLoader : public std::enable_shared_from_this<RemoteImageLoader> {
public:
    using Image = std::shared_ptr<const render::Bitmap>;
    using Callback = std::function<void(Image)>;
    using TargetKey = const void*;

    static constexpr const char* kDefaultCacheDirectory = "/var/mobile/Library/Caches/images/";
    // A dozen screens of row icons at twice the point size (64×64 pixels, 16 KB each):
    // scrolling back finds them in memory, while paging through a long list stays
    // within a phone's budget. Icons dropped from memory come back from the disk cache.
    static constexpr size_t kDefaultMemoryBytes = 2u << 20;
    static constexpr size_t kDefaultMemoryImages = 128;
    static constexpr double kTimeoutSeconds = 30;

    static std::shared_ptr<RemoteImageLoader> shared();
    static std::shared_ptr<RemoteImageLoader>
    create(std::string cacheDirectory = kDefaultCacheDirectory,
           size_t memoryBytes = kDefaultMemoryBytes, size_t memoryImages = kDefaultMemoryImages);

    // Main thread.
    void load(TargetKey target, const std::string& url, Callback callback);
    void cancel(TargetKey target);
    void clearMemoryCache();

    // The device path of a URL's file in the disk cache.
    std::string diskCachePath(const std::string& url) const;

    RemoteImageLoader(std::string cacheDirectory, size_t memoryBytes,
                      size_t memoryImages); // use create
    ~RemoteImageLoader();

private:
    struct Target {
        uint64_t generation = 0;
        std::string url;
        Callback callback;
    };
    void fetch(const std::string& url);
    void arrived(const std::string& url, Image image);

    std::string cacheDirectory_;
    std::unique_ptr<ImageMemoryCache> memory_;
    std::map<TargetKey, Target> targets_;
    std::set<std::string> inFlight_;
    uint64_t nextGeneration_ = 1;
};
