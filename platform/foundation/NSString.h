#pragma once
// The device's string search and comparison over UTF-8 text. Positions and lengths count
// UTF-16 units, as the device's strings do; case folding is Unicode's full folding ("É"
// matches "é", "ß" matches "SS"). The search is always literal (no canonical equivalence).
#include <string>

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

} // namespace NSString
