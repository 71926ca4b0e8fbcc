/*
 * Generates NSUUIDs and checks their text shape, their version and variant bits, and that
 * thousands of them differ. Each NSUUID is freshly constructed, so every check draws new random
 * bytes.
 */
#include "platform/foundation/NSUUID.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace {

TEST(NSUUID, IsUppercaseHexInGroupsAndVaries) {
    const std::regex shape("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
    const std::string a = NSUUID().UUIDString();
    EXPECT_TRUE(std::regex_match(a, shape)) << a;
    // Two UUIDs made one after the other are expected to differ.
    EXPECT_NE(a, NSUUID().UUIDString());
}

TEST(NSUUID, IsARandomVersionFourWithTheStandardVariant) {
    for (int i = 0; i < 200; ++i) {
        const NSUUID id;
        // The high nibble of byte 6 holds the version, 4 here, and the top two bits of byte 8 must
        // be 10.
        EXPECT_EQ(id.bytes()[6] >> 4, 4);
        EXPECT_EQ(id.bytes()[8] & 0xC0, 0x80);
        const std::string text = id.UUIDString();
        ASSERT_EQ(text.size(), 36u);
        // Index 14 is the first digit of the third group (8 + 1 + 4 + 1), which holds the version
        // nibble.
        EXPECT_EQ(text[14], '4') << text;
        // Index 19 starts the fourth group. With the top bits 10, its digit can only be 8, 9, A or
        // B.
        EXPECT_NE(std::string("89AB").find(text[19]), std::string::npos) << text;
    }
}

TEST(NSUUID, ThousandsAreAllDifferent) {
    constexpr int kCount = 5000;
    std::set<std::string> seen;
    for (int i = 0; i < kCount; ++i) {
        seen.insert(NSUUID().UUIDString());
    }
    // The set drops duplicates, so its size equals kCount only if no two UUIDs repeat.
    EXPECT_EQ(seen.size(), size_t(kCount));
}

} // namespace
