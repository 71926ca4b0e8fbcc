/*
 * Chooses a decoder by the bytes' leading signature, PNG first and then JPEG, caps both sides at
 * kMaxImageSide, and stamps the caller's scale on the result. Files are read whole and take the
 * same path. Encoding refuses bitmaps whose argb holds fewer than width × height pixels and passes
 * rows packed width × 4 bytes apart.
 */
#include "platform/render/ImageCodec.h"

#include "platform/render/JpegDecoder.h"
#include "platform/render/PngCodec.h"

#include <fstream>
#include <iterator>

namespace render {

std::shared_ptr<const Bitmap> decodeImage(std::string_view bytes, double scale) {
    // The negated comparison also refuses NaN, which fails every comparison.
    if (!(scale > 0)) {
        return nullptr;
    }
    std::shared_ptr<Bitmap> bitmap;
    if (PngCodec::isPng(bytes)) {
        bitmap = PngCodec::decode(bytes, kMaxImageSide);
    } else if (JpegDecoder::isJpeg(bytes)) {
        bitmap = JpegDecoder::decode(bytes, kMaxImageSide);
    }
    // When neither signature matches, bitmap stays null and is returned as it is.
    if (bitmap) {
        bitmap->scale = scale;
    }
    return bitmap;
}

std::shared_ptr<const Bitmap> decodeImageFile(const std::string& hostPath, double scale) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) {
        return nullptr;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return nullptr;
    }
    return decodeImage(bytes, scale);
}

namespace {

bool holdsItsPixels(const Bitmap& bitmap) {
    // The product is taken in size_t, so a side of 70000 squared does not overflow int before the
    // comparison.
    return bitmap.width > 0 && bitmap.height > 0 &&
           bitmap.argb.size() >= static_cast<size_t>(bitmap.width) * bitmap.height;
}

const unsigned char* bytesOf(const Bitmap& bitmap) {
    return reinterpret_cast<const unsigned char*>(bitmap.argb.data());
}

} // namespace

std::string encodePNG(const Bitmap& bitmap) {
    if (!holdsItsPixels(bitmap)) {
        return {};
    }
    return PngCodec::encode(bytesOf(bitmap), bitmap.width, bitmap.height,
                            static_cast<size_t>(bitmap.width) * 4);
}

bool writePNGFile(const Bitmap& bitmap, const std::string& hostPath) {
    return holdsItsPixels(bitmap) &&
           PngCodec::write(bytesOf(bitmap), bitmap.width, bitmap.height,
                           static_cast<size_t>(bitmap.width) * 4, hostPath);
}

} // namespace render
