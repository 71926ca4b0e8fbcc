/*
 * Tests BadgeView, a view that draws a text inside a rounded pill: its natural size from the text,
 * scaling by badgeScaleFactor, shrinking to fit a frame smaller than the pill, the pixels it
 * draws, and what the inspector dump shows. Each test holds a testsupport::TestDevice for its
 * whole run, made before any view.
 */
#include "platform/kits/BadgeView.h"

#include "platform/render/Canvas.h"
#include "platform/uikit/ViewInspector.h"
#include "platform/uikit/ViewRenderer.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(BadgeViewTest, ABadgeMadeFromATextIsSizedToItsPill) {
    testsupport::TestDevice dev;
    // badgeWithString sizes the frame to the pill, so at scale 1 badgeRect covers the whole
    // bounds.
    auto badge = BadgeView::badgeWithString("Free");
    EXPECT_EQ(badge->badgeText(), "Free");
    EXPECT_DOUBLE_EQ(badge->badgeScaleFactor(), 1);
    const CGSize size = badge->frame().size;
    EXPECT_GT(size.width, size.height) << "a word makes a pill wider than high";
    EXPECT_EQ(badge->badgeRect(), CGRectMake(0, 0, size.width, size.height));
    EXPECT_DOUBLE_EQ(badge->badgeFontSize(), BadgeView::kFontSize);

    auto one = BadgeView::badgeWithString("1");
    // A single character still gives a pill at least as wide as it is high.
    EXPECT_GE(one->frame().size.width, one->frame().size.height) << "never narrower than round";
}

TEST(BadgeViewTest, TheScaleFactorSizesTheWholeBadge) {
    testsupport::TestDevice dev;
    auto badge = BadgeView::initWithFrame(CGRectMake(0, 0, 200, 100));
    badge->setBadgeText("Free");
    // Given an empty size to fit, the result is the pill's natural size for the text, independent
    // of the 200 by 100 frame.
    const CGSize natural = badge->sizeThatFits({});
    badge->setBadgeScaleFactor(0.5);
    const CGSize half = badge->sizeThatFits({});
    // Halving the scale halves both sides to within two points, since text metrics need not scale
    // exactly, and halves the font size exactly.
    EXPECT_NEAR(half.width, natural.width / 2, 2);
    EXPECT_NEAR(half.height, natural.height / 2, 2);
    EXPECT_DOUBLE_EQ(badge->badgeFontSize(), BadgeView::kFontSize / 2);

    // A zero or negative scale is ignored, leaving the earlier 0.5.
    badge->setBadgeScaleFactor(0);
    badge->setBadgeScaleFactor(-1);
    EXPECT_DOUBLE_EQ(badge->badgeScaleFactor(), 0.5) << "no badge of no size";
}

TEST(BadgeViewTest, ABadgeLargerThanItsViewShrinksToFitCentred) {
    testsupport::TestDevice dev;
    struct Case {
        CGRect frame;
        double scale;
    };
    // Each frame is smaller than the pill in one or both directions; the pill must stay inside the
    // bounds and centred, with a font above zero and no larger than the scaled size.
    for (const auto& c : {Case{CGRectMake(235, 5, 30, 17), 0.7}, Case{CGRectMake(0, 0, 20, 40), 1},
                          Case{CGRectMake(0, 0, 80, 10), 1}}) {
        auto badge = BadgeView::initWithFrame(c.frame);
        badge->setBadgeText("Free");
        badge->setBadgeScaleFactor(c.scale);
        const CGRect pill = badge->badgeRect();
        // The 0.01 margins allow for floating-point error in the centring.
        EXPECT_GE(pill.minX(), -0.01);
        EXPECT_GE(pill.minY(), -0.01);
        EXPECT_LE(pill.maxX(), c.frame.size.width + 0.01);
        EXPECT_LE(pill.maxY(), c.frame.size.height + 0.01);
        EXPECT_NEAR(pill.midX(), c.frame.size.width / 2, 0.01);
        EXPECT_NEAR(pill.midY(), c.frame.size.height / 2, 0.01);
        EXPECT_LE(badge->badgeFontSize(), BadgeView::kFontSize * c.scale);
        EXPECT_GT(badge->badgeFontSize(), 0);
    }
}

TEST(BadgeViewTest, DrawsAColouredPillWithRoundEndsInsideItsView) {
    testsupport::TestDevice dev;
    auto badge = BadgeView::initWithFrame(CGRectMake(0, 0, 30, 17));
    badge->setBadgeText("Free");
    badge->setBadgeScaleFactor(0.7);
    // The canvas is 30 by 17 points at scale 2, so point (x, y) is pixel (2x, 2y); at reads one
    // 32-bit pixel with alpha in the top byte and red in the next.
    auto canvas = render::Canvas::create(30, 17, 2);
    ViewRenderer().draw(*badge, *canvas);
    int width = 0, height = 0, stride = 0;
    const unsigned char* pixels = canvas->pixels(width, height, stride);
    ASSERT_TRUE(pixels);
    auto at = [&](double x, double y) {
        const auto* row =
            reinterpret_cast<const uint32_t*>(pixels + static_cast<int>(y * 2) * stride);
        return row[static_cast<int>(x * 2)];
    };
    const CGRect pill = badge->badgeRect();
    // Just inside the left end, on the middle line: the badge colour, opaque red.
    const uint32_t inside = at(pill.minX() + 2, pill.midY());
    // Alpha 0xFF is fully opaque; red above 0xC0 with green below 0x80 marks a mostly red fill.
    EXPECT_EQ(inside >> 24, 0xFFu);
    EXPECT_GT((inside >> 16) & 0xFF, 0xC0u);
    EXPECT_LT((inside >> 8) & 0xFF, 0x80u);
    // The corners of the pill's box stay clear: the ends are round.
    EXPECT_EQ(at(pill.minX() + 0.5, pill.minY() + 0.5) >> 24, 0u);
    EXPECT_EQ(at(pill.maxX() - 0.5, pill.maxY() - 0.5) >> 24, 0u);
}

TEST(BadgeViewTest, TheDumpShowsTextAndScale) {
    testsupport::TestDevice dev;
    auto badge = BadgeView::initWithFrame(CGRectMake(0, 0, 30, 17));
    badge->setBadgeText("Free");
    badge->setBadgeScaleFactor(0.7);
    // The dump is JSON text; the test only looks for the class name, the text and the scale as
    // substrings.
    const std::string dump = ViewInspector::dump(*badge).serialize();
    EXPECT_NE(dump.find("\"class\":\"BadgeView\""), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"text\":\"Free\""), std::string::npos);
    EXPECT_NE(dump.find("\"scale\":0.7"), std::string::npos);
}

} // namespace
