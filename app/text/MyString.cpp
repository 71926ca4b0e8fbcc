/*
 * Thin helpers over the platform string calls. Searches and comparisons pass straight to NSString.
 * stringReducedToWidth measures ever longer prefixes with sizeWithFont. isChineseOrJapanese hands
 * a prefix, capped in UTF-16 units, to the platform's language guess.
 */
#include "app/text/MyString.h"

#include "platform/foundation/StringLanguage.h"
#include "platform/foundation/UnicodeText.h"
#include "platform/uikit/NSStringDrawing.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace MyString {

unsigned indexOfChar(const std::string& self, char c, unsigned options) {
    // A byte of 0x80 or more is only part of a UTF-8 sequence, so a one-byte search string could
    // not be a whole character; such bytes are reported missing rather than searched.
    if (static_cast<unsigned char>(c) >= 0x80) {
        return NSNotFound;
    }
    return NSString::rangeOfString(self, std::string(1, c), options).location;
}

bool containsString(const std::string& self, const std::string& text, unsigned options) {
    return NSString::rangeOfString(self, text, options).location != NSNotFound;
}

bool containsString(const std::string& self, const std::string& text) {
    return containsString(self, text, 0);
}

bool isCaseInsensitiveEqualToString(const std::string& self, const std::string& text) {
    return NSString::caseInsensitiveCompare(self, text) == NSOrderedSame;
}

std::optional<std::string> stringReducedToWidth(const std::string& self, float width,
                                                const UIFont& font) {
    if (sizeWithFont(self, font).width <= width) {
        return self;
    }
    // Grows by whole characters: UTF-8 cannot hold half of a surrogate pair.
    const auto chars = UnicodeText::characters(self);
    // Each step measures the prefix that ends after `count` characters, and the first one too wide
    // returns the prefix before it. For example, if three characters fit and the fourth overflows,
    // count is 4 and the first chars[2].end bytes are kept.
    for (size_t count = 1; count <= chars.size(); ++count) {
        const std::string part = self.substr(0, chars[count - 1].end);
        if (sizeWithFont(part, font).width > width) {
            if (count == 1) {
                return std::nullopt;
            }
            return self.substr(0, chars[count - 2].end);
        }
    }
    // Reached only when every measured prefix fitted.
    return self;
}

bool isChineseOrJapanese(const std::string& self) {
    // `units` counts UTF-16 units so that the cap of 100 matches the header. `bytes` is the UTF-8
    // end of the last character wholly inside that cap, so a pair straddling unit 100 is left out
    // rather than cut in half.
    size_t units = 0;
    size_t bytes = 0;
    for (const auto& ch : UnicodeText::characters(self)) {
        units += ch.utf16Length;
        if (units > 100) {
            break;
        }
        bytes = ch.end;
    }
    const auto language = bestStringLanguage(std::string_view(self).substr(0, bytes));
    if (!language) {
        return false;
    }
    return isCaseInsensitiveEqualToString(*language, "zh-Hans") ||
           isCaseInsensitiveEqualToString(*language, "zh-Hant") ||
           isCaseInsensitiveEqualToString(*language, "ja");
}

} // namespace MyString
