/*
 * Converts between UTF-8 and UTF-16 with ICU's macros. eachCodePoint walks UTF-8 with U8_NEXT and
 * passes each code point with its byte range to isValidUtf8, utf16 and characters. utf8 walks
 * UTF-16 itself and writes each code point through appendCodePoint. U8_NEXT reports an ill-formed
 * sequence as a negative value. The callers read that as invalid, as U+FFFD, or as one UTF-16
 * unit.
 */
#include "platform/foundation/UnicodeText.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>

namespace UnicodeText {

namespace {

// ICU's macros take any signed index type, so no text is too long for them.
template <class Fn> void eachCodePoint(std::string_view utf8, Fn fn) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    const auto length = static_cast<int64_t>(utf8.size());
    int64_t i = 0;
    while (i < length) {
        const int64_t start = i;
        UChar32 c = 0;
        // U8_NEXT moves i past at least one byte, so the loop always ends.
        U8_NEXT(bytes, i, length, c);
        fn(c, static_cast<size_t>(start), static_cast<size_t>(i));
    }
}

} // namespace

bool isValidUtf8(std::string_view utf8) {
    bool valid = true;
    // The walk goes on past a bad piece, but one is enough to make the result false.
    eachCodePoint(utf8, [&](UChar32 c, size_t, size_t) { valid = valid && c >= 0; });
    return valid;
}

std::u16string utf16(std::string_view utf8) {
    std::u16string out;
    // The byte count is an upper bound: a 4-byte sequence gives only 2 units.
    out.reserve(utf8.size());
    eachCodePoint(utf8, [&](UChar32 c, size_t, size_t) {
        if (c < 0) {
            c = 0xFFFD;
        }
        if (U16_LENGTH(c) == 1) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    });
    return out;
}

std::string utf8(std::u16string_view utf16) {
    std::string out;
    out.reserve(utf16.size());
    size_t i = 0;
    while (i < utf16.size()) {
        char32_t c = utf16[i++];
        // A lead unit joins only with a trail that follows it; otherwise it goes alone to
        // appendCodePoint, which turns it into U+FFFD.
        if (U16_IS_LEAD(c) && i < utf16.size() && U16_IS_TRAIL(utf16[i])) {
            c = static_cast<char32_t>(U16_GET_SUPPLEMENTARY(c, utf16[i]));
            ++i;
        }
        appendCodePoint(out, c);
    }
    return out;
}

void appendCodePoint(std::string& utf8, char32_t c) {
    if (c > 0x10FFFF || U_IS_SURROGATE(c)) {
        c = 0xFFFD;
    }
    uint8_t buffer[U8_MAX_LENGTH];
    int32_t length = 0;
    // The unchecked append is sound here: c is now a scalar value, and the buffer holds
    // U8_MAX_LENGTH bytes.
    U8_APPEND_UNSAFE(buffer, length, static_cast<UChar32>(c));
    utf8.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
}

std::vector<Character> characters(std::string_view utf8) {
    std::vector<Character> out;
    eachCodePoint(utf8, [&](UChar32 c, size_t begin, size_t end) {
        // An ill-formed piece counts one unit, matching the single U+FFFD that utf16 writes for
        // it.
        out.push_back({begin, end, c < 0 ? 1u : static_cast<size_t>(U16_LENGTH(c))});
    });
    return out;
}

} // namespace UnicodeText
