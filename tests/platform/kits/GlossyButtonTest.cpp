/*
 * Tests GlossyButton, a button with a two-stop vertical gradient, a rounded border darker than its
 * colour and a bold white title: the navigation look set from one colour, recolouring, the fill
 * following the frame, the pressed state, the drawn pixels, and how long titles are fitted.
 * Colours are compared by lightness, the plain sum of red, green and blue, so a check says lighter
 * or darker without pinning exact values. Title fitting is judged on the label's fittingFont, the
 * font it draws with, while font() keeps the size the kit set.
 */
#include "platform/kits/GlossyButton.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/ViewRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Builds an opaque colour from components in the range 0 to 255.
UIColor rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

// A sum from 0 to 3, used only to order colours against each other.
double lightness(const UIColor& c) {
    return c.red + c.green + c.blue;
}

struct Pixel {
    int r, g, b, a;
};

// One pixel of a scale-1 rendering (ARGB32 premultiplied; opaque here).
Pixel pixelAt(render::Canvas& canvas, int x, int y) {
    // Copies the four bytes at column x of row y into one native-endian word, then takes red,
    // green and blue from its lower three bytes and alpha from the top byte.
    int w = 0, h = 0, stride = 0;
    const unsigned char* data = canvas.pixels(w, h, stride);
    uint32_t v = 0;
    std::memcpy(&v, data + y * stride + x * 4, 4);
    return {static_cast<int>((v >> 16) & 255), static_cast<int>((v >> 8) & 255),
            static_cast<int>(v & 255), static_cast<int>(v >> 24)};
}

TEST(GlossyButtonTest, TheNavigationLookIsTheStatedOne) {
    auto button = GlossyButton::initWithFrame(CGRectMake(260, 27, 55, 25));
    const UIColor green = rgb(88, 162, 48);
    // One call sets the tint, a 4-point corner radius, a 1-point border darker than the colour, a
    // 12-point bold white title and the two gradient stops.
    button->setNavigationButtonWithColor(green);

    ASSERT_TRUE(button->tintColor());
    EXPECT_EQ(*button->tintColor(), green);
    EXPECT_EQ(button->layer()->cornerRadius(), 4);
    EXPECT_EQ(button->layer()->borderWidth(), 1);
    EXPECT_EQ(button->layer()->borderColor(), GlossyButton::borderColorFor(green));
    EXPECT_LT(lightness(button->layer()->borderColor()), lightness(green));
    const UIFont font = button->titleLabel()->font();
    EXPECT_EQ(font.pointSize, 12);
    EXPECT_TRUE(font.bold);
    EXPECT_EQ(button->titleColorForState(UIControlStateNormal), UIColor::whiteColor());

    const auto& colors = button->gradientLayer()->colors();
    ASSERT_EQ(colors.size(), 2u);
    // Lit from above: a lighter top, a bottom close to the colour itself.
    EXPECT_GT(lightness(colors[0]), lightness(green));
    EXPECT_LE(lightness(colors[1]), lightness(green));
    EXPECT_GT(colors[1].green, colors[1].red); // still green
    EXPECT_EQ(button->gradientLayer()->cornerRadius(), 4);
}

TEST(GlossyButtonTest, WithoutAColourThereIsNoFill) {
    auto button = GlossyButton::initWithFrame(CGRectMake(0, 0, 55, 25));
    // A fresh button has no tint, an empty gradient and no border.
    EXPECT_FALSE(button->tintColor());
    EXPECT_TRUE(button->gradientLayer()->colors().empty());
    EXPECT_EQ(button->layer()->borderWidth(), 0);
}

TEST(GlossyButtonTest, RecolouringReplacesTheFill) {
    auto button = GlossyButton::initWithFrame(CGRectMake(0, 0, 55, 25));
    // A second colour replaces both gradient stops rather than adding two more, and the new stops
    // equal glossTopColor and glossBottomColor of that colour.
    button->setNavigationButtonWithColor(UIColor::grayColor());
    button->setNavigationButtonWithColor(rgb(236, 83, 83));
    const auto& colors = button->gradientLayer()->colors();
    ASSERT_EQ(colors.size(), 2u);
    EXPECT_EQ(colors[0], GlossyButton::glossTopColor(rgb(236, 83, 83)));
    EXPECT_EQ(colors[1], GlossyButton::glossBottomColor(rgb(236, 83, 83)));
}

TEST(GlossyButtonTest, TheFillFollowsTheButtonsSize) {
    auto button = GlossyButton::initWithFrame(CGRectMake(10, 10, 55, 25));
    button->setNavigationButtonWithColor(UIColor::grayColor());
    EXPECT_EQ(button->gradientLayer()->frame(), CGRectMake(0, 0, 55, 25));
    // setFrame resizes the gradient layer to the new bounds at origin 0,0, whatever the button's
    // position.
    button->setFrame(CGRectMake(0, 0, 100, 40));
    EXPECT_EQ(button->gradientLayer()->frame(), CGRectMake(0, 0, 100, 40));
}

