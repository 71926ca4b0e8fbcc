#include "app/text/MyString.h"

#include "platform/foundation/StringLanguage.h"
#include "platform/uikit/NSStringDrawing.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace {

// One character of a UTF-8 text: where its bytes are and how it compares.
struct Char {
    char32_t code;
    size_t byteBegin;
    size_t byteEnd;
};

// Splits UTF-8 into characters; a malformed byte stands alone as U+FFFD.
std::vector<Char> decode(const std::string& text) {
    std::vector<Char> out;
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = lead < 0x80                   ? 1
                        : lead >= 0xF0 && lead < 0xF5 ? 4
                        : lead >= 0xE0                ? 3
                        : lead >= 0xC2 && lead < 0xE0 ? 2
                                                      : 0;
        char32_t code = length == 1   ? lead
                        : length == 2 ? lead & 0x1F
                        : length == 3 ? lead & 0x0F
                                      : lead & 0x07;
        for (size_t k = 1; k < length; ++k) {
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
                length = 0;
                break;
            }
            code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        if (length == 0) {
            out.push_back({0xFFFD, i, i + 1});
            ++i;
            continue;
        }
        out.push_back({code, i, i + length});
        i += length;
    }
    return out;
}

size_t utf16Length(char32_t code) {
    return code > 0xFFFF ? 2 : 1;
}

} // namespace

namespace MyString {

unsigned indexOfChar(const std::string& self, char c, unsigned options) {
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
    const auto chars = decode(self);
    for (size_t count = 1; count <= chars.size(); ++count) {
        const std::string part = self.substr(0, chars[count - 1].byteEnd);
        if (sizeWithFont(part, font).width > width) {
            if (count == 1) {
                return std::nullopt;
            }
            return self.substr(0, chars[count - 2].byteEnd);
        }
    }
    return self;
}

bool isChineseOrJapanese(const std::string& self) {
    const auto chars = decode(self);
    size_t units = 0;
    size_t bytes = 0;
    for (const Char& ch : chars) {
        units += utf16Length(ch.code);
        if (units > 100) {
            break;
        }
        bytes = ch.byteEnd;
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
