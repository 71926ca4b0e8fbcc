// Text is drawn from the glyphs kept with its shaped layout; Pango's own renderer must give
// the very same pixels, whatever the script, font, box, alignment, origin and scale.
#include "platform/render/Canvas.h"
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// One drawing to make twice, once per path. Its fields feed Canvas::create (scale) and drawText
// (text, box, font, alignment, break mode, line limit).
struct Case {
    const char* what;
    std::string text;
    render::Rect box;
    render::Font font;
    render::TextAlign align;
    render::LineBreak mode;
    int maxLines;
    double scale;
    double dx, dy; // a translation before drawing
};

// Draws the case on a 200 by 120 canvas and copies every byte of its pixels, row padding included,
// so two drawings can be compared byte for byte. The flag picks the path: true draws through
// Pango's renderer, false from the kept glyphs.
std::vector<unsigned char> drawn(const Case& c, bool throughRenderer) {
    // This switch is set by a free function, not on the canvas, so it must be put back at the end
    // of the drawing; otherwise it would still apply to the next drawing.
    render::text::drawThroughPangoRenderer(throughRenderer);
    auto canvas = render::Canvas::create(200, 120, c.scale);
    // An opaque white ground, so edge pixels of the glyphs blend against the same known pixels on
    // both paths.
    canvas->fillRect({0, 0, 200, 120}, {1, 1, 1, 1});
    canvas->save();
    // Fractional offsets such as 0.37 and 1.19 move the origin between pixels. The box's own
    // fractions add to it: x 3.3 + 0.37 = 3.67.
    canvas->translate(c.dx, c.dy);
    // The second drawing sits 60 points lower and is translucent (alpha 0.6), so blending over the
    // ground is compared too.
    canvas->drawText(c.text, c.box, c.font, {0.1, 0.2, 0.3, 1}, c.align, c.mode, c.maxLines);
    // Drawn twice: the second drawing comes from the kept layout.
    canvas->drawText(c.text, {c.box.x, c.box.y + 60, c.box.w, c.box.h}, c.font,
                     {0.8, 0.1, 0.1, 0.6}, c.align, c.mode, c.maxLines);
    canvas->restore();
    // Restored to the kept-glyph path before returning, so each later drawing uses it unless it
    // asks otherwise.
    render::text::drawThroughPangoRenderer(false);
    int w = 0, h = 0, stride = 0;
    const unsigned char* px = canvas->pixels(w, h, stride);
    // The copy is stride × h bytes. w is not needed, because stride already spans a whole row.
    return {px, px + static_cast<size_t>(stride) * h};
}

TEST(TextDrawing, KeptGlyphsDrawWhatPangosRendererDraws) {
    using render::LineBreak;
    using render::TextAlign;
    const render::Font body{15};
    const render::Font bold{17, true};
    const render::Font italic{13, false, true};
    const render::Font serif{16, false, false, "Liberation Serif"};
    // Each case lists, in field order: what, text, box {x, y, w, h}, font, alignment, break mode,
    // line limit, scale, dx, dy.
    const Case cases[] = {
        {"a word", "Download", {4, 4, 150, 30}, body, TextAlign::Left, LineBreak::Clip, 1, 2, 0, 0},
        {"at scale one",
         "Download",
         {4, 4, 150, 30},
         body,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         1,
         0,
         0},
        {"at scale three",
         "tones",
         {4, 4, 150, 30},
         body,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         3,
         0,
         0},
        {"an origin between pixels",
         "Listen, tap.",
         {3.3, 7.71, 150, 20.4},
         body,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         2,
         0.37,
         1.19},
        {"ideographs",
         "关于我们",
         {4, 4, 150, 30},
         bold,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         2,
         0,
         0},
        {"Latin and ideographs in one line (two fonts)",
         "Chimora 是一个小巧的目录",
         {4, 4, 190, 30},
         body,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         2,
         0,
         0},
        {"wrapped and centred",
         "Keep your downloaded tones under My Tones and switch",
         {2, 2, 120, 55},
         italic,
         TextAlign::Center,
         LineBreak::WordWrap,
         0,
         2,
         0,
         0},
        {"right aligned",
         "99 K",
         {0, 2, 100, 30},
         body,
         TextAlign::Right,
         LineBreak::Clip,
         1,
         2,
         0,
         0},
        {"cut at the tail with an ellipsis",
         "Recommandation of the week",
         {2, 2, 90, 25},
         bold,
         TextAlign::Center,
         LineBreak::TruncateTail,
         1,
         2,
         0,
         0},
        {"cut in the middle",
         "a long name of a tone.caf",
         {2, 2, 90, 25},
         body,
         TextAlign::Left,
         LineBreak::TruncateMiddle,
         1,
         2,
         0,
         0},
        {"a named family",
         "Message tones",
         {2, 2, 190, 25},
         serif,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         2,
         0,
         0},
        {"clipped below its box",
         "Typography g",
         {2, 2, 190, 12.3},
         body,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         2,
         0,
         0},
        {"ink left of the box",
         "jump",
         {4, 4, 150, 17.26},
         italic,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         2,
         0,
         0},
        {"a descender into a cut pixel row",
         "Keep going",
         {4, 4, 150, 17.26},
         body,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         2,
         0,
         0},
        {"edges inside pixels at scale three",
         "Pick Tones",
         {4.1, 4.2, 80.05, 17.3},
         body,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         3,
         0.13,
         0.4},
        {"a character no font has",
         "a\xEE\x80\x80z",
         {2, 2, 190, 25},
         body,
         TextAlign::Left,
         LineBreak::Clip,
         1,
         2,
         0,
         0},
    };
    // For each case: draw from the kept glyphs, draw through Pango's renderer, compare the two,
    // then make sure something was drawn at all.
    for (const Case& c : cases) {
        const auto kept = drawn(c, false);
        const auto pango = drawn(c, true);
        // Sizes are checked first, and this check stops the case, so the byte comparison below
        // always compares buffers of equal length.
        ASSERT_EQ(kept.size(), pango.size()) << c.what;
        EXPECT_TRUE(kept == pango) << c.what;
        // The same case with a single space, drawn from the kept glyphs. If both paths drew
        // nothing they would match trivially; comparing against this blank catches that.
        const auto blank = [&] {
            Case none = c;
            none.text = " ";
            return drawn(none, false);
        }();
        EXPECT_FALSE(kept == blank) << c.what << ": something was drawn";
    }
}

} // namespace
