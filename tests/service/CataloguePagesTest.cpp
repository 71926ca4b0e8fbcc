// The service's own pages: the about page at the root and the forum under /bbs/, served
// from its page files with the style sheet and picture they use.
#include "BuildConfig.h"
#include "service/TestCatalogue.h"
#include "tests/service/ServiceHttp.h"

#include <gtest/gtest.h>

#include <string>

using namespace chimora::service;
using namespace chimora::service::testing;

namespace {

// Checks the service's about page at the root and its forum page under /bbs/, plus the style sheet
// and picture they use, and that other names under those folders are refused. One TestCatalogue is
// shared by every test in the suite: SetUpTestSuite creates it before the first test and
// TearDownTestSuite deletes it after the last. Each get builds a new client for the catalogue's
// port, so requests never share a connection. Page bodies are compared with the page files under
// the source tree.
class CataloguePagesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        catalogue_ = new TestCatalogue(2, 1);
        ASSERT_TRUE(catalogue_->ok()) << catalogue_->error();
    }
    static void TearDownTestSuite() {
        delete catalogue_;
        catalogue_ = nullptr;
    }
    static httplib::Result get(const std::string& path) {
        auto client = clientFor(catalogue_->port());
        return client.Get(path);
    }
    static TestCatalogue* catalogue_;
};

// Stays null until SetUpTestSuite runs, and is reset to null after teardown.
TestCatalogue* CataloguePagesTest::catalogue_ = nullptr;

bool contains(const std::string& s, const std::string& part) {
    return s.find(part) != std::string::npos;
}

} // namespace

TEST_F(CataloguePagesTest, BothPagesAreTheServicesOwnFiles) {
    const std::string source = BuildConfig::kSourceDir;
    struct Page {
        const char* path;
        const char* file;
    };
    for (const Page& p : {Page{"/", "about.html"}, Page{"/bbs/", "forum.html"}}) {
        SCOPED_TRACE(p.path);
        auto res = get(p.path);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
        // A byte-for-byte match with the source file shows the page is served exactly as stored,
        // not generated or rewritten.
        EXPECT_EQ(res->body, fileBytes(source + "/service/pages/" + p.file));
    }
}

TEST_F(CataloguePagesTest, PagesHaveHeadingsParagraphsAListAPictureAndLinkEachOther) {
    struct Page {
        const char* path;
        const char* styleSheet; // as written, relative to the page
        const char* picture;
        const char* link;
    };
    // The links are relative to each page, so the forum page climbs one folder with ../ and both
    // pages resolve to the same /pages/ files.
    for (const Page& p :
         {Page{"/", "pages/site.css", "pages/logo.png", "href=\"bbs/\""},
          Page{"/bbs/", "../pages/site.css", "../pages/logo.png", "href=\"../\""}}) {
        SCOPED_TRACE(p.path);
        auto res = get(p.path);
        ASSERT_TRUE(res);
        const std::string& html = res->body;
        for (const char* part : {"<h1>", "<h2>", "<p", "<li>", "<title>"}) {
            EXPECT_TRUE(contains(html, part)) << part;
        }
        EXPECT_TRUE(contains(html, "<ul>") || contains(html, "<ol")) << "a list";
        EXPECT_TRUE(contains(html, std::string("href=\"") + p.styleSheet + "\""));
        EXPECT_TRUE(contains(html, std::string("src=\"") + p.picture + "\""));
        EXPECT_TRUE(contains(html, p.link));
    }
}

TEST_F(CataloguePagesTest, TheStyleSheetAndPictureAreServed) {
    auto css = get("/pages/site.css");
    ASSERT_TRUE(css);
    EXPECT_EQ(css->status, 200);
    EXPECT_EQ(css->get_header_value("Content-Type"), "text/css; charset=utf-8");
    EXPECT_TRUE(contains(css->body, "body"));

    auto png = get("/pages/logo.png");
    ASSERT_TRUE(png);
    EXPECT_EQ(png->status, 200);
    EXPECT_EQ(png->get_header_value("Content-Type"), "image/png");
    // be32 reads up to byte 23. In a PNG, the 8-byte signature and the 8-byte first chunk header
    // come first, so the width starts at byte 16 and the height at byte 20.
    ASSERT_GT(png->body.size(), 24u);
    EXPECT_EQ(png->body.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    // Twice the size the pages show it at, for the phone's screen.
    auto be32 = [&](size_t at) {
        const auto* b = reinterpret_cast<const unsigned char*>(png->body.data() + at);
        // Builds a big-endian number, for example bytes 00 00 00 80 give 128.
        return (b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3];
    };
    EXPECT_EQ(be32(16), 128);
    EXPECT_EQ(be32(20), 128);
}

TEST_F(CataloguePagesTest, OtherNamesAreNotFound) {
    for (const char* path : {"/pages/missing.css", "/pages/", "/pages/%2e%2e%2fabout.html",
                             "/pages/about.html.bak", "/bbs/extra.html"}) {
        auto res = get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    // The bare folder name redirects to /bbs/ rather than serving the page, so the page's relative
    // links resolve against the folder.
    auto bare = get("/bbs");
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->status, 301);
    EXPECT_EQ(bare->get_header_value("Location"), "/bbs/");
}
