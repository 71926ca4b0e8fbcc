/*
 * Tests the image codec: PNGs written from a canvas decode to the canvas's own pixel words, bad or
 * truncated input decodes to nothing, and images too large are refused by their header. It also
 * checks that fully opaque PNGs are written without alpha, that damage to the pixel data is
 * caught, and that writing into a missing folder fails. The fixture makes a temporary directory
 * per process for each test and removes it afterwards.
 */
#include "platform/render/ImageCodec.h"
#include "platform/render/Canvas.h"
#include "tests/support/TestImages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class ImageCodec : public testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps test processes running at the same time out of each
        // other's files.
        dir_ = fs::temp_directory_path() / ("render-test-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of TearDown.
        fs::remove_all(dir_, ec);
    }
    std::string readAll(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

TEST_F(ImageCodec, WrittenPNGDecodesToTheSamePixels) {
    auto canvas = render::Canvas::create(8, 4, 2);
    canvas->fillRect(render::Rect{0, 0, 4, 4}, render::Color{1, 0, 0, 1});
    canvas->fillRect(render::Rect{4, 0, 4, 2}, render::Color{0, 0, 1, 0.5});
    auto path = (dir_ / "shot.png").string();
    ASSERT_TRUE(canvas->writePNG(path));

    // Scale 2 makes point size equal pixel size divided by 2: a 16×8 bitmap gives 8×4 points.
    auto bitmap = render::decodeImageFile(path, 2);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 16);
    EXPECT_EQ(bitmap->height, 8);
    EXPECT_DOUBLE_EQ(bitmap->pointWidth(), 8);
    EXPECT_DOUBLE_EQ(bitmap->pointHeight(), 4);
    int w = 0, h = 0, stride = 0;
    const unsigned char* px = canvas->pixels(w, h, stride);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Each decoded word must equal the canvas's stored word, including the
            // half-transparent blue region.
            auto expected = *reinterpret_cast<const uint32_t*>(px + y * stride + x * 4);
            ASSERT_EQ(bitmap->argb[static_cast<size_t>(y) * w + x], expected) << x << "," << y;
        }
    }
    // Bytes in memory decode the same as the file.
    auto fromBytes = render::decodeImage(readAll(path), 1);
    ASSERT_TRUE(fromBytes);
    EXPECT_EQ(fromBytes->argb, bitmap->argb);
    EXPECT_DOUBLE_EQ(fromBytes->pointWidth(), 16);
}

TEST_F(ImageCodec, UndecodableInputAnswersNothing) {
    auto canvas = render::Canvas::create(4, 4, 1);
    canvas->fillRect(render::Rect{0, 0, 4, 4}, render::Color{0, 1, 0, 1});
    auto path = (dir_ / "ok.png").string();
    ASSERT_TRUE(canvas->writePNG(path));
    std::string png = readAll(path);

    // Cases: empty input, text, the first 8 bytes, half the file, and a few leading bytes with no
    // image after them.
    const std::string cases[] = {"", "not an image", png.substr(0, 8),
                                 png.substr(0, png.size() / 2),
                                 std::string("\xff\xd8\xff\xe0", 4) + "JFIF"};
    for (const auto& bytes : cases) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(render::decodeImage(bytes));
    }
    EXPECT_FALSE(render::decodeImageFile((dir_ / "missing.png").string()));
    // A scale of 0 is refused even for a valid PNG.
    EXPECT_FALSE(render::decodeImage(png, 0));
}

// Whatever the format, a side past the limit is refused on the header's word.
TEST_F(ImageCodec, PicturesLargerThanTheLimitAreRefused) {
    // Sides of exactly the limit decode, and one more in either direction is refused.
    const int limit = render::kMaxImageSide;
    auto png = [](int w, int h) {
        return render::encodePNG(testsupport::solidBitmap(w, h, 0xFF00FF00));
    };
    auto jpeg = [](int w, int h) {
        return testsupport::jpegBytes(testsupport::solidBitmap(w, h, 0xFF00FF00));
    };
    // A small JPEG whose frame header claims 30000 x 30000.
    std::string claimsHuge = jpeg(8, 8);
    // The four bytes starting 5 past the frame marker are the frame header's height and width.
    // Overwriting them makes an 8×8 body claim a huge size, so only a check of the header can
    // refuse it.
    const size_t frame = claimsHuge.find(std::string("\xff\xc0", 2));
    ASSERT_NE(frame, std::string::npos);
    claimsHuge.replace(frame + 5, 4, std::string("\x75\x30\x75\x30", 4));
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"PNG as wide as the limit", png(limit, 1), true},
        {"PNG one wider", png(limit + 1, 1), false},
        {"PNG one taller", png(1, limit + 1), false},
        {"JPEG as wide as the limit", jpeg(limit, 8), true},
        {"JPEG one wider", jpeg(limit + 1, 8), false},
        {"JPEG claiming 30000 on each side", claimsHuge, false},
    };
    for (const Case& c : cases) {
        // Guards against an empty encoding being counted as a refusal.
        ASSERT_FALSE(c.bytes.empty()) << c.what;
        EXPECT_EQ(render::decodeImage(c.bytes) != nullptr, c.decodes) << c.what;
    }
}

