/*
 * Checks parseInteger, which turns text into an optional integer of the requested type. It gives
 * nothing unless the whole text is plain decimal digits, optionally after a minus sign, and the
 * value fits the type.
 */
#include "platform/foundation/IntegerText.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(IntegerText, ReadsOnlyWholeDecimalNumbersInRange) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
    };
    const Case cases[] = {
        {"12", 12},
        {"-3", -3},
        {"007", 7},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", {}},
        {"", {}},
        {"-", {}},
        {"+1", {}},
        {" 1", {}},
        {"1 ", {}},
        {"1.0", {}},
        {"0x10", {}},
        {"12abc", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseInteger<int32_t>(c.text), c.value) << '"' << c.text << '"';
    }
    // Unsigned types reject a minus sign; 18446744073709551615 is 2^64-1, and one more overflows.
    EXPECT_FALSE(parseInteger<unsigned long long>("-1"));
    EXPECT_EQ(parseInteger<unsigned long long>("18446744073709551615"), UINT64_MAX);
    EXPECT_FALSE(parseInteger<unsigned long long>("18446744073709551616"));
}

} // namespace