TEST(GlossyButtonTest, PressingDarkensAndReleasingRestores) {
    auto button = GlossyButton::initWithFrame(CGRectMake(0, 0, 55, 25));
    const UIColor orange = rgb(255, 118, 42);
    button->setNavigationButtonWithColor(orange);
    const auto normal = button->gradientLayer()->colors();
    // Highlighting swaps in darker stops; unhighlighting brings back exactly the stops from
    // before.
    button->setHighlighted(true);
    const auto pressed = button->gradientLayer()->colors();
    ASSERT_EQ(pressed.size(), 2u);
    EXPECT_LT(lightness(pressed[0]), lightness(normal[0]));
    button->setHighlighted(false);
    EXPECT_EQ(button->gradientLayer()->colors(), normal);
}

TEST(GlossyButtonTest, DrawsTheGradientUnderTheTitle) {
    auto button = GlossyButton::initWithFrame(CGRectMake(0, 0, 60, 30));
    button->setNavigationButtonWithColor(rgb(236, 83, 83));
    auto canvas = render::Canvas::create(60, 30, 1);
    ViewRenderer().draw(*button, *canvas);
    // At scale 1 canvas pixels are points: (3, 3) lies near the top and (3, 26) near the bottom of
    // the 30-point height, both clear of the rounded corners.
    const Pixel top = pixelAt(*canvas, 3, 3);
    const Pixel bottom = pixelAt(*canvas, 3, 26);
    EXPECT_EQ(top.a, 255);
    // The top is lighter than the bottom, as the gradient runs from the top stop to the bottom
    // one.
    EXPECT_GT(top.r + top.g + top.b, bottom.r + bottom.g + bottom.b);
    EXPECT_GT(bottom.r, bottom.g + 60); // red stays red
    const Pixel corner = pixelAt(*canvas, 0, 0);
    EXPECT_LT(corner.a, 255); // rounded corner
}

// ---- Title fitting ----

struct TitleCase {
    // The title to fit, the button's frame width, and whether the fitted font must come out below
    // kTitleFontSize.
    const char* title;
    double width;
    bool shrinks;
};

class GlossyButtonTitleTest : public testing::TestWithParam<TitleCase> {};

// The titles the row buttons show, in the widths of the two lists: each is drawn whole, in
// whole words, in a font no smaller than the kit's smallest; only those too wide shrink.
TEST_P(GlossyButtonTitleTest, LongTitlesShrinkAndWrapInsteadOfLosingLetters) {
    const TitleCase c = GetParam();
    auto button = GlossyButton::initWithFrame(CGRectMake(260, 27, c.width, 25));
    button->setNavigationButtonWithColor(rgb(88, 162, 48));
    button->setTitle(c.title, UIControlStateNormal);
    // layoutIfNeeded places the title label and picks its fitting font before anything is
    // measured.
    button->layoutIfNeeded();
    auto label = button->titleLabel();
    const CGSize room = label->bounds().size;
    // The label leaves kTitleInset clear on each side of the button.
    EXPECT_LE(room.width, c.width - 2 * GlossyButton::kTitleInset);
    const UIFont drawn = label->fittingFont();
    EXPECT_TRUE(drawn.bold);
    EXPECT_GE(drawn.pointSize, GlossyButton::kSmallestTitleFontSize);
    EXPECT_EQ(drawn.pointSize < GlossyButton::kTitleFontSize, c.shrinks);
    const std::string title = c.title;
    // Splits the title at spaces and checks that each word alone fits the label's width at the
    // drawn font, so wrapping never breaks inside a word; for the last word find returns npos and
    // min clamps end to the title's length.
    size_t start = 0;
    while (start < title.size()) {
        const size_t end = std::min(title.find(' ', start), title.size());
        const std::string word = title.substr(start, end - start);
        EXPECT_LE(sizeWithFont(word, drawn).width, room.width) << word;
        start = end + 1;
    }
    // Wrapped by words at the label's width with no height limit, the whole title must still fit
    // within the label's height.
    EXPECT_LE(
        sizeWithFont(title, drawn, CGSizeMake(room.width, 0), NSLineBreakByWordWrapping).height,
        room.height);
}

// At 50 or 55 points wide every title here except Go is too wide at the kit's size and must
// shrink.
INSTANTIATE_TEST_SUITE_P(RowTitles, GlossyButtonTitleTest,
                         testing::Values(TitleCase{"Download", 55, true},
                                         TitleCase{"Downloading", 55, true},
                                         TitleCase{"Set As Current Tone?", 55, true},
                                         TitleCase{"Current Selected", 50, true},
                                         TitleCase{"Set As Current Tone?", 50, true},
                                         TitleCase{"Go", 55, false}));

// At 30 points the single word does not fit even at the smallest size, and fitting stops at
// kSmallestTitleFontSize instead of going lower.
TEST(GlossyButtonTest, ATitleTooLongEvenAtTheSmallestSizeStopsThere) {
    auto button = GlossyButton::initWithFrame(CGRectMake(0, 0, 30, 25));
    button->setNavigationButtonWithColor(rgb(88, 162, 48));
    button->setTitle("Unbelievably", UIControlStateNormal);
    button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(button->titleLabel()->fittingFont().pointSize,
                     GlossyButton::kSmallestTitleFontSize);
    // The set font is the kit's; only the drawing shrinks.
    EXPECT_EQ(button->titleLabel()->font().pointSize, GlossyButton::kTitleFontSize);
}

} // namespace
