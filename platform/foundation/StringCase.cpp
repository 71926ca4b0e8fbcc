/*
 * Upper-cases UTF-8 text with ICU's root-locale rules; if ICU marks the converted text bogus, the
 * input is returned unchanged.
 */
#include "platform/foundation/StringCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

std::string uppercaseString(std::string_view utf8) {
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    if (text.isBogus()) {
        return std::string(utf8);
    }
    text.toUpper(icu::Locale::getRoot());
    std::string out;
    text.toUTF8String(out);
    return out;
}
