/*
 * Checks how UIButton picks its title, image, title colour and background image for the current
 * control state, and how it lays out and reports itself through ViewInspector. Also checks how
 * UILabel, sizeWithFont and UIActivityIndicatorView size and show themselves. Each test builds its
 * views directly without a window, so nothing is touched and state changes go straight through the
 * setters. Images come from solidImage, and the tests read back only its name (through the dump)
 * and its size (through layout).
 */
#include "platform/render/Canvas.h"
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UIActivityIndicatorView.h"
#include "platform/uikit/UIButton.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/ViewInspector.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// Builds a w-by-h bitmap with every pixel set to one ARGB value and wraps it as a UIImage under
// the given name, which the button dump later reports back.
std::shared_ptr<UIImage> solidImage(const std::string& name, int w, int h) {
    auto bitmap = std::make_shared<render::Bitmap>();
    bitmap->width = w;
    bitmap->height = h;
    bitmap->argb.assign(static_cast<size_t>(w * h), 0xff00ff00u);
    return UIImage::imageWithBitmap(bitmap, name);
}

// One row of the fallback table: a label for failure messages, the state change to apply to a
// fresh button, and the title that both currentTitle and the title label must then show.
struct StateCase {
    const char* name;
    std::function<void(UIButton&)> setState;
    const char* expectedTitle;
};

class ButtonStateFallback : public testing::TestWithParam<StateCase> {};

// Titles for normal and highlighted only: other states fall back to normal.
TEST_P(ButtonStateFallback, CurrentTitle) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle("normal", UIControlStateNormal);
    button->setTitle("pressed", UIControlStateHighlighted);
    GetParam().setState(*button);
    // Both the computed currentTitle and the text pushed into titleLabel are checked, so a state
    // change must refresh the label as well as the lookup.
    EXPECT_EQ(button->currentTitle(), GetParam().expectedTitle) << GetParam().name;
    EXPECT_EQ(button->titleLabel()->text(), GetParam().expectedTitle) << GetParam().name;
}

// Disabled and selected have no title of their own here, so they show the normal one; the last row
// checks that clearing the highlight goes back to "normal" instead of keeping "pressed".
INSTANTIATE_TEST_SUITE_P(
    Table, ButtonStateFallback,
    testing::Values(StateCase{"normal", [](UIButton&) {}, "normal"},
                    StateCase{"highlighted", [](UIButton& b) { b.setHighlighted(true); },
                              "pressed"},
                    StateCase{"disabled", [](UIButton& b) { b.setEnabled(false); }, "normal"},
                    StateCase{"selected", [](UIButton& b) { b.setSelected(true); }, "normal"},
                    StateCase{"highlighted then back",
                              [](UIButton& b) {
                                  b.setHighlighted(true);
                                  b.setHighlighted(false);
                              },
                              "normal"}));

// With both selected and highlighted set and a title only for selected, the selected title wins
// over the normal fallback.
TEST(UIButtonState, SelectedHighlightedPrefersSelectedValues) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setTitle("normal", UIControlStateNormal);
    button->setTitle("on", UIControlStateSelected);
    button->setSelected(true);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "on");
}

// Images, title colours and background images follow the same per-state lookup as titles. An image
// set for highlighted also reaches imageView. A background image set only for disabled stays
// absent until setEnabled(false).
TEST(UIButtonState, ImagesColoursAndDefaults) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    // A fresh button has no title at all, not an empty one, and no image.
    EXPECT_FALSE(button->currentTitle().has_value());
    EXPECT_EQ(button->currentImage(), nullptr);
    auto normal = solidImage("new32", 4, 4);
    auto pressed = solidImage("new32_on", 4, 4);
    button->setImage(normal, UIControlStateNormal);
    button->setImage(pressed, UIControlStateHighlighted);
    button->setTitleColor(UIColor::redColor(), UIControlStateNormal);
    button->setHighlighted(true);
    EXPECT_EQ(button->currentImage(), pressed);
    EXPECT_EQ(button->imageView()->image(), pressed);
    EXPECT_EQ(button->currentTitleColor(), UIColor::redColor());
    button->setHighlighted(false);
    EXPECT_EQ(button->currentImage(), normal);
    button->setBackgroundImage(pressed, UIControlStateDisabled);
    EXPECT_EQ(button->currentBackgroundImage(), nullptr);
    button->setEnabled(false);
    EXPECT_EQ(button->currentBackgroundImage(), pressed);
    // Defaults without a colour of their own: white for custom, the tint for system buttons.
    EXPECT_EQ(UIButton::buttonWithType(UIButtonTypeCustom)->currentTitleColor(),
              UIColor::whiteColor());
    EXPECT_EQ(UIButton::buttonWithType(UIButtonTypeSystem)->currentTitleColor(),
              UIColor::colorWithRed(0, 122 / 255.0, 1, 1));
}

