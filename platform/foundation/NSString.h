#pragma once
// The device's string search, comparison and case mapping over UTF-8 text, through ICU.
// Positions and lengths count UTF-16 units, as the device's strings do; case folding is
// Unicode's full folding ("É" matches "é", "ß" matches "SS"). The search is always literal
// (no canonical equivalence).
#include <string>
#include <string_view>

enum NSStringCompareOptions : unsigned {
    NSCaseInsensitiveSearch = 1,
    NSLiteralSearch = 2,
    NSBackwardsSearch = 4,
    NSAnchoredSearch = 8,
};
// The device's "not found" position (a 32-bit NSIntegerMax).
inline constexpr unsigned NSNotFound = 2147483647u;

struct NSRange {
    unsigned location = NSNotFound;
    unsigned length = 0;
    bool operator==(const NSRange&) const = default;
};

enum NSComparisonResult : int {
    NSOrderedAscending = -1,
    NSOrderedSame = 0,
    NSOrderedDescending = 1,
};

namespace NSString {

// The first match (the last with NSBackwardsSearch; only at the start, or the end when
// backwards, with NSAnchoredSearch); {NSNotFound, 0} when none. An empty `text` is never
// found. A match covers whole characters of the receiver.
NSRange rangeOfString(const std::string& self, const std::string& text, unsigned options);

NSComparisonResult caseInsensitiveCompare(const std::string& self, const std::string& text);

// Case mapping by Unicode's rules for no particular language: "Setting" → "SETTING",
// "straße" → "STRASSE"; scripts without case stay. Ill-formed UTF-8 comes back as U+FFFD.
std::string uppercaseString(std::string_view self);
std::string lowercaseString(std::string_view self);

// `format` with each "%d" replaced by `value` and "%%" by "%". Any other "%" stays as it is:
// patterns come from translations, which must never be read as printf conversions.
std::string stringWithIntegerFormat(std::string_view format, long long value);

} // namespace NSString
