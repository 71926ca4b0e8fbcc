/*
 * Checks MyString's search, comparison, language detection and width trimming against fixed inputs
 * and expected results. The search cases fix the rules callers depend on: indices and anchoring
 * count UTF-16 units, matching is literal unless NSCaseInsensitiveSearch asks for full Unicode
 * case folding, and an empty part never matches. The width cases measure their own prefixes with
 * sizeWithFont in the same font, so their expectations follow whatever metrics the test device
 * gives.
 */
#include "app/text/MyString.h"

#include "platform/uikit/NSStringDrawing.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

namespace {

// Expected values are UTF-16 positions, not bytes or characters: in "我的.caf" each ideograph is one
// unit, so '.' sits at 2. Without NSBackwardsSearch the first match wins, and with it "a.b.c"
// gives the last dot at 3. NSAnchoredSearch only tries the first position, so 'n' in "ring" is not
// found.
TEST(MyStringSearch, IndexOfCharCountsUtf16Units) {
    const struct {
        const char* text;
        char c;
        unsigned options;
        unsigned expected;
    } cases[] = {
        {"ring.caf", '.', 0, 4},
        {"a.b.c", '.', NSBackwardsSearch, 3},
        {"我的.caf", '.', 0, 2},
        {"\xF0\x9F\x98\x80.caf", '.', 0, 2}, // one emoji is two units
        {"Ring", 'r', 0, NSNotFound},
        {"Ring", 'r', NSCaseInsensitiveSearch, 0},
        {"ring", 'n', NSAnchoredSearch, NSNotFound},
        {"", 'a', 0, NSNotFound},
        {"caf\xE9", '\xE9', 0, NSNotFound},
    };
    // A char above 0x7F, as in the last case, is not found even though the text holds that same
    // byte.
    for (const auto& c : cases) {
        EXPECT_EQ(MyString::indexOfChar(c.text, c.c, c.options), c.expected)
            << c.text << " '" << c.c << "' " << c.options;
    }
}

// An empty part is never contained, not even in empty text. NSAnchoredSearch alone anchors at the
// start, and together with NSBackwardsSearch it anchors at the end, which is why "World" matches
// only with both flags.
TEST(MyStringSearch, ContainsString) {
    const struct {
        const char* text;
        const char* part;
        unsigned options;
        bool expected;
    } cases[] = {
        {"Hello World", "World", 0, true},
        {"Hello World", "world", 0, false},
        {"Hello World", "world", NSCaseInsensitiveSearch, true},
        {"Hello World", "Hello", NSAnchoredSearch, true},
        {"Hello World", "World", NSAnchoredSearch, false},
        {"Hello World", "World", NSAnchoredSearch | NSBackwardsSearch, true},
        {"默认铃声", "铃声", 0, true},
        {"Hello", "Hello World", 0, false},
        {"Hello", "", 0, false},
        {"", "", 0, false},
        // Case folds beyond ASCII: accents, Greek, Cyrillic, full folds such as ß = ss.
        {"ÉCOLE Publique", "école", NSCaseInsensitiveSearch, true},
        {"ÉCOLE Publique", "école", 0, false},
        {"ΣΟΦΊΑ", "σοφία", NSCaseInsensitiveSearch, true},
        {"Москва", "МОСК", NSCaseInsensitiveSearch | NSAnchoredSearch, true},
        {"Straße", "STRASSE", NSCaseInsensitiveSearch, true},
        {"Straße", "ss", 0, false},
        // A match takes whole characters: half of ß's folding is no match.
        {"Straße", "as", NSCaseInsensitiveSearch, false},
        {"e\u0301", "é", 0, false}, // literal: no canonical equivalence
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MyString::containsString(c.text, c.part, c.options), c.expected)
            << c.text << " / " << c.part << " " << c.options;
    }
    // The two-argument form behaves as options 0, so the search is case-sensitive and unanchored.
    EXPECT_TRUE(MyString::containsString("abc", "b"));
    EXPECT_FALSE(MyString::containsString("abc", "B"));
    EXPECT_FALSE(MyString::containsString("abc", ""));
}

