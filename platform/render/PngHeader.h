#pragma once
// A PNG's size as its header chunk gives it, read before a decoder is handed the bytes: the
// decoder allocates the whole picture from these two numbers before it reads a pixel, so a
// few hundred bytes claiming 30000 x 30000 would cost gigabytes. Chunks are checked too.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace render {

struct PngSize {
    uint32_t width = 0;
    uint32_t height = 0;
};

// Absent unless the bytes begin with the PNG signature and a header chunk and every chunk up
// to the end chunk lies within the bytes: the decoder allocates a chunk's buffer from its
// length before it reads the chunk, so 100 bytes claiming a 500 MB chunk would cost that.
inline std::optional<PngSize> pngSize(std::string_view bytes) {
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    auto number = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) {
            v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
        }
        return v;
    };
    if (bytes.size() < 24 || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0 ||
        bytes.substr(12, 4) != "IHDR") {
        return std::nullopt;
    }
    // Each chunk: length, type, data, check; the end chunk closes the picture.
    for (size_t at = sizeof kSignature; at + 12 <= bytes.size();) {
        const uint32_t length = number(at);
        if (length > bytes.size() - at - 12) {
            return std::nullopt;
        }
        if (bytes.substr(at + 4, 4) == "IEND") {
            return PngSize{number(16), number(20)};
        }
        at += 12 + static_cast<size_t>(length);
    }
    return std::nullopt; // cut short: no decoder would finish it anyway
}

} // namespace render
