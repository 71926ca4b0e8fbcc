/*
 * Implements the string helpers over ICU: UTF-8 arguments become UTF-16 UnicodeStrings, are
 * searched, compared or mapped, and are converted back. rangeOfString runs both texts through
 * fold. This yields the code points to compare, case-folded one character at a time when caseless,
 * and tables that map each point to its source character and each character to its UTF-16 offset.
 * The scan compares point by point at each start. It accepts only matches that begin and end on
 * character boundaries, then turns the match into UTF-16 offsets through those tables. Comparison
 * and case mapping call ICU directly.
 */
#include "platform/foundation/NSString.h"

#include <unicode/locid.h>
#include <unicode/stringoptions.h>
#include <unicode/unistr.h>

#include <optional>
#include <vector>

namespace {

// A text as the code points it compares by, each remembering which character it came from.
struct Folded {
    std::vector<UChar32> points;
    std::vector<size_t> owner;     // per point: index of its character in the receiver
    std::vector<unsigned> offsets; // per character, plus one past the end: UTF-16 offset
};

icu::UnicodeString unicode(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

std::string toUtf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

Folded fold(const std::string& utf8, bool caseless) {
    const icu::UnicodeString text = unicode(utf8);
    Folded out;
    // moveIndex32 steps over a surrogate pair as one unit, so each character here is a code point
    // and its offset counts UTF-16 units.
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
        const UChar32 c = text.char32At(i);
        const size_t index = out.offsets.size();
        out.offsets.push_back(static_cast<unsigned>(i));
        if (!caseless) {
            out.points.push_back(c);
            out.owner.push_back(index);
            continue;
        }
        // Default full folding is context free, so a character folds alone ("ß" → "ss").
        icu::UnicodeString one(c);
        one.foldCase(U_FOLD_CASE_DEFAULT);
        for (int32_t k = 0; k < one.length(); k = one.moveIndex32(k, 1)) {
            out.points.push_back(one.char32At(k));
            out.owner.push_back(index);
        }
    }
    // The closing offset lets a match ending on the last character find its end as offsets[owner +
    // 1].
    out.offsets.push_back(static_cast<unsigned>(text.length()));
    return out;
}

} // namespace

namespace NSString {

NSRange rangeOfString(const std::string& self, const std::string& text, unsigned options) {
    const bool caseless = (options & NSCaseInsensitiveSearch) != 0;
    const Folded hay = fold(self, caseless);
    const Folded pin = fold(text, caseless);
    const size_t n = pin.points.size();
    // An empty needle is never found. A needle longer than the haystack has no room, which also
    // keeps last below from wrapping.
    if (n == 0 || n > hay.points.size()) {
        return {};
    }
    auto boundary = [&](size_t at) {
        // "ß" folds to points s,s with owner 0,0. For needle "s", boundary(1) is false because
        // owner[1] == owner[0], so half of "ß" never matches.
        return at == 0 || at == hay.points.size() || hay.owner[at] != hay.owner[at - 1];
    };
    auto matchesAt = [&](size_t start) {
        if (!boundary(start) || !boundary(start + n)) {
            return false;
        }
        for (size_t k = 0; k < n; ++k) {
            if (hay.points[start + k] != pin.points[k]) {
                return false;
            }
        }
        return true;
    };
    // With 5 haystack points and n = 2, the last possible start is 3.
    const size_t last = hay.points.size() - n;
    const bool backwards = (options & NSBackwardsSearch) != 0;
    const bool anchored = (options & NSAnchoredSearch) != 0;
    std::optional<size_t> found;
    if (backwards) {
        // Anchored backwards means at the end.
        for (size_t s = last + 1; s-- > 0;) {
            if (matchesAt(s)) {
                found = s;
                break;
            }
            // Anchored searches try only the first candidate: the last start backwards, start 0
            // forwards.
            if (anchored) {
                break;
            }
        }
    } else {
        for (size_t s = 0; s <= last; ++s) {
            if (matchesAt(s)) {
                found = s;
                break;
            }
            if (anchored) {
                break;
            }
        }
    }
    if (!found) {
        return {};
    }
    // For "a😀b" the offsets are 0,1,3,4. A match of "b" at point 2 has owner 2, giving begin 3 and
    // end offsets[3] = 4, so the range is {3, 1}.
    const unsigned begin = hay.offsets[hay.owner[*found]];
    const unsigned end = hay.offsets[hay.owner[*found + n - 1] + 1];
    return {begin, end - begin};
}

NSComparisonResult caseInsensitiveCompare(const std::string& self, const std::string& text) {
    // caseCompare gives a negative, zero or positive int8_t, mapped onto the three results.
    const int8_t order = unicode(self).caseCompare(unicode(text), U_FOLD_CASE_DEFAULT);
    return order < 0 ? NSOrderedAscending : order > 0 ? NSOrderedDescending : NSOrderedSame;
}

std::string uppercaseString(std::string_view self) {
    // The root locale keeps language-specific rules, such as Turkish dotted i, out of the mapping.
    return toUtf8(unicode(self).toUpper(icu::Locale::getRoot()));
}

std::string lowercaseString(std::string_view self) {
    return toUtf8(unicode(self).toLower(icu::Locale::getRoot()));
}

// "%d%% done" with 42 gives "42% done". "%s" and a trailing "%" are copied unchanged.
std::string stringWithIntegerFormat(std::string_view format, long long value) {
    std::string out;
    out.reserve(format.size() + 16);
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size()) {
            if (format[i + 1] == 'd') {
                out += std::to_string(value);
                ++i;
                continue;
            }
            if (format[i + 1] == '%') {
                out += '%';
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

} // namespace NSString
