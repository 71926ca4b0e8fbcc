/*
 * Checks how relative addresses resolve against a page address and how fragments are stripped. It
 * also checks how PageLoad::isHTML tells a page from other replies, by content type or, when there
 * is none, by the body.
 */
#include "platform/web/WebAddress.h"
#include "platform/web/PageLoad.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One case: the page address, the reference as written, and the address it should resolve to.
struct Resolution {
    const char* base;
    const char* reference;
    const char* expected;
};

class WebAddressResolve : public testing::TestWithParam<Resolution> {};

} // namespace

TEST_P(WebAddressResolve, ResolvesAgainstThePage) {
    const Resolution& r = GetParam();
    EXPECT_EQ(WebAddress::resolve(r.base, r.reference), r.expected);
}

// In these cases, '../../../g' climbs past the root and stops there, giving /g. Surrounding spaces
// are trimmed, and an empty reference gives the page itself. A new scheme is lowercased and its
// dot segments removed. '//other/g' keeps only the scheme, and a mailto address passes through
// unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, WebAddressResolve,
    testing::Values(Resolution{"http://h:8/a/b/c", "g", "http://h:8/a/b/g"},
                    Resolution{"http://h:8/a/b/c", "./g", "http://h:8/a/b/g"},
                    Resolution{"http://h:8/a/b/c", "g/", "http://h:8/a/b/g/"},
                    Resolution{"http://h:8/a/b/c", "/g", "http://h:8/g"},
                    Resolution{"http://h:8/a/b/c", "//other/g", "http://other/g"},
                    Resolution{"http://h:8/a/b/c", "?y", "http://h:8/a/b/c?y"},
                    Resolution{"http://h:8/a/b/c?q", "#s", "http://h:8/a/b/c?q#s"},
                    Resolution{"http://h:8/a/b/c", "..", "http://h:8/a/"},
                    Resolution{"http://h:8/a/b/c", "../..", "http://h:8/"},
                    Resolution{"http://h:8/a/b/c", "../../../g", "http://h:8/g"},
                    Resolution{"http://h:8/bbs/", "../", "http://h:8/"},
                    Resolution{"http://h:8/bbs/", "../pages/site.css", "http://h:8/pages/site.css"},
                    Resolution{"http://h:8", "x.png", "http://h:8/x.png"},
                    Resolution{"http://h:8/a/b/c", "  g.html  ", "http://h:8/a/b/g.html"},
                    Resolution{"http://h:8/a/b/c", "", "http://h:8/a/b/c"},
                    Resolution{"http://h:8/a/b/c", "HTTPS://x.test/./y/../z", "https://x.test/z"},
                    Resolution{"http://h:8/a/b/c", "mailto:me@x.test", "mailto:me@x.test"}));

TEST(WebAddress, WithoutFragment) {
    // Only the part from '#' on is removed; the query stays.
    EXPECT_EQ(WebAddress::withoutFragment("http://h/p?q#f"), "http://h/p?q");
    EXPECT_EQ(WebAddress::withoutFragment("http://h/p"), "http://h/p");
}

TEST(PageLoadReplies, WhatCountsAsAPage) {
    struct Case {
        const char* type;
        const char* body;
        bool html;
    };
    // A declared type decides on its own, case-insensitively, even with an empty body. With no
    // type, the body counts as a page only when it opens with a doctype after any whitespace.
    for (const Case& c :
         {Case{"text/html; charset=utf-8", "", true}, Case{"Text/HTML", "plain words", true},
          Case{"application/xhtml+xml", "<html/>", true},
          Case{"text/plain", "<html></html>", false}, Case{"application/json", "{}", false},
          Case{"image/png", "\x89PNG", false}, Case{"", "  \n<!DOCTYPE html><p>x", true},
          Case{"", "just text", false}, Case{"", "", false}}) {
        EXPECT_EQ(PageLoad::isHTML(c.type, c.body), c.html) << c.type << " / " << c.body;
    }
}
