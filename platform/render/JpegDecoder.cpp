#include "platform/render/JpegDecoder.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
// The library's headers need the two above first, and the message codes its settings.
#include <jpeglib.h>

#include <jerror.h>

namespace render {
namespace {

// A progressive picture can carry any number of scans, each a pass over the whole picture;
// real ones have about ten.
constexpr int kMaxScans = 100;
// The coefficients of a progressive picture are kept whole until its last scan; this lets
// a 4096-pixel square in common subsampling through and refuses more.
constexpr long kMaxWorkingBytes = 64L << 20;

struct Failure {
    jpeg_error_mgr manager; // first: the library hands back a pointer to it
    jmp_buf jump;
};

[[noreturn]] void fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// Warnings that the picture's data is damaged or cut short: the library would go on and fill
// the rest with grey. Others (odd markers, stray bytes between segments) are let through.
void onMessage(j_common_ptr info, int level) {
    if (level >= 0) {
        return; // tracing
    }
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
    case JWRN_BOGUS_PROGRESSION:
        fail(info);
    default:
        break;
    }
}

void countScans(j_common_ptr info) {
    if (info->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) {
        fail(info);
    }
}

// Pixels as native-endian ARGB32 words; the library fills the alpha byte with 0xff.
constexpr J_COLOR_SPACE kNativeARGB =
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? JCS_EXT_BGRA : JCS_EXT_ARGB;

struct Reading {
    jpeg_decompress_struct info{};
    Failure failure{};
    jpeg_progress_mgr progress{};
    std::shared_ptr<Bitmap> bitmap;
};

// Holds no object with a destructor: the library leaves it by longjmp on any error.
bool readPixels(Reading* r, std::string_view bytes, int maxSide) {
    r->info.err = jpeg_std_error(&r->failure.manager);
    r->failure.manager.error_exit = fail;
    r->failure.manager.emit_message = onMessage;
    if (setjmp(r->failure.jump)) {
        return false;
    }
    jpeg_create_decompress(&r->info);
    r->info.mem->max_memory_to_use = kMaxWorkingBytes;
    r->progress.progress_monitor = countScans;
    r->info.progress = &r->progress;
    jpeg_mem_src(&r->info, reinterpret_cast<const unsigned char*>(bytes.data()),
                 static_cast<unsigned long>(bytes.size()));
    if (jpeg_read_header(&r->info, TRUE) != JPEG_HEADER_OK) {
        return false;
    }
    // Refused on the header's word, before the library allocates for it.
    if (r->info.image_width == 0 || r->info.image_height == 0 ||
        r->info.image_width > JDIMENSION(maxSide) || r->info.image_height > JDIMENSION(maxSide)) {
        return false;
    }
    r->info.out_color_space = kNativeARGB;
    jpeg_start_decompress(&r->info);
    const JDIMENSION width = r->info.output_width;
    const JDIMENSION height = r->info.output_height;
    if (r->info.output_components != 4 || width > JDIMENSION(maxSide) ||
        height > JDIMENSION(maxSide)) {
        return false;
    }
    r->bitmap = std::make_shared<Bitmap>();
    r->bitmap->width = int(width);
    r->bitmap->height = int(height);
    r->bitmap->argb.resize(size_t(width) * height);
    while (r->info.output_scanline < height) {
        JSAMPROW row =
            reinterpret_cast<JSAMPROW>(&r->bitmap->argb[size_t(r->info.output_scanline) * width]);
        if (jpeg_read_scanlines(&r->info, &row, 1) != 1) {
            return false;
        }
    }
    jpeg_finish_decompress(&r->info);
    return true;
}

} // namespace

bool JpegDecoder::isJpeg(std::string_view bytes) {
    return bytes.size() >= 3 && bytes.substr(0, 3) == std::string_view("\xff\xd8\xff", 3);
}

std::shared_ptr<Bitmap> JpegDecoder::decode(std::string_view bytes, int maxSide) {
    if (!isJpeg(bytes)) {
        return nullptr;
    }
    Reading reading;
    const bool ok = readPixels(&reading, bytes, maxSide);
    jpeg_destroy_decompress(&reading.info);
    return ok ? std::move(reading.bitmap) : nullptr;
}

} // namespace render
