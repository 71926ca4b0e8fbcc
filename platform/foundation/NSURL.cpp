#include "platform/foundation/NSURL.h"

#include "platform/foundation/PercentEscapes.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace {

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

bool mayStandInURL(const std::string& s) {
    // More than one '#' is refused, as in "a#b#c".
    int hashes = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Bytes up to 0x20 cover controls and space; 0x7F and above cover DEL and every non-ASCII
        // byte, so UTF-8 text must arrive escaped.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr) {
            return false;
        }
        if (c == '#' && ++hashes > 1) {
            return false;
        }
        // "%2F" passes. "%2", "%zz" and a '%' in either of the last two positions are refused.
        if (c == '%' && (i + 2 >= s.size() || !isHex(s[i + 1]) || !isHex(s[i + 2]))) {
            return false;
        }
    }
    return true;
}

// The scheme's length, or 0 when the string does not begin with "scheme:".
size_t schemeLength(const std::string& s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) {
        return 0;
    }
    for (size_t i = 1; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == ':') {
            return i;
        }
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') {
            return 0;
        }
    }
    return 0;
}

std::string withoutTrailingSlash(std::string path) {
    // "/a/b//" becomes "/a/b"; "/" and "" stay as they are.
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

std::string hostOf(const std::string& authority) {
    std::string host = authority;
    // The last '@' ends any user part, even one that itself holds '@'.
    if (auto at = host.rfind('@'); at != std::string::npos) {
        host.erase(0, at + 1);
    }
    // A bracketed IPv6 host keeps its brackets and loses any port after ']'; an unclosed bracket
    // comes back whole.
    if (!host.empty() && host.front() == '[') {
        auto close = host.find(']');
        return close == std::string::npos ? host : host.substr(0, close + 1);
    }
    // "host:8080" becomes "host".
    if (auto colon = host.find(':'); colon != std::string::npos) {
        host.erase(colon);
    }
    return host;
}

} // namespace

std::optional<NSURL> NSURL::URLWithString(const std::string& string) {
    if (string.empty() || !mayStandInURL(string)) {
        return std::nullopt;
    }
    NSURL url;
    url.string_ = string;
    size_t pos = 0;
    if (size_t n = schemeLength(string)) {
        url.scheme_ = string.substr(0, n);
        pos = n + 1;
    }
    // The earlier of '?' and '#' ends the path; with neither, both finds give npos.
    const size_t end = std::min(string.find('?', pos), string.find('#', pos));
    std::string rest = string.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
    if (rest.rfind("//", 0) == 0) {
        const size_t slash = rest.find('/', 2);
        url.host_ =
            hostOf(rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2));
        // With no '/' after the authority, the path is empty.
        rest = slash == std::string::npos ? std::string() : rest.substr(slash);
    } else if (!url.scheme_.empty() && (rest.empty() || rest.front() != '/')) {
        rest.clear(); // "mailto:…" has no path
    }
    if (!rest.empty()) {
        url.path_ =
            withoutTrailingSlash(stringByReplacingPercentEscapesUsingEncoding(rest).value_or(rest));
    }
    return url;
}

NSURL NSURL::fileURLWithPath(const std::string& path) {
    NSURL url;
    url.scheme_ = "file";
    // "tmp/x" becomes "/tmp/x" and "" becomes "/".
    url.path_ = withoutTrailingSlash(path.empty() || path.front() != '/' ? "/" + path : path);
    // Only string_ is escaped; path_ keeps the plain path.
    const std::string escaped = percentEscaped(url.path_, PercentAllowed::path());
    url.string_ = "file://" + escaped;
    return url;
}

std::string NSURL::lastPathComponent() const {
    if (path_.empty() || path_ == "/") {
        return path_;
    }
    const size_t slash = path_.rfind('/');
    // "/a/b" gives "b".
    return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

bool NSURL::isFileURL() const {
    // Compares against "file" ignoring case, so "FILE:" URLs count too.
    if (scheme_.size() != 4) {
        return false;
    }
    for (size_t i = 0; i < 4; ++i) {
        if (std::tolower(static_cast<unsigned char>(scheme_[i])) != "file"[i]) {
            return false;
        }
    }
    return true;
}
