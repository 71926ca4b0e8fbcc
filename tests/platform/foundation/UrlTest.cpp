/*
 * Tests the URL helpers: percent-escaping with the default set and with named allowed sets,
 * unescaping to text or to raw bytes, NSURL parsing and its parts, file URLs built from paths, and
 * NSIndexPath ordering and hashing. Adding escapes works on bytes: each byte outside the allowed
 * set becomes %XX in upper-case hex, and a % already in the input is escaped again, so escaping
 * twice is not the same as escaping once. A broken escape makes unescaping return a value that
 * tests false rather than a guess.
 */
#include "platform/foundation/NSIndexPath.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PercentEscapes.h"

#include <gtest/gtest.h>

#include <set>
#include <unordered_set>

namespace {

TEST(PercentEscapes, EscapesWhatMayNotStandInAURL) {
    // Worked case: "a%20b" becomes "a%2520b" because the % itself turns into %25. Reserved URL
    // characters and # are kept, while quotes, brackets, backslash and control bytes are escaped.
    const std::pair<const char*, const char*> cases[] = {
        {"http://h/a b.caf", "http://h/a%20b.caf"},
        {"http://h/默认.caf", "http://h/%E9%BB%98%E8%AE%A4.caf"},
        {"AZaz09!$&'()*+,-./:;=?@_~#", "AZaz09!$&'()*+,-./:;=?@_~#"},
        {"100%", "100%25"},
        {"a%20b", "a%2520b"},
        {"\"<>\\^`{|}[]", "%22%3C%3E%5C%5E%60%7B%7C%7D%5B%5D"},
        {"\t\n", "%09%0A"},
        {"", ""},
    };
    for (const auto& [text, escaped] : cases) {
        EXPECT_EQ(stringByAddingPercentEscapesUsingEncoding(text, NSUTF8StringEncoding), escaped)
            << text;
    }
}

TEST(PercentEscapes, ReplacingUndoesAddingAndRefusesBrokenEscapes) {
    // Hex digits may be lower case when replacing.
    EXPECT_EQ(stringByReplacingPercentEscapesUsingEncoding("%E9%BB%98%e8%ae%a4 x"), "默认 x");
    EXPECT_EQ(stringByReplacingPercentEscapesUsingEncoding(
                  stringByAddingPercentEscapesUsingEncoding("a b%c")),
              "a b%c");
    // stringByReplacingPercentEscapesUsingEncoding refuses non-hex digits, a trailing % with too
    // few digits, and bytes that do not form valid UTF-8; percentUnescaped below accepts that last
    // case, since it returns bytes.
    EXPECT_FALSE(stringByReplacingPercentEscapesUsingEncoding("%zz"));
    EXPECT_FALSE(stringByReplacingPercentEscapesUsingEncoding("50%"));
    EXPECT_FALSE(stringByReplacingPercentEscapesUsingEncoding("%FF"));
}

TEST(PercentEscapes, EachAllowedSetLeavesItsOwnBytes) {
    struct Case {
        PercentAllowed allowed;
        std::string text;
        std::string escaped;
    };
    // queryValue keeps only unreserved characters, so &, =, + and / inside a value are escaped;
    // path also keeps sub-delimiters, :, @ and /, but escapes # and ?; printable escapes only
    // space, control bytes and DEL, leaving % and non-ASCII bytes alone.
    const Case cases[] = {
        {PercentAllowed::queryValue(), "Try it & see", "Try%20it%20%26%20see"},
        {PercentAllowed::queryValue(), "a=b+c#d/é", "a%3Db%2Bc%23d%2F%C3%A9"},
        {PercentAllowed::queryValue(), "AZaz09-._~", "AZaz09-._~"},
        {PercentAllowed::path(), "/var/a b#1?.caf", "/var/a%20b%231%3F.caf"},
        {PercentAllowed::path(), "-._~!$&'()*+,;=:@/", "-._~!$&'()*+,;=:@/"},
        {PercentAllowed::printable(), "a b\n\x1b[31m%默\x7f", "a%20b%0A%1B[31m%默%7F"},
        {PercentAllowed("x"), std::string("x\0y", 3), "x%00%79"},
    };
    // With PercentAllowed("x") only x is kept, so even y becomes %79; that text is built with an
    // explicit length of three so the NUL survives.
    for (const auto& c : cases) {
        EXPECT_EQ(percentEscaped(c.text, c.allowed), c.escaped) << c.text;
    }
}

TEST(PercentEscapes, UnescapingGivesBytesAndRefusesBrokenEscapes) {
    // %2f decodes to / and %00 to a NUL inside the returned bytes.
    EXPECT_EQ(percentUnescaped("%00a%2f"), std::string("\0a/", 3));
    EXPECT_EQ(percentUnescaped("%FF"), "\xff");
    EXPECT_EQ(percentUnescaped(""), "");
    for (const char* broken : {"%", "%2", "a%zz", "%g0"}) {
        EXPECT_FALSE(percentUnescaped(broken)) << broken;
    }
}

TEST(NSURL, ParsesValidStringsAndRefusesOthers) {
    struct Case {
        const char* text;
        bool valid;
        const char* scheme = "";
        const char* host = "";
        const char* path = "";
        const char* last = "";
    };
    // A valid string comes back unchanged from absoluteString. path() is unescaped and drops a
    // trailing slash except for the root, user info is not part of host, and an empty path has an
    // empty last component. Raw spaces, non-ASCII bytes, disallowed characters, broken escapes and
    // a second # are all refused.
    const Case cases[] = {
        {"http://127.0.0.1:8642/api/get_tones.php?pageIndex=0&type=-2", true, "http", "127.0.0.1",
         "/api/get_tones.php", "get_tones.php"},
        {"http://h/tones/%E9%BB%98%E8%AE%A4.caf", true, "http", "h", "/tones/默认.caf", "默认.caf"},
        {"http://user:pw@example.com/dir/", true, "http", "example.com", "/dir", "dir"},
        {"http://example.com", true, "http", "example.com", "", ""},
        {"http://example.com/", true, "http", "example.com", "/", "/"},
        {"cydia://package/com.chimora.pro", true, "cydia", "package", "/com.chimora.pro",
         "com.chimora.pro"},
        {"mailto:someone@example.com", true, "mailto", "", "", ""},
        {"file:///var/mobile/a%20b.caf", true, "file", "", "/var/mobile/a b.caf", "a b.caf"},
        {"relative/path.caf#frag", true, "", "", "relative/path.caf", "path.caf"},
        {"http://[::1]:80/x", true, "http", "[::1]", "/x", "x"},
        {"", false},
        {"http://h/a b.caf", false},
        {"http://h/默认.caf", false},
        {"http://h/<x>", false},
        {"http://h/%zz", false},
        {"http://h/50%", false},
        {"http://h/a#b#c", false},
    };
    for (const auto& c : cases) {
        auto url = NSURL::URLWithString(c.text);
        // ASSERT ends the test at the first case whose validity differs, since the checks below
        // would dereference an empty url.
        ASSERT_EQ(url.has_value(), c.valid) << c.text;
        if (!url) {
            continue;
        }
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme) << c.text;
        EXPECT_EQ(url->host(), c.host) << c.text;
        EXPECT_EQ(url->path(), c.path) << c.text;
        EXPECT_EQ(url->lastPathComponent(), c.last) << c.text;
    }
}

