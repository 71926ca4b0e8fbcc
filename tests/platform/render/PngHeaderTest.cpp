// What is read of a picture before any decoder is handed it: the size its header claims and
// whether its chunks stay within the bytes there are.
#include "platform/render/PngHeader.h"
#include "platform/render/Canvas.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string be32(uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A chunk whose length field says `claimed` (the data's own length unless given). The check
// value is left zero: only the layout is looked at here.
std::string chunk(const std::string& type, const std::string& data, int64_t claimed = -1) {
    const uint32_t length =
        claimed < 0 ? static_cast<uint32_t>(data.size()) : static_cast<uint32_t>(claimed);
    return be32(length) + type + data + be32(0);
}

std::string png(uint32_t width, uint32_t height, const std::vector<std::string>& chunks) {
    std::string out = "\x89PNG\r\n\x1a\n";
    out += chunk("IHDR", be32(width) + be32(height) + std::string("\x08\x06\0\0\0", 5));
    for (const auto& c : chunks) {
        out += c;
    }
    return out;
}

TEST(PngHeaderTest, TheSizeComesFromAWholeChunkLayout) {
    const std::string end = chunk("IEND", "");
    auto size = render::pngSize(png(3, 2, {chunk("IDAT", "xyz"), end}));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 3u);
    EXPECT_EQ(size->height, 2u);
    EXPECT_TRUE(render::pngSize(png(32767, 32767, {end}))) << "the size itself is the caller's";
}

TEST(PngHeaderTest, ALayoutThatClaimsMoreThanIsThereIsRefused) {
    const std::string end = chunk("IEND", "");
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"a chunk claiming 500 MB", png(3, 1, {chunk("sPLT", "abc", 587202569), end})},
        {"a chunk one byte past the end", png(3, 1, {chunk("IDAT", "abc", 4), end})},
        {"the largest length there is", png(3, 1, {chunk("zTXt", "", 0xffffffffu), end})},
        {"no end chunk", png(3, 1, {chunk("IDAT", "abc")})},
        {"cut inside a chunk", png(3, 1, {chunk("IDAT", "abcdef"), end}).substr(0, 40)},
        {"no header chunk", "\x89PNG\r\n\x1a\n" + chunk("IDAT", "abcdefghijklm") + end},
        {"not a PNG", "GIF89a" + std::string(40, '\0')},
        {"too short", "\x89PNG\r\n\x1a\n"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(render::pngSize(c.bytes)) << c.what;
        EXPECT_FALSE(render::decodeImage(c.bytes)) << c.what;
    }
}

} // namespace
