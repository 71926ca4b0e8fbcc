/*
 * Checks that uppercaseString follows full Unicode case rules: one letter may grow into two,
 * accents and non-Latin text are handled, and digits, spaces and the empty string pass through
 * unchanged.
 */
#include "platform/foundation/StringCase.h"

#include <gtest/gtest.h>

namespace {

TEST(StringCaseTest, UppercaseByUnicodeRules) {
    const std::pair<const char*, const char*> cases[] = {
        {"Setting", "SETTING"}, {"help me", "HELP ME"},     {"straße", "STRASSE"},
        {"éclair", "ÉCLAIR"},   {"设置 Help", "设置 HELP"}, {"", ""},
        {"ABC 123", "ABC 123"},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(uppercaseString(in), out) << in;
    }
}

} // namespace
