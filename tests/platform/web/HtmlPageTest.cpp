// The page renderer on small pages: wrapping, headings, boxes, images, links, style sheets,
// lists, and drawing only what is visible.
#include "platform/web/HtmlPage.h"
#include "platform/render/Canvas.h"
#include "tests/platform/web/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>

namespace {

const std::string kBase = "http://example.test/dir/page.html";

// Lays the page out at the given width with a fixed view height of 480; the default width of 320
// is the one the positions expected below assume.
std::unique_ptr<HtmlPage> parse(const std::string& html, double width = 320,
                                const HtmlPage::StyleSheets& sheets = {}) {
    return HtmlPage::parse(html, kBase, sheets, {width, 480});
}

// Draws the whole content size from the origin, so every laid-out piece is recorded, unlike the
// test that draws only a visible window.
RecordingCanvas drawAll(const HtmlPage& page) {
    RecordingCanvas canvas;
    const render::Size size = page.contentSize();
    page.draw(canvas, {0, 0, size.w, size.h});
    return canvas;
}

// The pixel values do not matter to the tests, only the size; the cast to size_t keeps w * h from
// being computed in int.
std::shared_ptr<render::Bitmap> bitmap(int w, int h) {
    auto b = std::make_shared<render::Bitmap>();
    b->width = w;
    b->height = h;
    b->argb.assign(static_cast<size_t>(w) * h, 0xff00ff00u);
    return b;
}

// Numbered words make each one findable, e.g. words(3) is "word0 word1 word2", with a space only
// between words.
std::string words(int count, const std::string& stem = "word") {
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += (i ? " " : "") + stem + std::to_string(i);
    }
    return s;
}

// A tolerance of 0.01 per channel absorbs fractions such as 238 / 255, and alpha must be almost
// fully opaque.
bool sameColor(const render::Color& c, double r, double g, double b) {
    auto near = [](double x, double y) { return std::abs(x - y) < 0.01; };
    return near(c.r, r) && near(c.g, g) && near(c.b, b) && c.a > 0.99;
}

// The rectangle must match exactly, edge for edge, and any one recorded fill of that colour is
// enough.
bool hasFill(const RecordingCanvas& c, const render::Rect& r, double red, double green,
             double blue) {
    return std::any_of(c.fills.begin(), c.fills.end(), [&](const DrawnFill& f) {
        return f.rect.x == r.x && f.rect.y == r.y && f.rect.w == r.w && f.rect.h == r.h &&
               sameColor(f.color, red, green, blue);
    });
}

// The distinct tops of the drawn words that start with `stem`.
std::set<double> lineTops(const RecordingCanvas& c, const std::string& stem) {
    std::set<double> tops;
    for (const auto& t : c.texts) {
        // A prefix test: rfind from position 0 matches only at the start, and the set keeps one
        // entry per distinct top, so its size is the line count.
        if (t.text.rfind(stem, 0) == 0) {
            tops.insert(t.rect.y);
        }
    }
    return tops;
}

} // namespace

// Forty words wrapped at two widths: no word may pass the right edge, and the wider view needs
// fewer lines.
TEST(HtmlPageText, WordsWrapAtTheViewWidth) {
    const std::string html = "<body style='margin:0'><p>" + words(40) + "</p></body>";
    size_t narrowLines = 0;
    // 200 comes first in the list, so narrowLines is already set when the 320 pass compares
    // against it.
    for (double width : {200.0, 320.0}) {
        SCOPED_TRACE(width);
        auto page = parse(html, width);
        RecordingCanvas c = drawAll(*page);
        ASSERT_NE(c.find("word0"), nullptr);
        ASSERT_NE(c.find("word39"), nullptr);
        for (const auto& t : c.texts) {
            if (t.text.rfind("word", 0) == 0) {
                // The word's own width: the drawn rect leaves room after it.
                const double w = render::measureText(t.text, t.font).w;
                // Half a point of slack allows for rounding in the measured width.
                EXPECT_LE(t.rect.x + w, width + 0.5) << t.text;
                EXPECT_GE(t.rect.x, 0) << t.text;
            }
        }
        const size_t lines = lineTops(c, "word").size();
        EXPECT_GT(lines, 1u);
        if (width == 200) {
            narrowLines = lines;
        } else {
            EXPECT_LT(lines, narrowLines);
        }
    }
}