// Unlike containsString, two empty strings count as equal. Full folding makes "STRASSE" equal
// "straße" even though their lengths differ. Folding does not strip accents, so "é" and "e"
// differ, and a shorter string never equals a longer one.
TEST(MyStringSearch, CaseInsensitiveEquality) {
    EXPECT_TRUE(MyString::isCaseInsensitiveEqualToString("ZH-hans", "zh-Hans"));
    EXPECT_TRUE(MyString::isCaseInsensitiveEqualToString("", ""));
    EXPECT_FALSE(MyString::isCaseInsensitiveEqualToString("zh-Hans", "zh-Hant"));
    EXPECT_FALSE(MyString::isCaseInsensitiveEqualToString("ja", "jap"));
    EXPECT_TRUE(MyString::isCaseInsensitiveEqualToString("É", "é"));
    EXPECT_TRUE(MyString::isCaseInsensitiveEqualToString("Ärger ÜBER Öl", "ärger über öl"));
    EXPECT_TRUE(MyString::isCaseInsensitiveEqualToString("ΣΊΣΥΦΟΣ", "σίσυφος"));
    EXPECT_TRUE(MyString::isCaseInsensitiveEqualToString("STRASSE", "straße"));
    EXPECT_FALSE(MyString::isCaseInsensitiveEqualToString("é", "e"));
    EXPECT_FALSE(MyString::isCaseInsensitiveEqualToString("默认", "默"));
}

// Simplified Chinese, traditional Chinese and Japanese with kana are all detected. Empty text and
// short Latin text are not.
TEST(MyStringLanguage, ChineseOrJapanese) {
    const struct {
        const char* text;
        bool expected;
    } cases[] = {
        {"我们今天去公园散步，天气很好。", true},
        {"我們今天去公園散步，天氣很好。", true},
        {"今日は公園を散歩しました。天気がとても良かったです。", true},
        {"The quick brown fox jumps over the lazy dog.", false},
        {"", false},
        {"ab", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MyString::isChineseOrJapanese(c.text), c.expected) << c.text;
    }
}

// english is 45 characters, so the loop stops at 135 and resize leaves exactly 100 ASCII
// characters, which are 100 UTF-16 units. Chinese placed in front is seen, but the same Chinese
// placed after those 100 units is not.
TEST(MyStringLanguage, LooksOnlyAtTheFirstHundredUnits) {
    const std::string english = "The quick brown fox jumps over the lazy dog. ";
    std::string head;
    while (head.size() < 100) {
        head += english;
    }
    head.resize(100);
    std::string chinese;
    for (int i = 0; i < 20; ++i) {
        chinese += "我们今天去公园散步，天气很好。";
    }
    EXPECT_TRUE(MyString::isChineseOrJapanese(chinese + head));
    EXPECT_FALSE(MyString::isChineseOrJapanese(head + chinese));
}

// Each test gets its own device, so sizeWithFont measures with the size-15 system font on a fresh
// device.
class WidthReduction : public testing::Test {
protected:
    testsupport::TestDevice dev;
    UIFont font = UIFont::systemFontOfSize(15);
};

// A width equal to the full text's measured width keeps all of it, so the limit is inclusive. Any
// larger width changes nothing.
TEST_F(WidthReduction, KeepsTheLongestLeadingPartThatFits) {
    const std::string text = "Classic ring tone";
    const float full = static_cast<float>(sizeWithFont(text, font).width);
    ASSERT_GT(full, 0);
    EXPECT_EQ(MyString::stringReducedToWidth(text, full, font), text);
    EXPECT_EQ(MyString::stringReducedToWidth(text, full + 100, font), text);

    // At exactly the width of "Classic", the prefix "Classic " with its space is already wider, so
    // the result stops before the space.
    const float part = static_cast<float>(sizeWithFont("Classic", font).width);
    const auto reduced = MyString::stringReducedToWidth(text, part, font);
    ASSERT_TRUE(reduced);
    EXPECT_EQ(*reduced, "Classic");

    // The same for text whose characters take several bytes each.
    const std::string chinese = "经典铃声合集";
    // Each of these ideographs is three UTF-8 bytes. The cut falls after two whole characters, six
    // bytes, and never inside one.
    const float two = static_cast<float>(sizeWithFont("经典", font).width);
    EXPECT_EQ(MyString::stringReducedToWidth(chinese, two, font), "经典");
}

// One point below the width of "W" leaves nothing that fits, which gives std::nullopt rather than
// an empty string. At exactly that width the single character fits.
TEST_F(WidthReduction, NoneWhenTheFirstCharacterDoesNotFit) {
    const float first = static_cast<float>(sizeWithFont("W", font).width);
    EXPECT_EQ(MyString::stringReducedToWidth("Wide", first - 1, font), std::nullopt);
    EXPECT_EQ(MyString::stringReducedToWidth("Wide", first, font), "W");
}

} // namespace
