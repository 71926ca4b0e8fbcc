#pragma once
// PNG through libpng, behind ImageCodec (use that): the header and chunk layout are checked
// before libpng is handed the bytes.
#include "platform/render/Bitmap.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace render {

class PngCodec {
public:
    static bool isPng(std::string_view bytes);
    // Null unless the bytes are a whole PNG at most `maxSide` pixels on a side.
    static std::shared_ptr<Bitmap> decode(std::string_view bytes, int maxSide);
    // Rows of premultiplied ARGB32 pixels, `stride` bytes apart; empty on failure.
    static std::string encode(const unsigned char* pixels, int width, int height, size_t stride);
    // The same written to a file; false when it could not be.
    static bool write(const unsigned char* pixels, int width, int height, size_t stride,
                      const std::string& hostPath);
};

} // namespace render
