#include "platform/render/PngCodec.h"

#include "platform/render/PngHeader.h"

#include <png.h>

#include <cstring>
#include <fstream>
#include <vector>

namespace render {
namespace {

struct Source {
    std::string_view bytes;
    size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, size_t length) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (source->bytes.size() - source->at < length) {
        png_error(png, "cut short");
    }
    std::memcpy(out, source->bytes.data() + source->at, length);
    source->at += length;
}

void writeBytes(png_structp png, png_bytep data, size_t length) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), length);
}

void flushNothing(png_structp) {}

// libpng would print to standard error; what went wrong is the caller's null or empty answer.
void fail(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

uint8_t premultiply(uint8_t alpha, uint8_t colour) {
    const int t = alpha * colour + 0x80;
    return static_cast<uint8_t>((t + (t >> 8)) >> 8);
}

uint8_t unpremultiply(uint8_t alpha, uint32_t colour) {
    return static_cast<uint8_t>((colour * 255 + alpha / 2) / alpha);
}

// Every format (grey, palette, 16 bits, interlaced, transparency chunk) read as 8-bit RGBA.
// Holds no object with a destructor: libpng leaves it by longjmp on any error.
bool readRGBA(png_structp png, png_infop info, Source* source, png_bytepp rows, png_uint_32 width,
              png_uint_32 height) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, source, readBytes);
    png_set_user_limits(png, width, height);
    // Every chunk's own check value already covers the compressed pixels (a damaged one is
    // refused); the stream's second checksum over the inflated bytes adds nothing but time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    png_read_info(png, info);
    png_uint_32 w = 0, h = 0;
    int depth = 0, colourType = 0, interlace = 0;
    png_get_IHDR(png, info, &w, &h, &depth, &colourType, &interlace, nullptr, nullptr);
    if (w != width || h != height) {
        return false;
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
    }
    if (depth == 16) {
        png_set_strip_16(png);
    }
    if (depth < 8) {
        png_set_packing(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    if (interlace != PNG_INTERLACE_NONE) {
        png_set_interlace_handling(png);
    }
    png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    if (png_get_bit_depth(png, info) != 8 || png_get_rowbytes(png, info) != size_t(width) * 4) {
        return false;
    }
    png_read_image(png, rows);
    png_read_end(png, info);
    return true;
}

bool opaque(const unsigned char* pixels, int width, int height, size_t stride) {
    for (int y = 0; y < height; ++y) {
        const unsigned char* row = pixels + size_t(y) * stride;
        // All alphas of a row at once: a plain loop the compiler can run several pixels wide.
        uint32_t all = 0xffffffff;
        for (int x = 0; x < width; ++x) {
            uint32_t p;
            std::memcpy(&p, row + size_t(x) * 4, sizeof p);
            all &= p;
        }
        if ((all >> 24) != 0xff) {
            return false;
        }
    }
    return true;
}

// A row of native ARGB32 as the PNG's RGB bytes; every pixel is opaque, so nothing is divided.
void opaqueRow(const unsigned char* pixels, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        uint32_t p;
        std::memcpy(&p, pixels + size_t(x) * 4, sizeof p);
        out[0] = static_cast<uint8_t>(p >> 16);
        out[1] = static_cast<uint8_t>(p >> 8);
        out[2] = static_cast<uint8_t>(p);
        out += 3;
    }
}

// A row of premultiplied native ARGB32 as the PNG's straight RGBA bytes.
void alphaRow(const unsigned char* pixels, int width, uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        uint32_t p;
        std::memcpy(&p, pixels + size_t(x) * 4, sizeof p);
        const auto alpha = static_cast<uint8_t>(p >> 24);
        uint8_t* o = out + size_t(x) * 4;
        if (alpha == 0) {
            std::memset(o, 0, 4);
        } else if (alpha == 0xff) {
            o[0] = static_cast<uint8_t>(p >> 16);
            o[1] = static_cast<uint8_t>(p >> 8);
            o[2] = static_cast<uint8_t>(p);
            o[3] = alpha;
        } else {
            o[0] = unpremultiply(alpha, (p >> 16) & 0xff);
            o[1] = unpremultiply(alpha, (p >> 8) & 0xff);
            o[2] = unpremultiply(alpha, p & 0xff);
            o[3] = alpha;
        }
    }
}

