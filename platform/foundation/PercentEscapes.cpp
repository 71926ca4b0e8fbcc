/*
 * Builds 256-bit sets of the bytes to leave as they are. Escaping writes every other byte as "%"
 * plus two upper-case hex digits, and unescaping reads each "%XX" back into one byte. The
 * NSString-named pair wraps these two with a fixed allowed set and, on the way back, a UTF-8
 * check.
 */
#include "platform/foundation/PercentEscapes.h"

#include "platform/foundation/UnicodeText.h"

namespace {

// The value of one hex digit in either case, or -1, which the caller treats as a malformed escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

PercentAllowed::PercentAllowed(std::string_view characters) {
    for (char c : characters) {
        // Cast first so that bytes above 0x7F index positions 128 to 255 rather than a negative
        // position.
        allowed_.set(static_cast<unsigned char>(c));
    }
}

PercentAllowed PercentAllowed::with(std::string_view characters) const {
    PercentAllowed out = *this;
    out.allowed_ |= PercentAllowed(characters).allowed_;
    return out;
}

PercentAllowed PercentAllowed::alphanumerics() {
    return PercentAllowed("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
}

PercentAllowed PercentAllowed::queryValue() {
    return alphanumerics().with("-._~");
}

PercentAllowed PercentAllowed::path() {
    return alphanumerics().with("-._~!$&'()*+,;=:@/");
}

PercentAllowed PercentAllowed::printable() {
    PercentAllowed out;
    out.allowed_.set();
    // Clears 0x00 through 0x20, which covers every control character and the space.
    for (unsigned c = 0; c < '!'; ++c) {
        out.allowed_.reset(c);
    }
    out.allowed_.reset(0x7F);
    return out;
}

std::string percentEscaped(std::string_view text, const PercentAllowed& allowed) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (allowed.contains(c)) {
            out += ch;
        } else {
            out += '%';
            // High nibble first, then low: byte 0xE9 becomes "%E9" and a space becomes "%20".
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        }
    }
    return out;
}

std::optional<std::string> percentUnescaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Fewer than two characters after the "%" is a truncated escape, as in "ab%4".
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int hi = hexValue(text[i + 1]);
        const int lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        out += static_cast<char>(hi * 16 + lo);
        // Together with the loop's ++i, this moves past both hex digits.
        i += 2;
    }
    return out;
}

std::string stringByAddingPercentEscapesUsingEncoding(const std::string& text, NSStringEncoding) {
    // Built once, on the first call, and shared by later calls.
    static const PercentAllowed kAllowed =
        PercentAllowed::alphanumerics().with("!$&'()*+,-./:;=?@_~#");
    return percentEscaped(text, kAllowed);
}

std::optional<std::string> stringByReplacingPercentEscapesUsingEncoding(const std::string& text,
                                                                        NSStringEncoding) {
    auto out = percentUnescaped(text);
    if (!out || !UnicodeText::isValidUtf8(*out)) {
        return std::nullopt;
    }
    return out;
}