// The text has no spaces at all, so it can only wrap between characters; 120 of them at width 200
// must fill more than three lines.
TEST(HtmlPageText, ChineseTextWrapsBetweenCharacters) {
    std::string text;
    for (int i = 0; i < 40; ++i) {
        text += "提示音";
    }
    auto page = parse("<body style='margin:0'><p>" + text + "</p></body>", 200);
    RecordingCanvas c = drawAll(*page);
    std::set<double> tops;
    for (const auto& t : c.texts) {
        EXPECT_LE(t.rect.x + render::measureText(t.text, t.font).w, 200.5) << t.text;
        tops.insert(t.rect.y);
    }
    EXPECT_GT(tops.size(), 3u);
}

TEST(HtmlPageHeadings, HeadingsAreLargerAndBoldAboveTheirText) {
    auto page = parse("<h1>Alpha</h1><h2>Beta</h2><h3>Gamma</h3><p>Delta</p>");
    RecordingCanvas c = drawAll(*page);
    const DrawnText* body = c.find("Delta");
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->font.size, 16);
    EXPECT_FALSE(body->font.bold);
    // The sentinels let the first heading pass: any size is below 1000 and any top is above -1.
    double previousSize = 1000, previousTop = -1;
    for (const char* heading : {"Alpha", "Beta", "Gamma"}) {
        SCOPED_TRACE(heading);
        const DrawnText* h = c.find(heading);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(h->font.bold);
        EXPECT_GT(h->font.size, body->font.size);
        EXPECT_LT(h->font.size, previousSize);
        EXPECT_GT(h->rect.y, previousTop);
        EXPECT_LT(h->rect.y, body->rect.y);
        previousSize = h->font.size;
        previousTop = h->rect.y;
    }
    // Also pins the absolute size of the top heading, not only the ordering checked in the loop.
    EXPECT_EQ(c.find("Alpha")->font.size, 32); // 2em of the 16-point default
}

TEST(HtmlPageBoxes, BackgroundAndBorderAreDrawnOnTheBox) {
    // Border box at 10, 10: (2 + 5 + 100 + 5 + 2) wide, (2 + 5 + 50 + 5 + 2) high.
    const std::string html =
        "<body style='margin:0; padding:10px'><div style='padding:5px; width:100px; "
        "height:50px; border:2px solid #0000ff; background:#ff0000'>x</div></body>";
    auto page = parse(html);
    RecordingCanvas c = drawAll(*page);
    // The background fills the whole border box, 114 by 64, border included.
    EXPECT_TRUE(hasFill(c, {10, 10, 114, 64}, 1, 0, 0));
    EXPECT_TRUE(hasFill(c, {10, 10, 114, 2}, 0, 0, 1)); // top
    EXPECT_TRUE(hasFill(c, {10, 72, 114, 2}, 0, 0, 1)); // bottom
    // The side edges start at 12 and are 60 high (64 - 2 - 2), so they do not overlap the top and
    // bottom edges.
    EXPECT_TRUE(hasFill(c, {10, 12, 2, 60}, 0, 0, 1));  // left
    EXPECT_TRUE(hasFill(c, {122, 12, 2, 60}, 0, 0, 1)); // right
    const DrawnText* x = c.find("x");
    ASSERT_NE(x, nullptr);
    // 17 = body padding 10 + border 2 + padding 5.
    EXPECT_EQ(x->rect.x, 17); // inside border and padding
    EXPECT_EQ(x->rect.y, 17);

    // The same on real pixels: red inside, blue on the edge, nothing outside.
    auto canvas = render::Canvas::create(200, 100, 1);
    ASSERT_NE(canvas, nullptr);
    page->draw(*canvas, {0, 0, 200, 100});
    int w = 0, h = 0, stride = 0;
    const unsigned char* px = canvas->pixels(w, h, stride);
    auto at = [&](int x, int y) {
        return *reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * stride + x * 4);
    };
    // Inside the box; the next two points lie inside the left border (10 to 12) and the right
    // border (122 to 124), then one in the body padding and one past the box, where nothing is
    // painted.
    EXPECT_EQ(at(100, 60), 0xffff0000u);
    EXPECT_EQ(at(11, 60), 0xff0000ffu);
    EXPECT_EQ(at(123, 60), 0xff0000ffu);
    EXPECT_EQ(at(5, 5), 0u);
    EXPECT_EQ(at(150, 60), 0u);
}