// The dump carries class, title, titleColor, the enabled and selected flags, and the image by the
// name it was created with.
TEST(UIButtonDump, ReportsTitleColourStateAndImageName) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 100, 40));
    button->setTitle("Download", UIControlStateNormal);
    button->setImage(solidImage("new32", 4, 4), UIControlStateNormal);
    button->setSelected(true);
    Json dump = ViewInspector::dump(*button);
    EXPECT_EQ(dump.get("class")->asString(), "UIButton");
    EXPECT_EQ(dump.get("title")->asString(), "Download");
    // No title colour was set, so this is the custom-button default, written as three components
    // times 255 followed by alpha unscaled.
    EXPECT_EQ(dump.get("titleColor")->serialize(), "[255,255,255,1]");
    EXPECT_EQ(dump.get("enabled")->asBool(), true);
    EXPECT_EQ(dump.get("selected")->asBool(), true);
    EXPECT_EQ(dump.get("image")->asString(), "new32");
}

// Image and title sit side by side with no gap and the pair is centred: the image's left margin
// equals the title's right margin in the 200-point width, and the image is vertically centred at
// 44 / 2 = 22.
TEST(UIButtonLayout, TitleAndImageAreCentredTogether) {
    auto button = UIButton::buttonWithType(UIButtonTypeCustom);
    button->setFrame(CGRectMake(0, 0, 200, 44));
    button->setImage(solidImage("icon", 20, 20), UIControlStateNormal);
    button->setTitle("Go", UIControlStateNormal);
    // Frames are read only after layoutIfNeeded, so the test does not depend on the setters alone
    // positioning the subviews.
    button->layoutIfNeeded();
    CGRect image = button->imageView()->frame();
    CGRect title = button->titleLabel()->frame();
    EXPECT_EQ(image.size, CGSizeMake(20, 20));
    EXPECT_DOUBLE_EQ(image.maxX(), title.minX());
    EXPECT_NEAR(image.minX() - 0, 200 - title.maxX(), 1e-9);
    EXPECT_DOUBLE_EQ(image.midY(), 22);
}

// --- labels and measurement ---

TEST(UILabelSize, OneLineMatchesSizeWithFont) {
    // A one-line label measures its whole text and ignores the 50-point width it is asked to fit.
    // expected is asserted wider than 50 to prove that, and sizeToFit sets the frame to the same
    // size.
    auto label = UILabel::initWithFrame(CGRectMake(0, 0, 50, 20));
    label->setFont(UIFont::boldSystemFontOfSize(15));
    label->setText("Set As Current Tone?");
    CGSize expected = sizeWithFont("Set As Current Tone?", UIFont::boldSystemFontOfSize(15));
    EXPECT_GT(expected.width, 50);
    EXPECT_EQ(label->sizeThatFits(CGSizeMake(50, 20)), expected);
    label->sizeToFit();
    EXPECT_EQ(label->frame().size, expected);
    EXPECT_EQ(expected.width, std::ceil(expected.width)); // whole points
}

