/*
 * Checks UILabel::fittingFont, the font a label draws with when adjustsFontSizeToFitWidth is on,
 * by measuring the same text with sizeWithFont. A one-line label shrinks until the text fits its
 * width, but never below pointSize times minimumScaleFactor. A wrapping label shrinks in
 * quarter-point steps until every word fits the width and the wrapped text fits the height. The
 * last test applies the same checks to UIAlertView button titles.
 */
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UIAlertView.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

// One-line labels that shrink their font to fit their width before they truncate, and the
// alert buttons that use them.
namespace {

const std::string kLong = "Reboot myself later";

// Builds a 21-point-tall label showing kLong at 17 points with the given width, fit switch and
// minimum scale; numberOfLines keeps the label's default.
std::shared_ptr<UILabel> label(double width, bool adjusts, double minimumScale) {
    auto l = UILabel::initWithFrame(CGRectMake(0, 0, width, 21));
    l->setText(kLong);
    l->setFont(UIFont::systemFontOfSize(17));
    l->setAdjustsFontSizeToFitWidth(adjusts);
    l->setMinimumScaleFactor(minimumScale);
    return l;
}

// At 80 percent of the natural width the font shrinks only part way, staying below 17 and above 17
// × 0.75 = 12.75, and the text then fits the width.
TEST(UILabelFit, ShrinksOnlyAsMuchAsTheWidthNeeds) {
    const double natural = sizeWithFont(kLong, UIFont::systemFontOfSize(17)).width;
    auto l = label(natural * 0.8, true, 0.5);
    const UIFont fitted = l->fittingFont();
    EXPECT_LT(fitted.pointSize, 17);
    EXPECT_GT(fitted.pointSize, 17 * 0.75);
    EXPECT_LE(sizeWithFont(kLong, fitted).width, natural * 0.8);
}

// fittingFont keeps the label's own font in three cases: the text already fits with a point to
// spare, fitting is switched off, or the label is set to two lines.
TEST(UILabelFit, KeepsItsFontWhenItFitsIsNotAskedOrHasSeveralLines) {
    const double natural = sizeWithFont(kLong, UIFont::systemFontOfSize(17)).width;
    EXPECT_EQ(label(natural + 1, true, 0.5)->fittingFont().pointSize, 17);
    EXPECT_EQ(label(natural * 0.8, false, 0.5)->fittingFont().pointSize, 17);
    auto lines = label(natural * 0.8, true, 0.5);
    lines->setNumberOfLines(2);
    EXPECT_EQ(lines->fittingFont().pointSize, 17);
}

// With a width of 0.3 of natural and a floor of 0.6, the size stops at 17 × 0.6 = 10.2 even though
// the text is still too wide.
TEST(UILabelFit, StopsAtTheMinimumScaleAndLeavesTheRestToTruncation) {
    const double natural = sizeWithFont(kLong, UIFont::systemFontOfSize(17)).width;
    auto l = label(natural * 0.3, true, 0.6);
    EXPECT_DOUBLE_EQ(l->fittingFont().pointSize, 17 * 0.6);
    EXPECT_GT(sizeWithFont(kLong, l->fittingFont()).width, natural * 0.3);
}

// The label is 6 points narrower than the word "Reboot" at 12 points, 25 high, with unlimited
// lines. The fitted size, at least 12 × 0.5 = 6, must make every word fit the width and the
// wrapped text fit 25 points. At kLong's full width no shrink is needed.
TEST(UILabelFit, AsManyLinesAsTheHeightHoldsShrinkUntilWholeWordsWrapIntoTheBounds) {
    const UIFont font = UIFont::boldSystemFontOfSize(12);
    const double widest = sizeWithFont("Reboot", font).width;
    auto l = UILabel::initWithFrame(CGRectMake(0, 0, widest - 6, 25));
    l->setText(kLong);
    l->setFont(font);
    l->setNumberOfLines(0);
    l->setLineBreakMode(NSLineBreakByWordWrapping);
    l->setAdjustsFontSizeToFitWidth(true);
    l->setMinimumScaleFactor(0.5);
    const UIFont fitted = l->fittingFont();
    EXPECT_LT(fitted.pointSize, 12);
    EXPECT_GE(fitted.pointSize, 6);
    for (const char* word : {"Reboot", "myself", "later"}) {
        EXPECT_LE(sizeWithFont(word, fitted).width, widest - 6) << word;
    }
    EXPECT_LE(
        sizeWithFont(kLong, fitted, CGSizeMake(widest - 6, 0), NSLineBreakByWordWrapping).height,
        25);
    // Room enough for the words at full size keeps the font.
    l->setFrame(CGRectMake(0, 0, sizeWithFont(kLong, font).width, 25));
    EXPECT_EQ(l->fittingFont().pointSize, 12);
}

// A wrapping label takes the largest quarter-point size below its font's that fits: one
// step larger no longer does, however far the box is from the words' natural width.
TEST(UILabelFit, WrappingTitlesTakeTheLargestQuarterPointSizeThatFits) {
    // Each case is a title and the box its label gets; the boxes range from wider than the text to
    // narrower than its longest word.
    struct Case {
        const char* text;
        double boxWidth, boxHeight;
    };
    const Case cases[] = {
        {"Download", 51, 24},
        {"Download", 40, 24},
        {"Download", 56, 24},
        {"Set As Current Tone?", 51, 24},
        {"Set As Current Tone?", 80, 30},
        {"Downloading", 45, 14},
        {"Reboot myself later", 30, 60},
    };
    const UIFont font = UIFont::boldSystemFontOfSize(12);
    const double smallest = 12 * 0.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.boxWidth) + "x" +
                     std::to_string(c.boxHeight));
        const CGSize box = CGSizeMake(c.boxWidth, c.boxHeight);
        // wraps tells whether a size fits the box. Every listed word found in the text must be no
        // wider than the box, and the word-wrapped text must be no taller than it. The search
        // matches substrings, so "Downloading" also checks "Download".
        auto wraps = [&](double size) {
            UIFont f = font;
            f.pointSize = size;
            for (const char* word : {"Download", "Downloading", "Set", "As", "Current", "Tone?",
                                     "Reboot", "myself", "later"}) {
                if (std::string(c.text).find(word) != std::string::npos &&
                    sizeWithFont(word, f).width > box.width) {
                    return false;
                }
            }
            return sizeWithFont(c.text, f, CGSizeMake(box.width, 0), NSLineBreakByWordWrapping)
                       .height <= box.height;
        };
        auto l = UILabel::initWithFrame(CGRectMake(0, 0, box.width, box.height));
        l->setText(c.text);
        l->setFont(font);
        l->setNumberOfLines(0);
        l->setLineBreakMode(NSLineBreakByWordWrapping);
        l->setAdjustsFontSizeToFitWidth(true);
        l->setMinimumScaleFactor(0.5);
        const double fitted = l->fittingFont().pointSize;
        EXPECT_LE(fitted, 12);
        EXPECT_GE(fitted, smallest);
        // Sizes are 12 minus whole quarter points: 10.75 leaves 1.25, and fmod(1.25, 0.25) is 0.
        EXPECT_DOUBLE_EQ(std::fmod(12 - fitted, 0.25), 0.0);
        // At the floor the text may still not fit, so a fit is required only above it. Below 12
        // the next quarter point up must fail, which shows the largest fitting size was taken.
        if (fitted > smallest) {
            EXPECT_TRUE(wraps(fitted));
        }
        if (fitted < 12) {
            EXPECT_FALSE(wraps(fitted + 0.25));
        }
    }
}