TEST_F(ImageCodec, EncodedPNGBytesDecodeToTheSamePixels) {
    render::Bitmap source = testsupport::solidBitmap(3, 2, 0x80400000); // half-transparent red
    // Pixels 4 and 5 make the round trip cover fully transparent and opaque values next to
    // half-transparent ones.
    source.argb[4] = 0;
    source.argb[5] = 0xFF00FF00;
    auto back = render::decodeImage(render::encodePNG(source));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->argb, source.argb);
    // A zero-size bitmap encodes to an empty string.
    EXPECT_EQ(render::encodePNG(testsupport::solidBitmap(0, 0, 0)), "");
}

// The colour type is the header's byte 25: 2 for RGB, 6 for RGB with alpha.
TEST_F(ImageCodec, OpaquePicturesAreWrittenWithoutAlphaAndDecodeToTheSamePixels) {
    struct Case {
        const char* what;
        uint32_t lastPixel;
        char colourType;
    };
    const Case cases[] = {
        {"every pixel opaque", 0xFF102030, 2},
        {"one pixel half transparent", 0x80100000, 6},
        {"one pixel fully transparent", 0, 6},
    };
    for (const Case& c : cases) {
        render::Bitmap source = testsupport::solidBitmap(5, 3, 0xFF00FF00);
        source.argb[1] = 0xFFFF0000;
        // Only the last pixel varies, so a single non-opaque pixel must force the alpha colour
        // type.
        source.argb.back() = c.lastPixel;
        const std::string png = render::encodePNG(source);
        ASSERT_GT(png.size(), 25u) << c.what;
        EXPECT_EQ(png[25], c.colourType) << c.what;
        auto back = render::decodeImage(png);
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->argb, source.argb) << c.what;
    }
}

// Pixel data damaged on its way is caught by its chunk's check value, whichever byte changed.
TEST_F(ImageCodec, APNGWithDamagedPixelDataIsRefused) {
    render::Bitmap source = testsupport::solidBitmap(16, 16, 0xFF000000);
    for (size_t i = 0; i < source.argb.size(); ++i) {
        // Pixel values vary, so the compressed data is long enough to damage at several separate
        // places.
        source.argb[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8 & 0xffffff);
    }
    const std::string png = render::encodePNG(source);
    const size_t idat = png.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // The 4-byte big-endian chunk length sits just before the chunk type.
    const size_t length = size_t(uint8_t(png[idat - 4])) << 24 |
                          size_t(uint8_t(png[idat - 3])) << 16 |
                          size_t(uint8_t(png[idat - 2])) << 8 | uint8_t(png[idat - 1]);
    ASSERT_GT(length, 8u);
    ASSERT_TRUE(render::decodeImage(png));
    struct Case {
        const char* what;
        size_t at;
    };
    const Case cases[] = {
        {"first compressed byte", idat + 4},
        {"a byte in the middle", idat + 4 + length / 2},
        {"last compressed byte (the stream's own checksum)", idat + 3 + length},
        {"the chunk's check value", idat + 4 + length},
    };
    for (const Case& c : cases) {
        std::string damaged = png;
        // Flipping one bit is enough: the decoder must refuse the image whichever byte changed.
        damaged[c.at] = static_cast<char>(damaged[c.at] ^ 0x10);
        EXPECT_FALSE(render::decodeImage(damaged)) << c.what;
    }
}

TEST_F(ImageCodec, WritingToAMissingFolderFails) {
    auto canvas = render::Canvas::create(4, 4, 1);
    // writePNG creates no parent folders, so the path fails and returns false.
    EXPECT_FALSE(canvas->writePNG((dir_ / "no" / "such" / "dir.png").string()));
}

} // namespace
