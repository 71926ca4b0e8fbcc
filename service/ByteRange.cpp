/*
 * Reads a single "bytes=" range from a Range header and turns it into an inclusive span clamped to
 * the body, or into no value when the range cannot be met.
 */
#include "service/ByteRange.h"

#include "platform/foundation/IntegerText.h"

namespace chimora::service {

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
    // Suffix form: "-500" on 1000 bytes gives 500..999, and "-5000" gives 0..999. A zero suffix or
    // an empty body cannot be met.
    if (a.empty()) {
        auto n = parseInteger<unsigned long long>(b);
        if (!n || *n == 0 || size == 0)
            return std::nullopt;
        r.first = *n >= size ? 0 : size - static_cast<std::size_t>(*n);
        r.last = size - 1;
        return r;
    }
    auto from = parseInteger<unsigned long long>(a);
    // On 1000 bytes, "1000-" starts past the end and cannot be met.
    if (!from || *from >= size)
        return std::nullopt;
    r.first = static_cast<std::size_t>(*from);
    if (b.empty()) {
        r.last = size - 1;
        return r;
    }
    auto to = parseInteger<unsigned long long>(b);
    if (!to || *to < *from)
        return std::nullopt;
    // The end is clamped: "900-5000" on 1000 bytes gives 900..999.
    r.last = *to >= size ? size - 1 : static_cast<std::size_t>(*to);
    return r;
}

} // namespace chimora::service
