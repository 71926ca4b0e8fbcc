// JPEG pictures as remote icons and web pages bring them: read in colour or grey, baseline or
// progressive; refused when cut short, damaged, in CMYK, or made of more scans than any real
// picture.
#include "platform/render/ImageCodec.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using testsupport::JpegStyle;

// Left half red, right half blue.
render::Bitmap halves(int width, int height) {
    render::Bitmap b = testsupport::solidBitmap(width, height, 0xFFFF0000);
    for (int y = 0; y < height; ++y) {
        for (int x = width / 2; x < width; ++x) {
            b.argb[size_t(y) * size_t(width) + size_t(x)] = 0xFF0000FF;
        }
    }
    return b;
}

// Colours that change from pixel to pixel, so that most of the file is entropy-coded data.
render::Bitmap busy(int width, int height) {
    render::Bitmap b = testsupport::solidBitmap(width, height, 0);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t r = uint32_t(x * 37 + y * 11) & 0xff, g = uint32_t(x * y) & 0xff;
            b.argb[size_t(y) * size_t(width) + size_t(x)] = 0xFF000000 | r << 16 | g << 8 | 0x40;
        }
    }
    return b;
}

// Where the entropy-coded data of the first scan begins: after its marker and header.
size_t startOfScanData(const std::string& jpeg) {
    const size_t marker = jpeg.find(std::string("\xff\xda", 2));
    if (marker == std::string::npos || marker + 4 > jpeg.size()) {
        return jpeg.size();
    }
    const size_t length = size_t(uint8_t(jpeg[marker + 2])) << 8 | uint8_t(jpeg[marker + 3]);
    return marker + 2 + length;
}

// Each channel within `tolerance` of the expected one (JPEG is lossy).
::testing::AssertionResult near(uint32_t actual, uint32_t expected, int tolerance = 12) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int a = int(actual >> shift & 0xff), e = int(expected >> shift & 0xff);
        if (std::abs(a - e) > tolerance) {
            return ::testing::AssertionFailure()
                   << std::hex << actual << " is not near " << expected;
        }
    }
    return ::testing::AssertionSuccess();
}

TEST(JpegDecoder, ReadsColourAndGreyBaselineAndProgressive) {
    const render::Bitmap source = halves(32, 16);
    for (JpegStyle style : {JpegStyle::Baseline, JpegStyle::Progressive}) {
        auto image = render::decodeImage(testsupport::jpegBytes(source, style), 2);
        ASSERT_TRUE(image) << int(style);
        EXPECT_EQ(image->width, 32);
        EXPECT_EQ(image->height, 16);
        EXPECT_DOUBLE_EQ(image->pointWidth(), 16);
        ASSERT_EQ(image->argb.size(), 32u * 16u);
        EXPECT_TRUE(near(image->argb[8 * 32 + 4], 0xFFFF0000));
        EXPECT_TRUE(near(image->argb[8 * 32 + 28], 0xFF0000FF));
        for (uint32_t p : image->argb) {
            ASSERT_EQ(p >> 24, 0xFFu) << "opaque";
        }
    }
    auto grey = render::decodeImage(
        testsupport::jpegBytes(testsupport::solidBitmap(8, 8, 0xFF808080), JpegStyle::Grey));
    ASSERT_TRUE(grey);
    EXPECT_TRUE(near(grey->argb[27], 0xFF808080, 2));
}

TEST(JpegDecoder, APictureCutShortIsRefused) {
    for (JpegStyle style : {JpegStyle::Baseline, JpegStyle::Progressive}) {
        const std::string whole = testsupport::jpegBytes(busy(64, 48), style);
        ASSERT_TRUE(render::decodeImage(whole));
        const size_t data = startOfScanData(whole);
        ASSERT_LT(data + 500, whole.size()) << "mostly pixel data";
        const size_t cuts[] = {whole.size() - 2 /* no end marker */,
                               whole.size() - 100,
                               (data + whole.size()) / 2,
                               data + 10,
                               data / 2,
                               3};
        for (size_t cut : cuts) {
            EXPECT_FALSE(render::decodeImage(whole.substr(0, cut)))
                << "cut at " << cut << " of " << whole.size() << ", style " << int(style);
        }
    }
}

TEST(JpegDecoder, DamagedDataIsRefusedRatherThanPatchedUp) {
    std::string bytes = testsupport::jpegBytes(busy(64, 48));
    // A marker in the middle of the entropy-coded data: the segment ends early.
    const size_t at = (startOfScanData(bytes) + bytes.size()) / 2;
    bytes[at] = '\xff';
    bytes[at + 1] = '\xd9';
    EXPECT_FALSE(render::decodeImage(bytes));
}

TEST(JpegDecoder, CmykAndEndlessScansAreRefused) {
    const render::Bitmap grey = testsupport::solidBitmap(16, 16, 0xFF606060);
    const std::string cmyk = testsupport::jpegBytes(grey, JpegStyle::Cmyk);
    ASSERT_FALSE(cmyk.empty());
    EXPECT_FALSE(render::decodeImage(cmyk));
    const std::string scans = testsupport::jpegBytes(grey, JpegStyle::ScanPerCoefficient);
    ASSERT_FALSE(scans.empty());
    EXPECT_FALSE(render::decodeImage(scans)) << "128 scans";
}

} // namespace
