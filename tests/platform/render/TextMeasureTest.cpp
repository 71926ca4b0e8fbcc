#include "platform/render/Canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using render::Font;
using render::LineBreak;
using render::measureText;

namespace {

const std::string kSentence = "The quick brown fox jumps over the lazy dog again and again";

TEST(TextMeasure, EmptyTextIsZero) {
    auto s = measureText("", Font{16});
    EXPECT_EQ(s.w, 0);
    EXPECT_EQ(s.h, 0);
}

TEST(TextMeasure, LongerTextIsWider) {
    auto shortSize = measureText("Download", Font{15});
    auto longSize = measureText("Download again", Font{15});
    EXPECT_GT(shortSize.w, 0);
    EXPECT_GT(longSize.w, shortSize.w);
    EXPECT_DOUBLE_EQ(longSize.h, shortSize.h);
}

TEST(TextMeasure, SingleLineHeightIsTheLineHeight) {
    for (double size : {10.0, 15.0, 17.0, 24.0}) {
        SCOPED_TRACE(size);
        double line = render::lineHeight(Font{size});
        EXPECT_GT(line, size);
        EXPECT_LT(line, size * 1.6);
        EXPECT_DOUBLE_EQ(measureText("Hello", Font{size}).h, line);
    }
}

TEST(TextMeasure, SizeScalesWithFontSize) {
    auto small = measureText(kSentence, Font{16});
    auto large = measureText(kSentence, Font{32});
    EXPECT_NEAR(large.w / small.w, 2.0, 0.1);
    EXPECT_NEAR(large.h / small.h, 2.0, 0.15);
}

TEST(TextMeasure, ConstrainedWidthWrapsIntoMoreLines) {
    Font font{15};
    auto oneLine = measureText(kSentence, font);
    auto wrapped = measureText(kSentence, font, 100);
    EXPECT_LE(wrapped.w, 100);
    EXPECT_GE(wrapped.h, 3 * render::lineHeight(font) - 0.5);
    EXPECT_GT(oneLine.w, 100);
}

TEST(TextMeasure, CharWrapBreaksInsideLongWords) {
    Font font{15};
    std::string word(40, 'm');
    auto s = measureText(word, font, 80, LineBreak::CharWrap);
    EXPECT_LE(s.w, 80);
    EXPECT_GT(s.h, 2 * render::lineHeight(font));
}

struct MaxLinesCase {
    LineBreak mode;
    int maxLines;
};

class TextMaxLines : public testing::TestWithParam<MaxLinesCase> {};

TEST_P(TextMaxLines, HeightIsBoundedByTheLineLimit) {
    Font font{15};
    auto unlimited = measureText(kSentence, font, 90, GetParam().mode, 0);
    auto limited = measureText(kSentence, font, 90, GetParam().mode, GetParam().maxLines);
    double line = render::lineHeight(font);
    EXPECT_GT(unlimited.h, limited.h);
    EXPECT_NEAR(limited.h, GetParam().maxLines * line, 1.0);
    EXPECT_LE(limited.w, 90);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextMaxLines,
                         testing::Values(MaxLinesCase{LineBreak::WordWrap, 2},
                                         MaxLinesCase{LineBreak::CharWrap, 1},
                                         MaxLinesCase{LineBreak::Clip, 2},
                                         MaxLinesCase{LineBreak::TruncateTail, 1},
                                         MaxLinesCase{LineBreak::TruncateTail, 2},
                                         MaxLinesCase{LineBreak::TruncateHead, 1},
                                         MaxLinesCase{LineBreak::TruncateMiddle, 1}));

TEST(TextMeasure, TruncationWithoutLimitStillWraps) {
    Font font{15};
    auto s = measureText(kSentence, font, 90, LineBreak::TruncateTail, 0);
    EXPECT_GT(s.h, 2 * render::lineHeight(font));
}

TEST(TextMeasure, ChineseTextUsesFullWidthGlyphs) {
    // The CJK font draws every ideograph one em wide; a missing font would measure the
    // replacement boxes instead, or nothing.
    Font font{20};
    auto s = measureText("默认铃声", font);
    EXPECT_NEAR(s.w, 4 * 20, 4);
    EXPECT_GT(s.h, 20);
    auto wrapped = measureText("设为当前铃声设为当前铃声", font, 100);
    EXPECT_LE(wrapped.w, 100);
    EXPECT_GE(wrapped.h, 3 * render::lineHeight(font) - 0.5);
}

// Latin text takes Helvetica's advance widths (units per 1000 em from its metrics), so that
// texts fit the fixed frames of the screens as they did on the device.
TEST(TextMeasure, LatinTextHasHelveticasWidths) {
    const struct {
        const char* text;
        Font font;
        double thousandths; // sum of the advance widths
    } cases[] = {
        {"Download", Font{17}, 4446},
        {"Download", Font{12, true, false}, 4778},
        {"Reboot myself later", Font{17}, 8614},
        {"4. ", Font{17}, 1112},
        // No kerning: pairs such as AV, AT and space-A keep their full advances, so a phrase
        // is as wide alone as inside a longer text.
        {"AVATAR", Font{17}, 4001},
        {"A tone name", Font{15}, 5670},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_NEAR(measureText(c.text, c.font).w, c.thousandths * c.font.size / 1000, 0.5);
    }
    // Mixed text: the Latin part in the Latin face, each ideograph one em from the CJK face.
    EXPECT_NEAR(measureText("4. 鸟鸣", Font{17}).w, 1112 * 17.0 / 1000 + 2 * 17, 0.5);
}

TEST(TextMeasure, APhraseThatFillsTheWidthWrapsAsAWhole) {
    const Font font{15};
    const double phrase = measureText("A tone name", font).w;
    EXPECT_NEAR(measureText("A tone name A tone name", font, phrase).h,
                2 * render::lineHeight(font), 0.5);
}

TEST(TextMeasure, NewlinesStartNewLines) {
    Font font{15};
    auto s = measureText("one\ntwo\nthree", font);
    EXPECT_NEAR(s.h, 3 * render::lineHeight(font), 0.5);
    EXPECT_NEAR(measureText("one\ntwo\nthree", font, 0, LineBreak::WordWrap, 2).h,
                2 * render::lineHeight(font), 0.5);
}

// A boxed measure answered from the same text measured free first is the one measured
// afresh. Each side runs on a thread of its own, whose measurements start empty.
TEST(TextMeasure, ABoxedMeasureAfterAFreeOneIsTheFreshOne) {
    struct Case {
        std::string text;
        double width;
        LineBreak mode;
        int lines;
    };
    const std::vector<Case> cases = {
        {"12. Tone number 12", 190, LineBreak::TruncateTail, 2}, // fits on one line
        {"5. 小猫 2", 190, LineBreak::WordWrap, 2},              // another font for some glyphs
        {kSentence, 190, LineBreak::TruncateTail, 2},            // wraps: measured afresh
        {kSentence, 60, LineBreak::Clip, 1},
        {"Two\nlines", 190, LineBreak::WordWrap, 2}, // a free measure of two lines
        {"Download", 0, LineBreak::WordWrap, 1},
    };
    const Font font{17};
    // The width of one text on its line, so that a box exactly that wide is tried too.
    render::Size exact{};
    std::thread([&] { exact = measureText("Exactly", font); }).join();
    std::vector<Case> all = cases;
    all.push_back({"Exactly", exact.w, LineBreak::TruncateTail, 1});
    all.push_back({"Exactly", exact.w - 1, LineBreak::WordWrap, 2});
    for (const auto& c : all) {
        render::Size fresh{}, afterFree{};
        std::thread([&] { fresh = measureText(c.text, font, c.width, c.mode, c.lines); }).join();
        std::thread([&] {
            measureText(c.text, font);
            afterFree = measureText(c.text, font, c.width, c.mode, c.lines);
        }).join();
        EXPECT_EQ(afterFree.w, fresh.w) << c.text << " in " << c.width;
        EXPECT_EQ(afterFree.h, fresh.h) << c.text << " in " << c.width;
    }
}

} // namespace