TEST(HtmlPageImages, AnImageBoxTakesTheImageSize) {
    auto page = parse("<body style='margin:0'><img src='pic.png'><p>After</p></body>");
    ASSERT_EQ(page->imageURLs(), std::vector<std::string>{"http://example.test/dir/pic.png"});
    // The position of the paragraph before the picture's size is known, for comparison once the
    // pixels arrive.
    const double before = drawAll(*page).find("After")->rect.y;

    page->setImage("http://example.test/dir/pic.png", bitmap(40, 30));
    // Setting the pixels alone is not trusted to move anything: the page is laid out again before
    // drawing.
    page->layout({320, 480});
    RecordingCanvas c = drawAll(*page);
    ASSERT_EQ(c.images.size(), 1u);
    EXPECT_EQ(c.images[0].dest.x, 0);
    EXPECT_EQ(c.images[0].dest.y, 0);
    EXPECT_EQ(c.images[0].dest.w, 40);
    EXPECT_EQ(c.images[0].dest.h, 30);
    // Below the picture and the paragraph's own margin.
    EXPECT_GT(c.find("After")->rect.y, before);
    // 30 for the picture plus the paragraph's 16-point margin.
    EXPECT_GE(c.find("After")->rect.y, 30 + 16);
}

TEST(HtmlPageImages, AMissingImageLeavesItsBox) {
    // The width and height attributes reserve a 50 by 40 box even though no pixels ever come.
    auto page = parse("<body style='margin:0'><img src='gone.png' width='50' height='40'>"
                      "<p>After</p></body>");
    page->setImage("http://example.test/dir/gone.png", nullptr); // arrived as nothing
    page->layout({320, 480});
    RecordingCanvas c = drawAll(*page);
    EXPECT_TRUE(c.images.empty());
    ASSERT_NE(c.find("After"), nullptr);
    EXPECT_GE(c.find("After")->rect.y, 40);
}

// A picture's size may be known before its pixels: the page is laid out with it at once,
// and pixels of that size need no new layout, while others (or none) do.
struct AnnouncedSizeCase {
    const char* name;
    int arrivesW, arrivesH; // 0 × 0: the picture could not be had
    bool laidOutAgain;
};

class HtmlPageAnnouncedSize : public testing::TestWithParam<AnnouncedSizeCase> {};

TEST_P(HtmlPageAnnouncedSize, LaysTheBoxOutBeforeThePixels) {
    const AnnouncedSizeCase& c = GetParam();
    const std::string html = "<body style='margin:0'><img src='pic.png'><p>After</p></body>";
    const std::string url = "http://example.test/dir/pic.png";
    // Where the paragraph sits when no size is known; a failed picture must put it back here.
    const double unsized = drawAll(*parse(html)).find("After")->rect.y;
    // The callback announces the size, and the page drawn next, with no explicit layout, must
    // already reserve 40 by 30.
    auto page = HtmlPage::parse(html, kBase, {}, {320, 480}, [&](HtmlPage& p) {
        p.setImageSize(url, {40, 30});
    });
    RecordingCanvas announced = drawAll(*page);
    EXPECT_TRUE(announced.images.empty()); // no pixels yet
    const double after = announced.find("After")->rect.y;
    EXPECT_GE(after, 30 + 16);

    const bool arrives = c.arrivesW > 0;
    // The return value says whether the page needs a new layout, which must match the case.
    EXPECT_EQ(page->setImage(url, arrives ? bitmap(c.arrivesW, c.arrivesH) : nullptr),
              c.laidOutAgain);
    // Laying out again in every case lets the AsAnnounced case show that the position does not
    // change at all.
    page->layout({320, 480});
    RecordingCanvas drawn = drawAll(*page);
    if (!arrives) {
        EXPECT_TRUE(drawn.images.empty());
        EXPECT_EQ(drawn.find("After")->rect.y, unsized);
        return;
    }
    ASSERT_EQ(drawn.images.size(), 1u);
    EXPECT_EQ(drawn.images[0].dest.w, c.arrivesW);
    EXPECT_EQ(drawn.images[0].dest.h, c.arrivesH);
    EXPECT_GE(drawn.find("After")->rect.y, c.arrivesH + 16);
    if (!c.laidOutAgain) {
        EXPECT_EQ(drawn.find("After")->rect.y, after);
    }
}

