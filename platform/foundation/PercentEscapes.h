#pragma once
// Percent escaping of text for URLs and logs, one way for every caller: a byte outside the
// allowed characters becomes "%XX" (upper-case hex).
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

// The bytes an escaping leaves as they are.
class PercentAllowed {
public:
    // Exactly these characters.
    explicit PercentAllowed(std::string_view characters);
    // These as well.
    PercentAllowed with(std::string_view characters) const;

    // A-Z a-z 0-9.
    static PercentAllowed alphanumerics();
    // A query value: letters, digits and - . _ ~, so the value cannot end its parameter
    // ("&", "=", "#", "+") or the URL.
    static PercentAllowed queryValue();
    // A path: what a path segment may hold, and "/".
    static PercentAllowed path();
    // All but spaces and control characters (below "!", and DEL), so that a line of text
    // stays one line and drives no terminal. "%" stays too: for reading, not for undoing.
    static PercentAllowed printable();

    bool contains(unsigned char c) const { return allowed_[c]; }

private:
    PercentAllowed() = default;
    std::bitset<256> allowed_;
};

std::string percentEscaped(std::string_view text, const PercentAllowed& allowed);
// Each "%XX" (either case of hex) replaced by its byte; absent when a "%" is not followed
// by two hex digits. The bytes are not checked as text.
std::optional<std::string> percentUnescaped(std::string_view text);

// The device's NSString escaping.
enum NSStringEncoding : unsigned { NSUTF8StringEncoding = 4 };

// Every byte of the UTF-8 text becomes "%XX" except these, which stay:
//   A-Z a-z 0-9 ! $ & ' ( ) * + , - . / : ; = ? @ _ ~ #
// "%" itself is escaped, so an escaped text is escaped again ("%20" -> "%2520").
std::string
stringByAddingPercentEscapesUsingEncoding(const std::string& text,
                                          NSStringEncoding encoding = NSUTF8StringEncoding);

// Replaces each "%XX" by its byte. Absent when an escape is malformed or the result is not
// valid UTF-8.
std::optional<std::string>
stringByReplacingPercentEscapesUsingEncoding(const std::string& text,
                                             NSStringEncoding encoding = NSUTF8StringEncoding);
