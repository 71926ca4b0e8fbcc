#pragma once
// A map of at most `capacity` entries that drops the least recently used one first. Not
// locked: each owner keeps it on one thread.
#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <utility>

namespace render {

template <typename Value> class LruCache {
public:
    explicit LruCache(size_t capacity) : capacity_(capacity > 0 ? capacity : 1) {}
    LruCache(const LruCache&) = delete;
    LruCache& operator=(const LruCache&) = delete;

    // Null when absent; a hit becomes the most recent entry. The pointer stays valid until
    // the entry is dropped.
    Value* find(const std::string& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return nullptr;
        }
        entries_.splice(entries_.begin(), entries_, it->second);
        return &it->second->second;
    }

    // Replaces an entry of the same key; drops the oldest past the capacity.
    Value& put(std::string key, Value value) {
        if (auto it = index_.find(key); it != index_.end()) {
            entries_.erase(it->second);
            index_.erase(it);
        }
        entries_.emplace_front(std::move(key), std::move(value));
        index_.emplace(entries_.front().first, entries_.begin());
        while (entries_.size() > capacity_) {
            index_.erase(entries_.back().first);
            entries_.pop_back();
        }
        return entries_.front().second;
    }

    size_t size() const { return entries_.size(); }
    size_t capacity() const { return capacity_; }
    void clear() {
        index_.clear();
        entries_.clear();
    }

private:
    using Entry = std::pair<std::string, Value>;
    size_t capacity_;
    std::list<Entry> entries_; // most recent first
    std::unordered_map<std::string, typename std::list<Entry>::iterator> index_;
};

} // namespace render
