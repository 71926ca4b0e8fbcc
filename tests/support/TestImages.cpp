/*
 * Builds test pictures: solid-colour bitmaps, JPEG bytes made by libjpeg through its in-memory
 * destination, and a canvas's pixels copied out without row padding. jpegBytes turns the bitmap
 * into packed samples with as many channels as components() gives for the style, builds the scan
 * script if the style needs one, and hands both to compress. compress catches library errors by
 * longjmp and returns false. jpegBytes then releases the encoder and the output buffer on both
 * paths.
 */
#include "tests/support/TestImages.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
// The library's header needs the three above first.
#include <jpeglib.h>

#include <cstring>
#include <vector>

namespace testsupport {

// Width and height are multiplied as size_t, so large sizes do not overflow int before the pixel
// count is known.
render::Bitmap solidBitmap(int width, int height, uint32_t argb) {
    render::Bitmap b;
    b.width = width;
    b.height = height;
    b.argb.assign(static_cast<size_t>(width) * static_cast<size_t>(height), argb);
    return b;
}

namespace {

// The error manager must stay the first member: fail casts the library's error pointer back to the
// whole Failure to reach the jump buffer.
struct Failure {
    jpeg_error_mgr manager;
    jmp_buf jump;
};

// Baseline and Progressive take the default of three samples per pixel.
int components(JpegStyle style) {
    switch (style) {
    case JpegStyle::Grey:
    case JpegStyle::ScanPerCoefficient:
        return 1;
    case JpegStyle::Cmyk:
        return 4;
    default:
        return 3;
    }
}

// Replaces the library's default error exit, so a bad encode returns to the setjmp in compress and
// does not end the test process.
[[noreturn]] void fail(j_common_ptr info) {
    std::longjmp(reinterpret_cast<Failure*>(info->err)->jump, 1);
}

// DC first and refined, then each AC coefficient first at half precision and then refined.
std::vector<jpeg_scan_info> scanPerCoefficient() {
    // Every scan covers component 0 only, so the script fits just the one-component styles. For k
    // = 0, the DC pass has Ah 0 and Al 1 and its refinement has Ah 1 and Al 0.
    std::vector<jpeg_scan_info> scans;
    for (int k = 0; k < 64; ++k) {
        for (int refine = 0; refine < 2; ++refine) {
            jpeg_scan_info s{};
            s.comps_in_scan = 1;
            s.component_index[0] = 0;
            s.Ss = k;
            s.Se = k;
            s.Ah = refine;
            s.Al = 1 - refine;
            scans.push_back(s);
        }
    }
    return scans;
}

// No object with a destructor here: the library leaves by longjmp on errors.
bool compress(jpeg_compress_struct* info, Failure* failure, const unsigned char* rgb, int width,
              int height, JpegStyle style, int quality, const std::vector<jpeg_scan_info>* scans,
              unsigned char** out, unsigned long* size) {
    // The error manager has to be in place before jpeg_create_compress, because creation itself
    // can fail.
    info->err = jpeg_std_error(&failure->manager);
    failure->manager.error_exit = fail;
    // setjmp answers 0 when first called and nonzero when fail jumps back; the caller still
    // destroys info after a false answer.
    if (setjmp(failure->jump)) {
        return false;
    }
    jpeg_create_compress(info);
    // The library allocates the output buffer and stores its pointer and length in out and size;
    // jpegBytes frees it with std::free.
    jpeg_mem_dest(info, out, size);
    info->image_width = JDIMENSION(width);
    info->image_height = JDIMENSION(height);
    info->input_components = components(style);
    info->in_color_space = style == JpegStyle::Cmyk ? JCS_CMYK
                           : components(style) == 1 ? JCS_GRAYSCALE
                                                    : JCS_RGB;
    // jpeg_set_defaults reads in_color_space, which is why that is set first, and it resets
    // quality and scans, which is why they come after.
    jpeg_set_defaults(info);
    jpeg_set_quality(info, quality, TRUE);
    if (style == JpegStyle::Progressive) {
        jpeg_simple_progression(info);
    } else if (!scans->empty()) {
        info->scan_info = scans->data();
        info->num_scans = static_cast<int>(scans->size());
    }
    jpeg_start_compress(info, TRUE);
    // With three components and width 4, each row spans 12 bytes of samples.
    const size_t stride = size_t(width) * size_t(info->input_components);
    while (info->next_scanline < info->image_height) {
        auto row = const_cast<JSAMPROW>(rgb + size_t(info->next_scanline) * stride);
        jpeg_write_scanlines(info, &row, 1);
    }
    jpeg_finish_compress(info);
    return true;
}

} // namespace

std::string jpegBytes(const render::Bitmap& image, JpegStyle style, int quality) {
    std::vector<unsigned char> samples;
    for (uint32_t p : image.argb) {
        const unsigned char r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
        switch (components(style)) {
        case 1:
            // The weights add up to 1000, so white stays 255 and pure red (r = 255) gives 255 *
            // 299 / 1000 = 76.
            samples.push_back(static_cast<unsigned char>((r * 299 + g * 587 + b * 114) / 1000));
            break;
        case 4: // the values do not matter: CMYK is refused
            samples.insert(samples.end(), {r, g, b, 0xff});
            break;
        default:
            samples.insert(samples.end(), {r, g, b});
        }
    }
    jpeg_compress_struct info{};
    Failure failure{};
    unsigned char* out = nullptr;
    unsigned long size = 0;
    const std::vector<jpeg_scan_info> scans = style == JpegStyle::ScanPerCoefficient
                                                  ? scanPerCoefficient()
                                                  : std::vector<jpeg_scan_info>{};
    const bool ok = compress(&info, &failure, samples.data(), image.width, image.height, style,
                             quality, &scans, &out, &size);
    // This runs whether compress succeeded or failed.
    jpeg_destroy_compress(&info);
    // A failed encode gives an empty string, which is the failure result the header promises.
    std::string bytes = ok && out ? std::string(reinterpret_cast<char*>(out), size) : "";
    std::free(out);
    return bytes;
}

std::vector<uint32_t> canvasPixels(render::Canvas& canvas) {
    int w = 0, h = 0, stride = 0;
    const unsigned char* data = canvas.pixels(w, h, stride);
    // stride counts bytes and may be larger than w * 4. With w = 3 and stride 16, each row copies
    // 12 bytes and skips 4.
    std::vector<uint32_t> out(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        std::memcpy(&out[static_cast<size_t>(y) * w], data + static_cast<size_t>(y) * stride,
                    static_cast<size_t>(w) * 4);
    }
    return out;
}

} // namespace testsupport
