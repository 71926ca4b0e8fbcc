#pragma once

#include <filesystem>
#include <utility>
#include <vector>

namespace chimora::service {

// Removes the files it was given unless released: a failed import leaves nothing behind.
class WrittenFiles {
public:
    WrittenFiles() = default;
    ~WrittenFiles() {
        std::error_code ec;
        for (const auto& path : paths_)
            std::filesystem::remove(path, ec);
    }
    WrittenFiles(const WrittenFiles&) = delete;
    WrittenFiles& operator=(const WrittenFiles&) = delete;

    void add(std::filesystem::path path) { paths_.push_back(std::move(path)); }
    void add(const std::vector<std::filesystem::path>& paths) {
        paths_.insert(paths_.end(), paths.begin(), paths.end());
    }
    void keep() { paths_.clear(); }

private:
    std::vector<std::filesystem::path> paths_;
};

} // namespace chimora::service
