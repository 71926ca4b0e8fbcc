#pragma once
// Decoded images by URL, the least recently used dropped first once the pixels pass a
// byte budget or the images a count (many tiny images cost more than their pixels).
// Main thread only.
#include "platform/render/Bitmap.h"

#include <cstddef>
#include <limits>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

class ImageMemoryCache {
public:
    explicit ImageMemoryCache(size_t capacityBytes,
                              size_t capacityCount = std::numeric_limits<size_t>::max())
        : capacity_(capacityBytes), capacityCount_(capacityCount) {}

    std::shared_ptr<const render::Bitmap> get(const std::string& url);
    // An image bigger than the whole budget is not kept.
    void put(const std::string& url, std::shared_ptr<const render::Bitmap> image);
    void clear();
    size_t bytes() const { return bytes_; }
    size_t count() const { return entries_.size(); }

private:
    using Entry = std::pair<std::string, std::shared_ptr<const render::Bitmap>>;
    void trim();

    size_t capacity_;
    size_t capacityCount_;
    size_t bytes_ = 0;
    std::list<Entry> entries_; // most recent first
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};