TEST(NSURL, EscapedTextMakesAURL) {
    // Escaping first turns the space and the non-ASCII bytes into %XX, which URLWithString
    // accepts; lastPathComponent gives the text back unescaped.
    auto url = NSURL::URLWithString(
        stringByAddingPercentEscapesUsingEncoding("http://h/tones/默认 1.caf"));
    ASSERT_TRUE(url);
    EXPECT_EQ(url->lastPathComponent(), "默认 1.caf");
}

TEST(NSURL, FileURLsFromPaths) {
    // fileURLWithPath escapes the space, the # and the non-ASCII bytes in the string form, while
    // path() returns the path exactly as written.
    auto url = NSURL::fileURLWithPath("/var/mobile/Documents/tones/默认 #1.caf");
    EXPECT_TRUE(url.isFileURL());
    EXPECT_EQ(url.absoluteString(),
              "file:///var/mobile/Documents/tones/%E9%BB%98%E8%AE%A4%20%231.caf");
    EXPECT_EQ(url.path(), "/var/mobile/Documents/tones/默认 #1.caf");
    EXPECT_EQ(url.lastPathComponent(), "默认 #1.caf");
    // A trailing slash is dropped from the path.
    EXPECT_EQ(NSURL::fileURLWithPath("/tmp/dir/").path(), "/tmp/dir");
    EXPECT_FALSE(NSURL::URLWithString("http://h/x")->isFileURL());
    // The scheme is matched without regard to case.
    EXPECT_TRUE(NSURL::URLWithString("FILE:///x")->isFileURL());
    // The string form parses back into a URL with the same path.
    auto again = NSURL::URLWithString(url.absoluteString());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->path(), url.path());
}

TEST(NSIndexPath, ComparesBySectionThenRowAndHashes) {
    // a is row 3 of section 0 and b is row 0 of section 1; ordering is by section first, so a
    // sorts before b despite its higher row.
    auto a = NSIndexPath::indexPathForRow(3, 0);
    auto b = NSIndexPath::indexPathForRow(0, 1);
    EXPECT_EQ(a.row(), 3);
    EXPECT_EQ(a.section(), 0);
    EXPECT_LT(a, b);
    EXPECT_EQ(a, NSIndexPath::indexPathForRow(3, 0));
    EXPECT_NE(a, NSIndexPath::indexPathForRow(0, 3));
    // Two of the four paths are equal, so the set holds three; row 3 of section 0 and row 0 of
    // section 3 must hash and compare as distinct.
    std::unordered_set<NSIndexPath> set{a, b, NSIndexPath::indexPathForRow(3, 0),
                                        NSIndexPath::indexPathForRow(0, 3)};
    EXPECT_EQ(set.size(), 3u);
    std::set<NSIndexPath> ordered{b, a};
    EXPECT_EQ(*ordered.begin(), a);
}

} // namespace
