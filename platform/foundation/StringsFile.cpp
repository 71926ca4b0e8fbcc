/*
 * Reads a strings file of `key = value;` entries into a map. parse strips a leading UTF-16 or
 * UTF-8 byte order mark, decoding UTF-16 to UTF-8, and hands the text to Parser. Parser moves one
 * position through the text: skipSpace runs between tokens, token reads a quoted string with its
 * escapes or a bare word, and run puts the pieces together. On the first syntax error run clears
 * `complete` and returns with the entries read so far. A later entry with the same key replaces an
 * earlier one.
 */
#include "platform/foundation/StringsFile.h"

#include "platform/foundation/UnicodeText.h"

#include <cstdint>
#include <optional>

namespace {

// A trailing odd byte is dropped.
std::string utf16ToUtf8(std::string_view bytes, bool bigEndian) {
    std::u16string units;
    units.reserve(bytes.size() / 2);
    // Units are read in byte pairs: five bytes give two units, and the fifth byte is ignored.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        // Big-endian puts the high byte first: bytes 0x00 0x41 give unit 0x0041 here, and 0x4100
        // when little-endian.
        units.push_back(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
    }
    // Surrogate pairs that span two units are joined into one code point only here.
    return UnicodeText::utf8(units);
}

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    StringsFile::Result run() {
        StringsFile::Result result;
        while (true) {
            // skipSpace fails only on a block comment that never closes.
            if (!skipSpace()) {
                result.complete = false;
                return result;
            }
            // Reaching the end between entries is the only way run returns with `complete` left
            // alone.
            if (pos_ >= text_.size()) {
                return result;
            }
            auto key = token();
            if (!key || !skipSpace()) {
                result.complete = false;
                return result;
            }
            // With no `= value`, the key stands for itself: `"Done";` maps Done to Done.
            std::string value = *key;
            if (peek() == '=') {
                ++pos_;
                std::optional<std::string> parsed;
                // Each step can fail: an open comment after '=', no value token, or an open
                // comment after the value.
                if (!skipSpace() || !(parsed = token()) || !skipSpace()) {
                    result.complete = false;
                    return result;
                }
                value = std::move(*parsed);
            }
            if (peek() != ';') {
                result.complete = false;
                return result;
            }
            ++pos_;
            // operator[] overwrites, so the last of duplicate keys wins.
            result.entries[*key] = std::move(value);
        }
    }

private:
    // '\0' past the end never equals '=', ';' or '"', so callers need no separate bounds check.
    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    // Skips white space and comments; false on a comment that never ends.
    bool skipSpace() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++pos_;
            } else if (text_.substr(pos_, 2) == "/*") {
                const size_t end = text_.find("*/", pos_ + 2);
                if (end == std::string_view::npos) {
                    return false;
                }
                pos_ = end + 2;
            } else if (text_.substr(pos_, 2) == "//") {
                // A line comment ends at the newline or, with none, at the end of the text; it
                // never fails.
                const size_t end = text_.find('\n', pos_);
                pos_ = end == std::string_view::npos ? text_.size() : end + 1;
            } else {
                return true;
            }
        }
        return true;
    }

    // Bare words take only these ASCII characters, so an unquoted non-ASCII key gives an empty
    // word and fails, as does `= ;`.
    std::optional<std::string> token() {
        if (peek() == '"') {
            return quoted();
        }
        std::string word;
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                               (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '$' ||
                               c == ':' || c == '/' || c == '-';
            if (!plain) {
                break;
            }
            word.push_back(c);
            ++pos_;
        }
        if (word.empty()) {
            return std::nullopt;
        }
        return word;
    }

    std::optional<uint32_t> hex4() {
        // Needs four characters left; for example "00e9" gives 0x00E9. A bad digit fails, and
        // quoted then gives up the whole string.
        if (pos_ + 4 > text_.size()) {
            return std::nullopt;
        }
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = text_[pos_++];
            value <<= 4;
            if (c >= '0' && c <= '9') {
                value |= static_cast<uint32_t>(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                value |= static_cast<uint32_t>(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                value |= static_cast<uint32_t>(c - 'A' + 10);
            } else {
                return std::nullopt;
            }
        }
        return value;
    }

    std::optional<std::string> quoted() {
        ++pos_; // opening quote
        std::string out;
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == '"') {
                return out;
            }
            // Any other byte, including newlines and multi-byte UTF-8, is copied as it stands.
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            // A backslash as the last character of the text leaves the string unterminated.
            if (pos_ >= text_.size()) {
                return std::nullopt;
            }
            const char e = text_[pos_++];
            switch (e) {
            case 'n':
                out.push_back('\n');
                break;
            case 't':
                out.push_back('\t');
                break;
            case 'r':
                out.push_back('\r');
                break;
            case 'u':
            case 'U': {
                // A run of these escapes is UTF-16: two of them may make one character.
                std::u16string units;
                while (true) {
                    auto unit = hex4();
                    if (!unit) {
                        return std::nullopt;
                    }
                    units.push_back(static_cast<char16_t>(*unit));
                    const std::string_view next = text_.substr(pos_, 2);
                    if (next != "\\U" && next != "\\u") {
                        break;
                    }
                    pos_ += 2;
                }
                out += UnicodeText::utf8(units);
                break;
            }
            default:
                // \" \\ \' and anything unknown stand for the character itself.
                out.push_back(e);
                break;
            }
        }
        // The text ended before the closing quote.
        return std::nullopt;
    }

    std::string_view text_;
    size_t pos_ = 0;
};

} // namespace

StringsFile::Result StringsFile::parse(std::string_view bytes) {
    std::string decoded;
    std::string_view text = bytes;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
        static_cast<unsigned char>(bytes[1]) == 0xFF) {
        // Parser keeps only a view, so `decoded` must outlive it; it lives until this function
        // returns.
        decoded = utf16ToUtf8(bytes.substr(2), true);
        text = decoded;
    } else if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
               static_cast<unsigned char>(bytes[1]) == 0xFE) {
        decoded = utf16ToUtf8(bytes.substr(2), false);
        text = decoded;
    } else if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        text = bytes.substr(3);
    }
    return Parser(text).run();
}
