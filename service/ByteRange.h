#pragma once
// The single byte range of a "Range" request header, as tone files and icons honour it.
#include <cstddef>
#include <optional>
#include <string_view>

namespace chimora::service {

struct ByteRange {
    std::size_t first = 0, last = 0; // inclusive, within the body
    bool whole = true;               // no range asked for: the whole body with 200

    // Reads `header` against a body of `size` bytes. Absent when the range cannot be
    // satisfied (416). Multiple ranges are not offered, so they read as the whole body, as
    // does a unit other than "bytes".
    static std::optional<ByteRange> parse(std::string_view header, std::size_t size);
};

} // namespace chimora::service
