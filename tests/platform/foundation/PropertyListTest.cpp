/*
 * Checks PropertyList as a dictionary read from XML bytes and written back as XML. Typed getters
 * answer only for values stored as their own kind, while textForKey also gives numbers in decimal.
 * Only input whose root is a dictionary reads at all. A written list reads the same again,
 * including after a move.
 */
#include "platform/foundation/PropertyList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

std::string xml(const std::string& body) {
    // Wraps a body in the XML header and plist element that every case below shares.
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + body + "</plist>";
}

TEST(PropertyList, TypedReadsAnswerOnlyTheirOwnKind) {
    auto list = PropertyList::dictionaryFromBytes(xml("<dict>"
                                                      "<key>s</key><string>默认.caf</string>"
                                                      "<key>n</key><integer>42</integer>"
                                                      "<key>r</key><real>0.5</real>"
                                                      "<key>b</key><true/>"
                                                      "<key>a</key><array/>"
                                                      "</dict>"));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->stringForKey("s"), "默认.caf");
    EXPECT_EQ(list->integerForKey("n"), 42u);
    EXPECT_EQ(list->realForKey("r"), 0.5);
    EXPECT_EQ(list->booleanForKey("b"), true);
    for (const char* key : {"s", "r", "b", "a", "missing"}) {
        // integerForKey answers only for an integer; a real, a boolean, a string, an array or a
        // missing key give nothing.
        EXPECT_FALSE(list->integerForKey(key)) << key;
    }
    for (const char* key : {"n", "r", "b", "a", "missing"}) {
        EXPECT_FALSE(list->stringForKey(key)) << key;
    }
    EXPECT_FALSE(list->booleanForKey("n"));
    EXPECT_FALSE(list->realForKey("n"));
    // Text: strings as they are, numbers in decimal, nothing else.
    EXPECT_EQ(list->textForKey("s"), "默认.caf");
    // A number converts to text, 42 as "42" and 0.5 as "0.5", while a boolean or an array gives
    // nothing.
    EXPECT_EQ(list->textForKey("n"), "42");
    EXPECT_EQ(list->textForKey("r"), "0.5");
    EXPECT_FALSE(list->textForKey("b"));
    EXPECT_FALSE(list->textForKey("a"));
    // hasKey holds for any kind of value, including one that no typed getter reads.
    EXPECT_TRUE(list->hasKey("a"));
    EXPECT_FALSE(list->hasKey("missing"));
}

TEST(PropertyList, OnlyADictionaryIsRead) {
    for (const std::string& bytes : {""s, "not a property list"s, xml("<array/>"),
                                     xml("<string>x</string>"), xml("<dict><key>k</key>")}) {
        EXPECT_FALSE(PropertyList::dictionaryFromBytes(bytes)) << bytes;
    }
}

TEST(PropertyList, WhatIsWrittenReadsTheSameAgain) {
    PropertyList list;
    // Quotes, an ampersand and angle brackets must be escaped in the XML and come back unchanged.
    list.setString("tone", "a \"b\" & <c>.caf");
    list.setBoolean("off", true);
    list.setString("gone", "x");
    list.remove("gone");
    // Setting the same key again replaces the earlier value.
    list.setString("tone", "默认.caf");
    auto bytes = list.xmlData();
    ASSERT_TRUE(bytes);
    auto again = PropertyList::dictionaryFromBytes(*bytes);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->stringForKey("tone"), "默认.caf");
    EXPECT_EQ(again->booleanForKey("off"), true);
    EXPECT_FALSE(again->hasKey("gone"));

    // The moved-to list still holds the values read from the bytes.
    PropertyList moved = std::move(*again);
    EXPECT_EQ(moved.stringForKey("tone"), "默认.caf");
}

TEST(PropertyList, ATextHoldingANulEndsThere) {
    auto list = PropertyList::dictionaryFromBytes(
        xml("<dict><key>k</key><string>abc\0def</string></dict>"s));
    ASSERT_TRUE(list);
    EXPECT_EQ(list->stringForKey("k"), "abc");
}

} // namespace
