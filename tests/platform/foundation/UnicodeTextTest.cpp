/*
 * Tests the UnicodeText helpers: UTF-8 validation against the standard's limits, conversion
 * between UTF-8 and UTF-16 that puts U+FFFD where the input is ill-formed, appending one code
 * point, and splitting UTF-8 into characters with their byte ranges and UTF-16 lengths.
 */
#include "platform/foundation/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UnicodeText, ValidUtf8IsWhatTheStandardAllows) {
    for (const char* valid : {"", "tone.caf", "默认", "\xF0\x9F\x94\x94", "\xEF\xBF\xBF"}) {
        EXPECT_TRUE(UnicodeText::isValidUtf8(valid)) << valid;
    }
    const char* invalid[] = {
        "\xFF",             // no lead byte
        "\xC0\x80",         // overlong NUL
        "\xED\xA0\x80",     // a surrogate
        "a\xE4\xB8",        // cut short
        "\xF4\x90\x80\x80", // past U+10FFFF
        "\x80",             // a lone continuation
    };
    for (const char* text : invalid) {
        EXPECT_FALSE(UnicodeText::isValidUtf8(text)) << text;
    }
}

TEST(UnicodeText, ConvertsBothWaysAndReplacesWhatIsIllFormed) {
    EXPECT_EQ(UnicodeText::utf16("a默\xF0\x9F\x94\x94"), u"a默\U0001F514");
    EXPECT_EQ(UnicodeText::utf8(u"a默\U0001F514"), "a默\xF0\x9F\x94\x94");
    EXPECT_EQ(UnicodeText::utf16("a\xFF"
                                 "b"),
              u"a\uFFFDb");
    // An unpaired surrogate, leading or trailing.
    EXPECT_EQ(UnicodeText::utf8(std::u16string{u'a', 0xD83D, u'b', 0xDE00}), "a\uFFFDb\uFFFD");
    std::string out;
    // Surrogates and values above U+10FFFF are not scalar values, so appendCodePoint writes U+FFFD
    // for the last two.
    for (char32_t c : {U'A', U'é', U'\U0001F514', char32_t{0xD800}, char32_t{0x110000}}) {
        UnicodeText::appendCodePoint(out, c);
    }
    EXPECT_EQ(out, "Aé\xF0\x9F\x94\x94\uFFFD\uFFFD");
}

TEST(UnicodeText, CharactersKnowTheirBytesAndUtf16Length) {
    // A four-byte character takes two UTF-16 units, and the stray byte at the end still counts as
    // one character of one unit.
    const auto chars = UnicodeText::characters("a默\xF0\x9F\x94\x94\xFF");
    ASSERT_EQ(chars.size(), 4u);
    // Each row holds the begin byte, the end byte and the UTF-16 length.
    const size_t expected[][3] = {{0, 1, 1}, {1, 4, 1}, {4, 8, 2}, {8, 9, 1}};
    for (size_t i = 0; i < chars.size(); ++i) {
        EXPECT_EQ(chars[i].begin, expected[i][0]) << i;
        EXPECT_EQ(chars[i].end, expected[i][1]) << i;
        EXPECT_EQ(chars[i].utf16Length, expected[i][2]) << i;
    }
    EXPECT_TRUE(UnicodeText::characters("").empty());
}

} // namespace