// With numberOfLines 0, a height of 0 in sizeThatFits means no height limit, so the result equals
// sizeWithFont with a 10000-point height and word wrapping. The text must wrap to at least two
// lines at 120 points.
TEST(UILabelSize, ManyLinesWrapToTheWidth) {
    const std::string text = "Respring your device to make the selection take effect?";
    UIFont font = UIFont::systemFontOfSize(13);
    auto label = UILabel::initWithFrame(CGRectZero);
    label->setFont(font);
    label->setText(text);
    label->setNumberOfLines(0);
    CGSize wrapped = label->sizeThatFits(CGSizeMake(120, 0));
    CGSize expected = sizeWithFont(text, font, CGSizeMake(120, 10000), NSLineBreakByWordWrapping);
    EXPECT_EQ(wrapped, expected);
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 2 * std::floor(font.lineHeight()));
    // Two lines at most.
    label->setNumberOfLines(2);
    // Capping at two lines drops the lines past the second, so the height falls below the
    // unlimited one yet stays at least two lines tall.
    CGSize two = label->sizeThatFits(CGSizeMake(120, 0));
    EXPECT_LT(two.height, wrapped.height);
    EXPECT_GE(two.height, std::floor(2 * font.lineHeight()));
}

// A box that holds 1.5 lines yields exactly one whole line, and a box only 1 point high still
// yields that one line rather than nothing; the two results must be identical. Empty text measures
// 0 by 0.
TEST(NSStringDrawing, ConstrainedHeightKeepsWholeLinesAndAtLeastOne) {
    UIFont font = UIFont::systemFontOfSize(17);
    const std::string text = "one two three four five six seven eight nine ten";
    double line = font.lineHeight();
    CGSize oneLine =
        sizeWithFont(text, font, CGSizeMake(80, line * 1.5), NSLineBreakByWordWrapping);
    CGSize tiny = sizeWithFont(text, font, CGSizeMake(80, 1), NSLineBreakByWordWrapping);
    EXPECT_EQ(oneLine, tiny);
    EXPECT_LE(oneLine.height, std::ceil(line) + 1);
    EXPECT_EQ(sizeWithFont("", font), CGSizeMake(0, 0));
}

TEST(UILabelDump, KeysOfALabel) {
    auto label = UILabel::initWithFrame(CGRectMake(1, 2, 3, 4));
    Json absent = ViewInspector::dump(*label);
    EXPECT_TRUE(absent.get("text")->isNull());
    label->setText("Notice");
    label->setFont(UIFont::italicSystemFontOfSize(14));
    label->setTextColor(UIColor::colorWithRed(0.5, 0, 1, 0.5));
    label->setTextAlignment(UITextAlignmentCenter);
    label->setNumberOfLines(2);
    Json dump = ViewInspector::dump(*label, CGPointMake(10, 20));
    EXPECT_EQ(dump.get("text")->asString(), "Notice");
    EXPECT_EQ(dump.get("textColor")->serialize(), "[128,0,255,0.5]");
    EXPECT_EQ(dump.get("font")->serialize(), R"({"size":14,"bold":false,"italic":true})");
    EXPECT_EQ(dump.get("lines")->asNumber(), 2);
    EXPECT_EQ(dump.get("align")->asString(), "center");
    EXPECT_EQ(dump.get("frame")->serialize(), "[1,2,3,4]");
    EXPECT_EQ(dump.get("screen")->serialize(), "[11,22,3,4]");
    EXPECT_EQ(dump.get("title"), nullptr); // a button key does not apply
}

// The gray style starts at 20 by 20 and the white-large style at 37 by 37. While hidesWhenStopped
// holds, hidden tracks animating. Turning it off while stopped shows the view at once, and later
// stops leave it visible.
TEST(UIActivityIndicator, HiddenWhileStoppedUnlessTold) {
    auto spinner =
        UIActivityIndicatorView::initWithActivityIndicatorStyle(UIActivityIndicatorViewStyleGray);
    EXPECT_EQ(spinner->frame().size, CGSizeMake(20, 20));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(ViewInspector::dump(*spinner).get("animating")->asBool(), true);
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    spinner->startAnimating();
    spinner->stopAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(UIActivityIndicatorView::initWithActivityIndicatorStyle(
                  UIActivityIndicatorViewStyleWhiteLarge)
                  ->frame()
                  .size,
              CGSizeMake(37, 37));
}

} // namespace
