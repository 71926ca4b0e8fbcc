// The reference service's "Range" header: the first 4 bytes give the body's size, the rest
// is the header's value.
#include "service/ByteRange.h"

#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) {
        return 0;
    }
    uint32_t bodySize = 0;
    std::memcpy(&bodySize, data, 4);
    const std::string_view header(reinterpret_cast<const char*>(data) + 4, size - 4);
    auto range = chimora::service::ByteRange::parse(header, bodySize);
    // A range that is served lies inside the body.
    if (range && !range->whole && !(range->first <= range->last && range->last < bodySize)) {
        __builtin_trap();
    }
    return 0;
}
