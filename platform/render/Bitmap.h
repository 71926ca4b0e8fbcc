#pragma once
// The one pixel type of the platform: what decoders hand out, the memory cache keeps and the
// canvas draws.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace render {

// Premultiplied ARGB32 pixels in native byte order, rows top to bottom without padding;
// `scale` pixels per point.
struct Bitmap {
    int width = 0;
    int height = 0;
    double scale = 1;
    std::vector<uint32_t> argb; // width * height

    double pointWidth() const { return width / scale; }
    double pointHeight() const { return height / scale; }
    size_t byteCount() const { return argb.size() * sizeof(uint32_t); }
};

} // namespace render
