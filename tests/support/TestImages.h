#pragma once
// Pictures for tests: bitmaps of one colour, and JPEG bytes written by libjpeg-turbo itself so
// that the decoder is checked against the library's own encoder. PNG bytes come from
// render::encodePNG.
#include "platform/render/Bitmap.h"
#include "platform/render/Canvas.h"

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// `width` × `height` pixels of one colour, 0xAARRGGBB premultiplied.
render::Bitmap solidBitmap(int width, int height, uint32_t argb);

enum class JpegStyle {
    Baseline,
    Progressive,
    Grey,
    Cmyk,
    // Grey, progressive, every coefficient in a scan of its own and refined in another: 128
    // scans, a valid picture no encoder makes.
    ScanPerCoefficient,
};
// The bitmap's colours (alpha dropped) as a JPEG; empty on failure.
std::string jpegBytes(const render::Bitmap& image, JpegStyle style = JpegStyle::Baseline,
                      int quality = 95);

// A canvas's pixels, row after row without the rows' padding: frames compared whole.
std::vector<uint32_t> canvasPixels(render::Canvas& canvas);

} // namespace testsupport
