// Pictures: icons fetched from the catalogue, images of web pages and of the app's bundle, all
// through the one decoder. Built twice, once per format's seeds (png_decoder, jpeg_decoder).
#include "platform/render/ImageCodec.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (auto bitmap = render::decodeImage(bytes, 2)) {
        if (bitmap->width <= 0 || bitmap->height <= 0 || bitmap->width > render::kMaxImageSide ||
            bitmap->height > render::kMaxImageSide ||
            bitmap->argb.size() != static_cast<size_t>(bitmap->width) * bitmap->height) {
            __builtin_trap();
        }
    }
    return 0;
}
