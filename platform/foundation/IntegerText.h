#pragma once
// Whole decimal numbers in text that must hold nothing else: digits, a leading "-" for
// signed types; no "+", no spaces, no trailing text, nothing outside the type's range.
// Header-only so that small parsers can be built alone (the fuzz targets do).
#include <charconv>
#include <concepts>
#include <optional>
#include <string_view>

template <std::integral T> std::optional<T> parseInteger(std::string_view text) {
    T value{};
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}