// Holds no object with a destructor: libpng leaves it by longjmp on any error.
// An opaque picture (a screen's frame) is written without its alpha channel: a quarter less
// to filter and compress, and it decodes to the same pixels.
bool writeRows(png_structp png, png_infop info, std::string* out, const unsigned char* pixels,
               int width, int height, size_t stride, bool withAlpha, uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_write_fn(png, out, writeBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                 withAlpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        const unsigned char* source = pixels + size_t(y) * stride;
        if (withAlpha) {
            alphaRow(source, width, row);
        } else {
            opaqueRow(source, width, row);
        }
        png_write_row(png, row);
    }
    png_write_end(png, info);
    return true;
}

} // namespace

bool PngCodec::isPng(std::string_view bytes) {
    return bytes.size() >= 8 && bytes.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
}

std::shared_ptr<Bitmap> PngCodec::decode(std::string_view bytes, int maxSide) {
    // Refused on the header's word, before the decoder allocates for it.
    const auto size = pngSize(bytes);
    if (!size || size->width == 0 || size->height == 0 || size->width > uint32_t(maxSide) ||
        size->height > uint32_t(maxSide)) {
        return nullptr;
    }
    auto bitmap = std::make_shared<Bitmap>();
    bitmap->width = int(size->width);
    bitmap->height = int(size->height);
    bitmap->argb.resize(size_t(size->width) * size->height);
    std::vector<png_bytep> rows(size->height);
    for (size_t y = 0; y < rows.size(); ++y) {
        rows[y] = reinterpret_cast<png_bytep>(&bitmap->argb[y * size->width]);
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    Source source{bytes};
    const bool ok = info && readRGBA(png, info, &source, rows.data(), size->width, size->height);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        return nullptr;
    }
    // RGBA bytes to premultiplied native ARGB32, in place. Most pixels are opaque or clear,
    // and neither needs a multiplication.
    for (uint32_t& pixel : bitmap->argb) {
        uint8_t c[4];
        std::memcpy(c, &pixel, sizeof c);
        const uint8_t a = c[3];
        if (a == 0xff) {
            pixel = 0xff000000u | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2];
        } else {
            pixel = a == 0 ? 0
                           : uint32_t(a) << 24 | uint32_t(premultiply(a, c[0])) << 16 |
                                 uint32_t(premultiply(a, c[1])) << 8 | premultiply(a, c[2]);
        }
    }
    return bitmap;
}

std::string PngCodec::encode(const unsigned char* pixels, int width, int height, size_t stride) {
    if (!pixels || width <= 0 || height <= 0 || stride < size_t(width) * 4) {
        return {};
    }
    std::string out;
    std::vector<uint8_t> row(size_t(width) * 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, fail, ignoreWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool withAlpha = !opaque(pixels, width, height, stride);
    const bool ok =
        info && writeRows(png, info, &out, pixels, width, height, stride, withAlpha, row.data());
    png_destroy_write_struct(&png, &info);
    if (!ok) {
        return {};
    }
    return out;
}

bool PngCodec::write(const unsigned char* pixels, int width, int height, size_t stride,
                     const std::string& hostPath) {
    const std::string png = encode(pixels, width, height, stride);
    if (png.empty()) {
        return false;
    }
    std::ofstream file(hostPath, std::ios::binary | std::ios::trunc);
    file.write(png.data(), static_cast<std::streamsize>(png.size()));
    file.close();
    return static_cast<bool>(file);
}

} // namespace render
