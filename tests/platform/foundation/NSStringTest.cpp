/*
 * Checks NSString's static helpers against tables of UTF-8 inputs: substring search with option
 * flags, case-insensitive ordering, Unicode case mapping, and filling one integer into a format.
 * Each table row is checked independently, and the input is streamed into the failure message to
 * name the row. Malformed UTF-8 is expected to behave as U+FFFD throughout.
 */
#include "platform/foundation/NSString.h"

#include <gtest/gtest.h>

namespace {

// Positions count UTF-16 units of the receiver, whatever the folding matched.
TEST(NSString, RangesCountUtf16UnitsOfTheReceiver) {
    // Each row gives the receiver, the searched part, the option flags and the expected range in
    // UTF-16 units of the receiver.
    const struct {
        const char* text;
        const char* part;
        unsigned options;
        NSRange range;
    } cases[] = {
        {"Hello World", "World", 0, {6, 5}},
        {"Hello World", "o", NSBackwardsSearch, {7, 1}},
        {"😀 Ring", "Ring", 0, {3, 4}}, // the emoji is a surrogate pair
        {"Straße!", "SSE", NSCaseInsensitiveSearch, {4, 2}},
        {"ÉTÉ", "été", NSCaseInsensitiveSearch | NSAnchoredSearch, {0, 3}},
        {"ÉTÉ été", "ÉTÉ", NSCaseInsensitiveSearch | NSBackwardsSearch, {4, 3}},
        {"abc", "abc", NSAnchoredSearch | NSBackwardsSearch, {0, 3}},
        {"abcab", "ab", NSAnchoredSearch | NSBackwardsSearch, {3, 2}},
        {"abcab", "bc", NSAnchoredSearch | NSBackwardsSearch, {NSNotFound, 0}},
        {"abc", "", 0, {NSNotFound, 0}},
        {"", "a", NSCaseInsensitiveSearch, {NSNotFound, 0}},
    };
    for (const auto& c : cases) {
        // Both fields are compared, so a missed match must also report length 0.
        const NSRange r = NSString::rangeOfString(c.text, c.part, c.options);
        EXPECT_EQ(r.location, c.range.location) << c.text << " / " << c.part;
        EXPECT_EQ(r.length, c.range.length) << c.text << " / " << c.part;
    }
}

TEST(NSString, CaseInsensitiveCompareOrdersByFoldedText) {
    EXPECT_EQ(NSString::caseInsensitiveCompare("Émile", "éMILE"), NSOrderedSame);
    EXPECT_EQ(NSString::caseInsensitiveCompare("apple", "BANANA"), NSOrderedAscending);
    EXPECT_EQ(NSString::caseInsensitiveCompare("Zebra", "apple"), NSOrderedDescending);
    // Malformed UTF-8 compares as replacement characters, never as equal to nothing.
    EXPECT_NE(NSString::caseInsensitiveCompare("\xff", ""), NSOrderedSame);
}

TEST(NSString, CaseMappingByUnicodeRules) {
    const struct {
        const char* in;
        const char* upper;
        const char* lower;
    } cases[] = {
        {"Setting", "SETTING", "setting"},       {"help me", "HELP ME", "help me"},
        {"straße", "STRASSE", "straße"},         {"éclair", "ÉCLAIR", "éclair"},
        {"设置 Help", "设置 HELP", "设置 help"}, {"", "", ""},
        {"ABC 123", "ABC 123", "abc 123"},       {"ÉTÉ", "ÉTÉ", "été"},
        {"a\xff", "A\uFFFD", "a\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSString::uppercaseString(c.in), c.upper) << c.in;
        EXPECT_EQ(NSString::lowercaseString(c.in), c.lower) << c.in;
    }
}

// Translated patterns fill in their number and nothing else: a stray conversion in a
// translation is text, never read from the stack.
TEST(NSString, IntegerFormatFillsOnlyItsNumber) {
    const struct {
        const char* format;
        long long value;
        const char* expected;
    } cases[] = {
        {"selected by %d people", 8335, "selected by 8335 people"},
        {"%d人选用", 12, "12人选用"},
        {"%d K", -3, "-3 K"},
        {"%d of %d", 2, "2 of 2"},
        {"100%% sure: %d", 7, "100% sure: 7"},
        {"%s and %n and %x", 1, "%s and %n and %x"},
        {"ends with %", 1, "ends with %"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NSString::stringWithIntegerFormat(c.format, c.value), c.expected) << c.format;
    }
}

} // namespace
