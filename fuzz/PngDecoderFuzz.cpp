// Pictures: icons fetched from the catalogue and images of the app's bundle, both PNG.
#include "platform/net/ImageDecoder.h"
#include "platform/render/Canvas.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A decoded image must have positive sides and exactly one ARGB value per pixel, or the trap
    // makes the fuzzer report the input.
    if (auto image = ImageDecoder::decode(bytes)) {
        if (image->width <= 0 || image->height <= 0 ||
            image->argb.size() != static_cast<size_t>(image->width) * image->height) {
            __builtin_trap();
        }
    }
    // The same bytes also go through render::decodeImage, held to the same shape checks.
    if (auto bitmap = render::decodeImage(bytes, 2)) {
        if (bitmap->width <= 0 || bitmap->height <= 0 ||
            bitmap->argb.size() != static_cast<size_t>(bitmap->width) * bitmap->height) {
            __builtin_trap();
        }
    }
    return 0;
}
