#pragma once
// Picture files to pixels and back: PNG and JPEG are read (remote icons are often JPEG),
// PNG is written. The one decoder of the platform: bundle images, remote icons and web page
// images all come through here.
#include "platform/render/Bitmap.h"

#include <memory>
#include <string>
#include <string_view>

namespace render {

// Larger than any picture of an app: a header claiming more on a side is refused before
// anything is allocated for it.
constexpr int kMaxImageSide = 4096;

// Null when the bytes are not a whole PNG or JPEG (a picture cut short or damaged is refused
// rather than patched up), or when `scale` is not positive. Safe on any thread.
std::shared_ptr<const Bitmap> decodeImage(std::string_view bytes, double scale = 1);
std::shared_ptr<const Bitmap> decodeImageFile(const std::string& hostPath, double scale = 1);

// Empty when the bitmap holds fewer pixels than its size says.
std::string encodePNG(const Bitmap& bitmap);
bool writePNGFile(const Bitmap& bitmap, const std::string& hostPath);

} // namespace render
