#pragma once
// Addresses inside a page: links, style sheets and images name their targets relative to
// the page they stand in.
#include <string>

namespace WebAddress {

// The absolute address `reference` names when it appears on the page at `base` (an
// absolute address): "../b/" on "http://h/a/x.html" is "http://h/b/". Dot segments go,
// surrounding spaces are ignored and a fragment stays with the reference.
std::string resolve(const std::string& base, const std::string& reference);

// `url` without its "#fragment".
std::string withoutFragment(const std::string& url);

} // namespace WebAddress