// Alert buttons 0 and 1 carry kLong and "Respring now". After show and layout, each title at its
// fitted size must fit its label's width within 0.01 point and stay at or above 17 × 0.6 = 10.2.
TEST(UILabelFit, AlertButtonsShowLongTitlesWhole) {
    auto window = UIWindow::initWithFrame(CGRectMake(0, 0, 320, 568));
    window->makeKeyAndVisible();
    auto alert = UIAlertView::initWithTitle("Notice", "Respring to hear the new tone.", {}, kLong,
                                            {"Respring now"});
    alert->show();
    window->layoutIfNeeded();
    for (int index : {0, 1}) {
        auto button = alert->buttonAtIndex(index);
        ASSERT_TRUE(button);
        button->layoutIfNeeded();
        auto title = button->titleLabel();
        const UIFont fitted = title->fittingFont();
        SCOPED_TRACE(title->text());
        EXPECT_LE(sizeWithFont(title->text(), fitted).width, title->frame().size.width + 0.01);
        EXPECT_GE(fitted.pointSize, 17 * 0.6);
    }
    // The long one shrank, the short one kept its size.
    EXPECT_LT(alert->buttonAtIndex(0)->titleLabel()->fittingFont().pointSize, 17);
    EXPECT_EQ(alert->buttonAtIndex(1)->titleLabel()->fittingFont().pointSize, 17);
    // Dismissing without animation and hiding the window take down what show and makeKeyAndVisible
    // put up.
    alert->dismissWithClickedButtonIndex(0, false);
    window->setHidden(true);
}

} // namespace
