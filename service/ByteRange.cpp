#include "service/ByteRange.h"

#include <charconv>

namespace chimora::service {

namespace {

std::optional<unsigned long long> number(std::string_view s) {
    unsigned long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return v;
}

} // namespace

std::optional<ByteRange> ByteRange::parse(std::string_view header, std::size_t size) {
    ByteRange whole;
    constexpr std::string_view prefix = "bytes=";
    if (header.substr(0, prefix.size()) != prefix)
        return whole;
    std::string_view byteSet = header.substr(prefix.size());
    if (byteSet.find(',') != std::string_view::npos)
        return whole;
    auto dash = byteSet.find('-');
    if (dash == std::string_view::npos)
        return std::nullopt;
    std::string_view a = byteSet.substr(0, dash), b = byteSet.substr(dash + 1);
    ByteRange r;
    r.whole = false;
    if (a.empty()) {
        auto n = number(b);
        if (!n || *n == 0 || size == 0)
            return std::nullopt;
        r.first = *n >= size ? 0 : size - static_cast<std::size_t>(*n);
        r.last = size - 1;
        return r;
    }
    auto from = number(a);
    if (!from || *from >= size)
        return std::nullopt;
    r.first = static_cast<std::size_t>(*from);
    if (b.empty()) {
        r.last = size - 1;
        return r;
    }
    auto to = number(b);
    if (!to || *to < *from)
        return std::nullopt;
    r.last = *to >= size ? size - 1 : static_cast<std::size_t>(*to);
    return r;
}

} // namespace chimora::service
