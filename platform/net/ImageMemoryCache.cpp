/*
 * Keeps a recency list plus a map from URL to list position. get and put move an entry to the
 * front, and trim drops entries from the back until both budgets hold.
 */
#include "platform/net/ImageMemoryCache.h"

std::shared_ptr<const render::Bitmap> ImageMemoryCache::get(const std::string& url) {
    auto it = index_.find(url);
    if (it == index_.end()) {
        return nullptr;
    }
    // splice moves the node without invalidating the iterator stored in index_.
    entries_.splice(entries_.begin(), entries_, it->second);
    return it->second->second;
}

void ImageMemoryCache::put(const std::string& url, std::shared_ptr<const render::Bitmap> image) {
    if (!image || image->byteCount() > capacity_ || capacityCount_ == 0) {
        return;
    }
    auto it = index_.find(url);
    if (it != index_.end()) {
        bytes_ -= it->second->second->byteCount();
        entries_.erase(it->second);
        index_.erase(it);
    }
    bytes_ += image->byteCount();
    entries_.emplace_front(url, std::move(image));
    index_[url] = entries_.begin();
    trim();
}

void ImageMemoryCache::clear() {
    entries_.clear();
    index_.clear();
    bytes_ = 0;
}

void ImageMemoryCache::trim() {
    // Example: with a 100-byte budget holding B(30) and the least recently used A(60), putting
    // C(50) gives 140, so A is dropped, leaving 80.
    while ((bytes_ > capacity_ || entries_.size() > capacityCount_) && !entries_.empty()) {
        bytes_ -= entries_.back().second->byteCount();
        index_.erase(entries_.back().first);
        entries_.pop_back();
    }
}
