// The quick look at a page's markup: the sheets and pictures it names, resolved as the
// layout engine resolves them, and nothing the page would not ask for.
#include "platform/web/PageScan.h"
#include "platform/web/HtmlPage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The same base address the page tests use, so resolved names compare directly.
const std::string kBase = "http://example.test/dir/page.html";

// The sheets and pictures expected, in the order the scan must list them.
struct ScanCase {
    const char* name;
    std::string html;
    std::vector<std::string> sheets;
    std::vector<std::string> images;
};

class PageScanCases : public testing::TestWithParam<ScanCase> {};

TEST_P(PageScanCases, ListsWhatThePageNames) {
    const ScanCase& c = GetParam();
    const PageScan::Resources found = PageScan::scan(c.html, kBase);
    // Whole-vector equality, so order and duplicates both count.
    EXPECT_EQ(found.styleSheets, c.sheets);
    EXPECT_EQ(found.images, c.images);
}

// The explicit length keeps the bytes after the embedded NUL, which constructing from the literal
// alone would drop; the case built on it expects only a.png.
const std::string kNul("<img src='a.png'>\0<img src='b.png'>", 36);

// A <base> applies to names before it as well and only the first one counts; "./a.png" equals
// "a.png" and is listed once, at its first place; icons, links without rel or href, empty
// addresses, anchors and scripts name nothing; template content and a link inside the body do
// count.
INSTANTIATE_TEST_SUITE_P(
    Cases, PageScanCases,
    testing::Values(ScanCase{"Relative",
                             "<link rel='stylesheet' href='site.css'><img src='../img/a.png'>",
                             {"http://example.test/dir/site.css"},
                             {"http://example.test/img/a.png"}},
                    ScanCase{"BaseCountsForAll",
                             "<head><link rel=stylesheet href=s.css><base href='/other/'>"
                             "<base href='/ignored/'></head><img src=a.png>",
                             {"http://example.test/other/s.css"},
                             {"http://example.test/other/a.png"}},
                    ScanCase{"OnceEachInOrder",
                             "<img src=b.png><img src=a.png><img src='b.png'><img src='./a.png'>",
                             {},
                             {"http://example.test/dir/b.png", "http://example.test/dir/a.png"}},
                    ScanCase{"OnlySheetsAndPicturesWithAnAddress",
                             "<link rel=icon href=i.png><link rel=stylesheet><link href=x.css>"
                             "<link rel=stylesheet href=''><img><img src=''><a href=p.html>p</a>"
                             "<script src=s.js></script>",
                             {},
                             {}},
                    ScanCase{
                        "AnywhereInTheTree",
                        "<table><tr><td><div><p><span><img src=deep.png></span></p></div></td></tr>"
                        "</table><template><img src=t.png></template><body><link rel=stylesheet "
                        "href=late.css>",
                        {"http://example.test/dir/late.css"},
                        {"http://example.test/dir/deep.png", "http://example.test/dir/t.png"}},
                    ScanCase{"EndsAtANul", kNul, {}, {"http://example.test/dir/a.png"}},
                    ScanCase{"NotMarkup", "\x89PNG\r\n\x1a\n<<<>>>", {}, {}},
                    ScanCase{"Empty", "", {}, {}}),
    [](const testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(PageScanTest, TellsWhetherAPageMayLinkASheet) {
    // The check is case-insensitive and looser than the scan: a bare "<link" is enough, while the
    // word "linked" in text is not.
    EXPECT_TRUE(PageScan::mayLinkStyleSheets("<p>x</p><LINK rel=stylesheet href=a.css>"));
    EXPECT_TRUE(PageScan::mayLinkStyleSheets("<link"));
    EXPECT_FALSE(PageScan::mayLinkStyleSheets("<p>a <b>linked</b> list</p><img src=a.png>"));
    EXPECT_FALSE(PageScan::mayLinkStyleSheets(""));
}

// The scan is a hint for the parse that follows: on a page of links and pictures both name
// the same files.
TEST(PageScanTest, AgreesWithTheParse) {
    const std::string html =
        "<html><head><link rel='stylesheet' href='a.css'><link rel='stylesheet' "
        "href='/b.css'></head><body><img src='x.png' width=10 height=10><p>text "
        "<img src='http://other.test/y.png'></p><img src='x.png'></body></html>";
    const PageScan::Resources found = PageScan::scan(html, kBase);
    auto page = HtmlPage::parse(html, kBase, {}, {320, 480});
    // No sheets are supplied to the parse, so everything it links is missing, which is exactly
    // what the scan lists.
    EXPECT_EQ(found.styleSheets, page->missingStyleSheets());
    EXPECT_EQ(found.images, page->imageURLs());
}

// Markup whose tags the scan must read as the parser's tokenizer does: each page names the
// same files to both.
struct AgreementCase {
    const char* name;
    std::string html;
};

class PageScanAgreement : public testing::TestWithParam<AgreementCase> {};

TEST_P(PageScanAgreement, NamesWhatTheParseNames) {
    const std::string& html = GetParam().html;
    const PageScan::Resources found = PageScan::scan(html, kBase);
    auto page = HtmlPage::parse(html, kBase, {}, {320, 480});
    EXPECT_EQ(found.styleSheets, page->missingStyleSheets());
    EXPECT_EQ(found.images, page->imageURLs());
    // Guards against a case where both sides agree only because neither names anything.
    EXPECT_FALSE(found.images.empty() && found.styleSheets.empty()) << "a case with nothing named";
}

INSTANTIATE_TEST_SUITE_P(
    Markup, PageScanAgreement,
    testing::Values(
        AgreementCase{"Comments",
                      "<!-- a > b <img src=c1.png> --><img src=a.png><!--><img src=b.png>"
                      "<!---><img src=c.png><!-- x --!><img src=d.png><!-- -> --> <img "
                      "src=e.png><!-- > <link rel=stylesheet href=no.css>"},
        AgreementCase{"RawText",
                      "<title><img src=t.png></title><script>var s = '<img src=s.png>';</script>"
                      "<style>/* <link rel=stylesheet href=x.css> */</style><textarea><img "
                      "src=ta.png></textarea><SCRIPT>'</scripts><img src=s2.png>'</SCRIPT >"
                      "<img src=real.png>"},
        AgreementCase{"Declarations", "<!DOCTYPE html><?xml <img src=p.png>?><![CDATA[<img "
                                      "src=c.png>]]><img src=a.png></ <img src=b.png>><img "
                                      "src=z.png>"},
        AgreementCase{"CaseAndRepeats", "<LINK REL=stylesheet HREF=S.css><IMG SRC='A.png'><img "
                                        "src=first.png src=second.png><link rel=Stylesheet "
                                        "href=not.css><img alt src = \"spaced.png\" title='x>y'>"},
        AgreementCase{"CharacterReferences",
                      "<img src='a.png?x=1&amp;y=2'><link rel=stylesheet href=&quot;q.css><img "
                      "src=&#98;.png>"},
        AgreementCase{"ImageIsImg", "<image src=i.png><img/src=slash.png><img src=self.png/>"},
        AgreementCase{"CutShort", "<img src=a.png><img src='b.png"},
        AgreementCase{"Unclosed", "<img src=a.png><img src=b.png"},
        AgreementCase{"UnclosedValue", "<img src=a.png><img alt='x <img src=c.png> <link "
                                       "rel=stylesheet href=d.css>"}),
    [](const testing::TestParamInfo<AgreementCase>& info) { return std::string(info.param.name); });

} // namespace
