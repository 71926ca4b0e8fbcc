/*
 * Tests StringsFile::parse, which turns the text of a strings table into a key-to-value map plus a
 * complete flag. The cases cover block and line comments, escapes, bare and value-less entries,
 * byte-order marks that choose UTF-8 or either UTF-16 byte order, lone surrogates, faults that
 * stop parsing early, and tables with nothing in them. Each test only reads the returned result,
 * so the tests share no state.
 */
#include "platform/foundation/StringsFile.h"

#include <gtest/gtest.h>

namespace {

TEST(StringsFile, ReadsEntriesWithCommentsAndEscapes) {
    const char* text = "/* Tab titles */\n"
                       "\"Home\" = \"首页\";\n"
                       "// a line comment \"Ignored\" = \"x\";\n"
                       "\"Quote \\\"me\\\"\" = \"He said \\\"hi\\\"\\n\\tand left\\\\\";\n"
                       "\"Unicode\"=\"\\U9ED8\\u8BA4 \\UD83D\\UDE00\";/* trailing */\n"
                       "  Bare_key.1 = bare-value ;\n"
                       "\"Short\";\n"
                       "\"Home\" = \"主页\";\n";
    // Expected outcome: the line comment swallows the "Ignored" entry, a key with no value maps to
    // itself ("Short"), and the second "Home" replaces the first, so six entries with one key
    // repeated give five.
    auto result = StringsFile::parse(text);
    EXPECT_TRUE(result.complete);
    const auto& e = result.entries;
    EXPECT_EQ(e.size(), 5u);
    EXPECT_EQ(e.at("Home"), "主页") << "a later entry wins";
    EXPECT_EQ(e.at("Quote \"me\""), "He said \"hi\"\n\tand left\\");
    EXPECT_EQ(e.at("Unicode"), "默认 😀");
    EXPECT_EQ(e.at("Bare_key.1"), "bare-value");
    EXPECT_EQ(e.at("Short"), "Short");
    EXPECT_EQ(e.count("Ignored"), 0u);
}

TEST(StringsFile, DecodesUtf16WithAByteOrderMark) {
    const std::u16string text = u"/* c */ \"Home\" = \"首页\";\n\"Emoji\" = \"😀\";";
    std::string little = "\xFF\xFE";
    std::string big = "\xFE\xFF";
    // Builds the same text as UTF-16 after a byte-order mark, in both byte orders; each unit is
    // split into its low and high byte, written in opposite order for the two encodings.
    for (char16_t unit : text) {
        little.push_back(static_cast<char>(unit & 0xFF));
        little.push_back(static_cast<char>(unit >> 8));
        big.push_back(static_cast<char>(unit >> 8));
        big.push_back(static_cast<char>(unit & 0xFF));
    }
    // The third input is UTF-8 after the UTF-8 byte-order mark; the parser skips the mark, so the
    // same two entries come out instead of a fault on a stray character.
    for (const auto& bytes :
         {little, big, std::string("\xEF\xBB\xBF") + "\"Home\" = \"首页\"; \"Emoji\" = \"😀\";"}) {
        auto result = StringsFile::parse(bytes);
        EXPECT_TRUE(result.complete);
        EXPECT_EQ(result.entries.at("Home"), "首页");
        EXPECT_EQ(result.entries.at("Emoji"), "😀");
    }
}

TEST(StringsFile, AHalfOfASurrogatePairReadsAsTheReplacementCharacter) {
    // Escaped, or in a UTF-16 file: either way the text stays valid UTF-8.
    auto escaped = StringsFile::parse("\"k\" = \"a\\UD83Db\\uDE00\";");
    EXPECT_EQ(escaped.entries.at("k"), "a\uFFFDb\uFFFD");
    // A lone high surrogate at the end of a value, given as raw UTF-16 units rather than as an
    // escape.
    const std::u16string text = u"\"k\" = \"a\xD83D\";";
    std::string big = "\xFE\xFF";
    for (char16_t unit : text) {
        big.push_back(static_cast<char>(unit >> 8));
        big.push_back(static_cast<char>(unit & 0xFF));
    }
    EXPECT_EQ(StringsFile::parse(big).entries.at("k"), "a\uFFFD");
}

TEST(StringsFile, KeepsWhatCameBeforeAFault) {
    struct Case {
        const char* name;
        const char* text;
    };
    // Each text holds one good entry followed by a fault; parsing must report incomplete yet keep
    // the entry before the fault and nothing after it, so "c" in the first case is lost as well.
    const Case cases[] = {
        {"missing semicolon", "\"a\" = \"1\";\n\"b\" = \"2\"\n\"c\" = \"3\";"},
        {"unterminated string", "\"a\" = \"1\";\n\"b\" = \"2"},
        {"unterminated comment", "\"a\" = \"1\";\n/* never closed"},
        {"missing value", "\"a\" = \"1\";\n\"b\" = ;"},
        {"bad escape", "\"a\" = \"1\";\n\"b\" = \"\\UZZZZ\";"},
        {"stray character", "\"a\" = \"1\";\n#\"b\" = \"2\";"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = StringsFile::parse(c.text);
        EXPECT_FALSE(result.complete);
        ASSERT_EQ(result.entries.size(), 1u);
        EXPECT_EQ(result.entries.at("a"), "1");
    }
}

TEST(StringsFile, EmptyAndCommentOnlyTablesAreComplete) {
    // Whitespace or a comment alone is a finished table, not a fault: complete stays true and no
    // entries come out.
    for (const char* text : {"", "   \n", "/* nothing */", "// nothing"}) {
        auto result = StringsFile::parse(text);
        EXPECT_TRUE(result.complete) << text;
        EXPECT_TRUE(result.entries.empty()) << text;
    }
}

} // namespace