// Pixels of the announced size need no relayout; a different size, or none, does.
INSTANTIATE_TEST_SUITE_P(Images, HtmlPageAnnouncedSize,
                         testing::Values(AnnouncedSizeCase{"AsAnnounced", 40, 30, false},
                                         AnnouncedSizeCase{"OtherSize", 50, 60, true},
                                         AnnouncedSizeCase{"Failed", 0, 0, true}),
                         [](const testing::TestParamInfo<AnnouncedSizeCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(HtmlPageImages, ASizeAnnouncedOnAShownPageMovesWhatFollows) {
    const std::string url = "http://example.test/dir/pic.png";
    auto page = parse("<body style='margin:0'><img src='pic.png'><p>After</p></body>");
    const double unsized = drawAll(*page).find("After")->rect.y;
    // The size arrives after the page has already been laid out and drawn once.
    page->setImageSize(url, {40, 30});
    page->layout({320, 480});
    EXPECT_GE(drawAll(*page).find("After")->rect.y, 30 + 16);
    EXPECT_GT(drawAll(*page).find("After")->rect.y, unsized);

    // Once the pixels are there, their size is the one that counts.
    page->setImage(url, bitmap(20, 10));
    // A later announcement of 300 high is ignored because the 10-high pixels are present, so the
    // paragraph stays above 300.
    page->setImageSize(url, {40, 300});
    page->layout({320, 480});
    RecordingCanvas drawn = drawAll(*page);
    ASSERT_EQ(drawn.images.size(), 1u);
    EXPECT_EQ(drawn.images[0].dest.h, 10);
    EXPECT_LT(drawn.find("After")->rect.y, 300);
}

TEST(HtmlPageImages, PicturesAreNamedOnceWithAbsoluteAddresses) {
    // The background picture named in the style sheet counts too, a.png appears twice, and the
    // last address is already absolute.
    auto page = parse("<style>div { background: url(../img/bg.png) }</style>"
                      "<img src='a.png'><img src='a.png'><div>x</div>"
                      "<img src='http://other.test/b.png'>");
    const auto& urls = page->imageURLs();
    // Compared as sets because this test does not fix the order; the size check then rules out a
    // duplicate.
    EXPECT_EQ(std::set<std::string>(urls.begin(), urls.end()),
              (std::set<std::string>{"http://example.test/img/bg.png",
                                     "http://example.test/dir/a.png", "http://other.test/b.png"}));
    EXPECT_EQ(urls.size(), 3u);
}

TEST(HtmlPageLinks, ALinkShowsInItsColourAndAnswersItsTarget) {
    auto page = parse("<body style='margin:0'><p><a href='../other/'>Other</a> plain</p></body>");
    RecordingCanvas c = drawAll(*page);
    const DrawnText* link = c.find("Other");
    const DrawnText* plain = c.find("plain");
    ASSERT_NE(link, nullptr);
    ASSERT_NE(plain, nullptr);
    // The link takes the colour (0, 0, 238 / 255) while the rest of the paragraph stays black.
    EXPECT_TRUE(sameColor(link->color, 0, 0, 238 / 255.0));
    EXPECT_TRUE(sameColor(plain->color, 0, 0, 0));
    // Underlined: a line in the link's colour just under its words.
    EXPECT_TRUE(std::any_of(c.lines.begin(), c.lines.end(), [&](const DrawnLine& l) {
        // The underline starts at the link's left edge and lies within 20 points below its top.
        return l.y1 > link->rect.y && l.y1 < link->rect.y + 20 && l.x1 == link->rect.x &&
               sameColor(l.color, 0, 0, 238 / 255.0);
    }));

    // A point just inside the word; "../other/" resolves against the base to the site's /other/
    // directory.
    EXPECT_EQ(page->linkAt(link->rect.x + 3, link->rect.y + 8), "http://example.test/other/");
    EXPECT_EQ(page->linkAt(plain->rect.x + 3, plain->rect.y + 8), std::nullopt);
    // Well below the only paragraph, where nothing is linked.
    EXPECT_EQ(page->linkAt(100, 400), std::nullopt);
}

TEST(HtmlPageStyle, StyleSheetsInlineLinkedAndImported) {
    const std::string html = "<head><link rel='stylesheet' href='../css/site.css'>"
                             "<style>p { color: #00ff00 }</style></head>"
                             "<body><p>Green</p><h1 style='color:#ff0000'>Red</h1></body>";
    const std::string sheet = "http://example.test/css/site.css";
    auto bare = parse(html);
    // With no sheet texts supplied, the linked sheet is reported as missing, while the <style>
    // element and the style attribute still apply.
    EXPECT_EQ(bare->missingStyleSheets(), std::vector<std::string>{sheet});
    RecordingCanvas c = drawAll(*bare);
    EXPECT_TRUE(sameColor(c.find("Green")->color, 0, 1, 0));
    EXPECT_TRUE(sameColor(c.find("Red")->color, 1, 0, 0));
    // The colour comes from the attribute, but the size is still the heading default of 32.
    EXPECT_EQ(c.find("Red")->font.size, 32);

    // The linked sheet applies; its own import is relative to the sheet.
    auto styled = parse(html, 320, {{sheet, "@import url(more.css); h1 { font-size: 40px }"}});
    EXPECT_EQ(styled->missingStyleSheets(),
              std::vector<std::string>{"http://example.test/css/more.css"});
    EXPECT_EQ(drawAll(*styled).find("Red")->font.size, 40);
}

TEST(HtmlPageLists, ItemsGetBulletsAndNumbers) {
    auto page = parse("<ul><li>apple</li><li>pear</li></ul><ol><li>one</li><li>two</li></ol>");
    RecordingCanvas c = drawAll(*page);
    // Exactly one bullet for each of the two unordered items; the ordered items get no circles.
    ASSERT_EQ(c.circles.size(), 2u);
    for (const char* item : {"apple", "pear"}) {
        const DrawnText* t = c.find(item);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(std::any_of(c.circles.begin(), c.circles.end(), [&](const DrawnCircle& d) {
            // The bullet lies left of the item's text and vertically within its line.
            return d.cx < t->rect.x && d.cy > t->rect.y && d.cy < t->rect.y + t->rect.h;
        })) << item;
    }
    for (auto [number, item] : {std::pair{"1.", "one"}, std::pair{"2.", "two"}}) {
        const DrawnText* n = c.find(number);
        const DrawnText* t = c.find(item);
        ASSERT_NE(n, nullptr);
        ASSERT_NE(t, nullptr);
        // The number is drawn as text left of the item and on the same line, within 2 points.
        EXPECT_LT(n->rect.x, t->rect.x);
        EXPECT_NEAR(n->rect.y, t->rect.y, 2);
    }
}

// Casing must follow each script's rules: ß becomes SS in upper case, accented letters change too,
// and capitalize raises only the first letter of each word.
TEST(HtmlPageText, TextTransformChangesTheCaseOfEveryScript) {
    auto page = parse("<p style='text-transform:uppercase'>straße émile 默认</p>"
                      "<p style='text-transform:lowercase'>ÉTÉ Noël</p>"
                      "<p style='text-transform:capitalize'>élan vital über</p>");
    RecordingCanvas c = drawAll(*page);
    // Ideographs are laid out one by one, each its own piece of text.
    for (const char* word :
         {"STRASSE", "ÉMILE", "默", "认", "été", "noël", "Élan", "Vital", "Über"}) {
        EXPECT_NE(c.find(word), nullptr) << word;
    }
}

TEST(HtmlPageDocument, TheTitleIsKeptNotDrawn) {
    // The title and the script body both sit in the head; only the title is kept, and neither is
    // drawn.
    auto page = parse("<html><head><title>My Page</title><script>var x = 1;</script></head>"
                      "<body>Shown</body></html>");
    EXPECT_EQ(page->title(), "My Page");
    RecordingCanvas c = drawAll(*page);
    EXPECT_NE(c.find("Shown"), nullptr);
    EXPECT_EQ(c.find("My"), nullptr);
    EXPECT_EQ(c.find("var"), nullptr);
}

TEST(HtmlPageDocument, AnUnstyledPageUsesTheDefaultSerifFace) {
    auto page = parse("<p>Plain</p><pre>code</pre>");
    RecordingCanvas c = drawAll(*page);
    // Only checks that the default family name contains "serif", while <pre> must be exactly
    // monospace.
    EXPECT_NE(c.find("Plain")->font.family.find("serif"), std::string::npos);
    EXPECT_EQ(c.find("code")->font.family, "monospace");
}

TEST(HtmlPageDocument, OnlyTheVisiblePartIsDrawn) {
    std::string html = "<body>";
    for (int i = 0; i < 200; ++i) {
        // Each paragraph is long enough to wrap, so 200 of them exceed 200 * 2 * 16 in height.
        html += "<p>Paragraph" + std::to_string(i) + " " + words(12) + "</p>";
    }
    auto page = parse(html + "</body>");
    const render::Size size = page->contentSize();
    EXPECT_GT(size.h, 200 * 2 * 16);
    EXPECT_EQ(size.w, 320);

    RecordingCanvas c;
    // The window runs from 5000 to 5480; anything drawn must touch it within 100 points of slack,
    // and the first and last paragraphs lie far outside.
    page->draw(c, {0, 5000, 320, 480});
    ASSERT_FALSE(c.texts.empty());
    for (const auto& t : c.texts) {
        EXPECT_GT(t.rect.y + t.rect.h, 5000 - 100) << t.text;
        EXPECT_LT(t.rect.y, 5480 + 100) << t.text;
    }
    EXPECT_EQ(c.find("Paragraph0"), nullptr);
    EXPECT_EQ(c.find("Paragraph199"), nullptr);
}

// The backdrop goes beneath the page unless the page's own opaque background covers all that
// is drawn; what the canvas shows is the same either way.
struct BackdropCase {
    const char* name;
    std::string html;
    // The part of the page passed to draw.
    render::Rect visible;
    // Whether a white backdrop filling exactly the visible rectangle is expected as the first
    // fill.
    bool backdropDrawn;
};

class HtmlPageBackdrop : public testing::TestWithParam<BackdropCase> {};

TEST_P(HtmlPageBackdrop, IsDrawnOnlyWhereThePageLetsItShow) {
    const BackdropCase& bc = GetParam();
    auto page = parse(bc.html);
    RecordingCanvas c;
    // The fourth argument is the backdrop colour, here opaque white.
    page->draw(c, bc.visible, {1, 1, 1, 1});
    ASSERT_FALSE(c.fills.empty());
    // Both conditions are needed: a white fill of the visible rectangle, and white being the first
    // thing filled.
    const bool backdropFirst =
        hasFill(c, bc.visible, 1, 1, 1) && sameColor(c.fills.front().color, 1, 1, 1);
    EXPECT_EQ(backdropFirst, bc.backdropDrawn);
    if (!bc.backdropDrawn) {
        // The page's own fill covers the whole visible part instead.
        EXPECT_TRUE(hasFill(c, bc.visible, 0.2, 0.4, 0.6));
    }
}

// 400 words make the page far taller than the 400-point window, so the blue spans all of it.
const std::string kLongBlue = "<body style='background:#336699'><p>" + words(400) + "</p></body>";

// The backdrop is expected when there is no background, a half-transparent one, a window running
// past a short page, a window at the fractional top 100.5, or a root with an 8px margin; only the
// opaque, long page with a whole-point window skips it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlPageBackdrop,
    testing::Values(BackdropCase{"OpaquePage", kLongBlue, {0, 100, 320, 400}, false},
                    BackdropCase{
                        "NoBackground", "<p>" + words(400) + "</p>", {0, 100, 320, 400}, true},
                    BackdropCase{"SeeThroughBackground",
                                 "<body style='background:rgba(51,102,153,0.5)'><p>" + words(400) +
                                     "</p></body>",
                                 {0, 100, 320, 400},
                                 true},
                    BackdropCase{"BelowTheEndOfThePage",
                                 "<body style='background:#336699'><p>short</p></body>",
                                 {0, 0, 320, 2000},
                                 true},
                    BackdropCase{"BetweenPoints", kLongBlue, {0, 100.5, 320, 400}, true},
                    BackdropCase{"RootWithAMargin",
                                 "<html style='margin:8px'><body style='background:#336699'>"
                                 "<p>" +
                                     words(400) + "</p></body></html>",
                                 {0, 100, 320, 400},
                                 true}),
    [](const testing::TestParamInfo<BackdropCase>& info) { return std::string(info.param.name); });
