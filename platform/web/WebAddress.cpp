/*
 * Resolves a reference against a base address. Both are split into scheme, authority, path, query
 * and fragment; each part of the target is then taken from the reference or the base, dot segments
 * are removed from the chosen path, and the parts are joined back together. Nothing is decoded or
 * checked, and the scheme is the only part that is lower-cased.
 */
#include "platform/web/WebAddress.h"

#include <cctype>
#include <optional>
#include <string_view>
#include <vector>

namespace WebAddress {
namespace {

struct Parts {
    std::string scheme; // without ":"
    std::optional<std::string> authority;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;
};

// A letter is accepted anywhere. Digits, "+", "-" and "." are accepted only after the first
// character.
bool isSchemeChar(char c, bool first) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
        return true;
    }
    return !first &&
           (std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.');
}

Parts split(std::string_view s) {
    Parts p;
    // The fragment is cut off first and the query second, so a "?" inside the fragment stays part
    // of the fragment.
    if (auto hash = s.find('#'); hash != std::string_view::npos) {
        p.fragment = std::string(s.substr(hash + 1));
        s = s.substr(0, hash);
    }
    if (auto q = s.find('?'); q != std::string_view::npos) {
        p.query = std::string(s.substr(q + 1));
        s = s.substr(0, q);
    }
    size_t i = 0;
    while (i < s.size() && isSchemeChar(s[i], i == 0)) {
        ++i;
    }
    // A scheme needs a colon right after the scheme characters. "a/b:c" stops at "/", and "1x:y"
    // stops at once, so neither of them has a scheme.
    if (i > 0 && i < s.size() && s[i] == ':') {
        p.scheme = std::string(s.substr(0, i));
        for (char& c : p.scheme) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        s = s.substr(i + 1);
    }
    // The authority runs to the next "/". For "//h" with no path, the path is left empty.
    if (s.substr(0, 2) == "//") {
        s = s.substr(2);
        auto slash = s.find('/');
        p.authority = std::string(s.substr(0, slash));
        s = slash == std::string_view::npos ? std::string_view() : s.substr(slash);
    }
    p.path = std::string(s);
    return p;
}

// ".." drops the previous kept segment but never goes above the start, and "." is dropped. Either
// one at the end leaves a trailing slash: "/a/b/.." gives "/a/", and "/a/b/../c/./" gives "/a/c/".
std::string removeDotSegments(std::string_view path) {
    std::vector<std::string_view> out;
    const bool absolute = !path.empty() && path.front() == '/';
    size_t pos = absolute ? 1 : 0;
    bool trailingSlash = false;
    // Uses "<=" so that a path ending in "/" yields a last, empty segment, and the join then keeps
    // the trailing slash.
    while (pos <= path.size()) {
        size_t end = path.find('/', pos);
        std::string_view seg =
            path.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        const bool last = end == std::string_view::npos;
        if (seg == "..") {
            if (!out.empty()) {
                out.pop_back();
            }
            trailingSlash = true;
        } else if (seg == ".") {
            trailingSlash = true;
        } else {
            out.push_back(seg);
            trailingSlash = false;
        }
        if (last) {
            break;
        }
        pos = end + 1;
    }
    std::string result = absolute ? "/" : "";
    for (size_t i = 0; i < out.size(); ++i) {
        if (i > 0) {
            result += '/';
        }
        result += out[i];
    }
    // A relative path made only of dot segments becomes "", not "/".
    if (trailingSlash && !result.empty() && result.back() != '/') {
        result += '/';
    }
    return result;
}

std::string join(const Parts& p) {
    std::string s;
    if (!p.scheme.empty()) {
        s += p.scheme + ":";
    }
    if (p.authority) {
        s += "//" + *p.authority;
    }
    s += p.path;
    if (p.query) {
        s += "?" + *p.query;
    }
    if (p.fragment) {
        s += "#" + *p.fragment;
    }
    return s;
}

// Only the reference is trimmed; resolve uses the base as it is given.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) {
        s.remove_prefix(1);
    }
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) {
        s.remove_suffix(1);
    }
    return s;
}

} // namespace

std::string resolve(const std::string& base, const std::string& reference) {
    const Parts r = split(trimmed(reference));
    const Parts b = split(base);
    Parts t;
    // The fragment always comes from the reference, whichever branch is taken below.
    t.fragment = r.fragment;
    // A reference with its own scheme stands alone; only its dot segments are removed.
    if (!r.scheme.empty()) {
        t = r;
        t.path = removeDotSegments(r.path);
        return join(t);
    }
    t.scheme = b.scheme;
    // A reference that starts with "//" takes only the base's scheme.
    if (r.authority) {
        t.authority = r.authority;
        t.path = removeDotSegments(r.path);
        t.query = r.query;
        return join(t);
    }
    t.authority = b.authority;
    if (r.path.empty()) {
        t.path = b.path;
        t.query = r.query ? r.query : b.query;
    } else {
        if (r.path.front() == '/') {
            t.path = removeDotSegments(r.path);
        } else {
            std::string merged;
            if (b.authority && b.path.empty()) {
                merged = "/" + r.path;
            } else {
                // Otherwise the base's last segment is replaced: "../b/" on "/a/x.html" becomes
                // "/a/../b/", and then "/b/".
                auto slash = b.path.rfind('/');
                merged = (slash == std::string::npos ? "" : b.path.substr(0, slash + 1)) + r.path;
            }
            t.path = removeDotSegments(merged);
        }
        t.query = r.query;
    }
    return join(t);
}

std::string withoutFragment(const std::string& url) {
    // With no "#", find returns npos and the whole address is returned.
    return url.substr(0, url.find('#'));
}

} // namespace WebAddress
