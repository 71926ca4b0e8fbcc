#pragma once
// JPEG through libjpeg-turbo, behind ImageCodec (use that).
#include "platform/render/Bitmap.h"

#include <memory>
#include <string_view>

namespace render {

class JpegDecoder {
public:
    static bool isJpeg(std::string_view bytes);
    // Null unless the bytes are a whole JPEG at most `maxSide` pixels on a side, in grey or
    // colour (CMYK is refused). A picture the library would patch up (cut short, damaged
    // entropy data) is refused, so a broken download is never shown or kept.
    static std::shared_ptr<Bitmap> decode(std::string_view bytes, int maxSide);
};

} // namespace render
