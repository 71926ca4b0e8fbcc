#pragma once
// A PNG's size as its header chunk gives it, read before a decoder is handed the bytes: the
// decoder allocates the whole picture from these two numbers before it reads a pixel, so a
// few hundred bytes claiming 30000 x 30000 would cost gigabytes.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace render {

struct PngSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Absent unless the bytes begin with the PNG signature and a header chunk.
inline std::optional<PngSize> pngSize(std::string_view bytes) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0 ||
        bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    auto number = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    return PngSize{number(16), number(20)};
}

} // namespace render
