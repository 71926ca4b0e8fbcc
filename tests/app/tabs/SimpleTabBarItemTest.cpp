/*
 * Tests SimpleTabBarItem, a tab item view that keeps a title, two images and colours for its
 * unselected and selected states. The tests create items through the frame-taking and class
 * factories and force layout passes. They then check what the title label, the background colour
 * and the gradient layer show. The setters should refresh only the values of the state on screen.
 * Each layout pass should replace the gradient layer at the bottom of the item's layer. A final
 * check shows that the view dump reports the item's own selection flag.
 */
#include "app/tabs/SimpleTabBarItem.h"
#include "platform/render/Canvas.h"
#include "platform/uikit/UIImageView.h"
#include "platform/uikit/ViewInspector.h"
#include "tests/app/tabs/TabTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tabtest::rgb;
using tabtest::sameColor;

// Makes a 4x4 opaque black bitmap, 16 pixels, named so the tests can tell which image an item
// holds.
std::shared_ptr<UIImage> image(const char* name) {
    auto bitmap = std::make_shared<render::Bitmap>();
    bitmap->width = bitmap->height = 4;
    bitmap->argb.assign(16, 0xff000000u);
    return UIImage::imageWithBitmap(bitmap, name);
}

// The gradient layer is expected as the first sublayer, the bottom one. This returns null when the
// layer has no sublayers or the first one is not a gradient.
std::shared_ptr<CAGradientLayer> gradientOf(const SimpleTabBarItem& item) {
    const auto& sublayers = item.layer()->sublayers();
    return sublayers.empty() ? nullptr
                             : std::dynamic_pointer_cast<CAGradientLayer>(sublayers.front());
}

// Marking the view first makes layoutIfNeeded run a pass even if nothing else changed.
void layOut(SimpleTabBarItem& item) {
    item.setNeedsLayout();
    item.layoutIfNeeded();
}

// Without explicit colours the unselected title is black and the selected title red. The given
// colour serves as both mBackGroundColor and the view's shown background.
TEST(SimpleTabBarItemTest, CreatedUnselectedWithBlackAndRedTitlesAndItsBackground) {
    auto item = SimpleTabBarItem::initWithFrame(CGRectMake(0, 0, 80, 30), std::string("Hot"),
                                                image("a"), image("b"), rgb(1, 2, 3));
    EXPECT_FALSE(item->mSelected());
    EXPECT_EQ(item->mTitle(), "Hot");
    EXPECT_EQ(item->mImage()->name(), "a");
    EXPECT_EQ(item->mSelectedImage()->name(), "b");
    EXPECT_TRUE(sameColor(item->mTitleColor(), UIColor::blackColor()));
    EXPECT_TRUE(sameColor(item->mSelectedTitleColor(), UIColor::redColor()));
    EXPECT_TRUE(sameColor(item->mBackGroundColor(), rgb(1, 2, 3)));
    EXPECT_TRUE(sameColor(item->backgroundColor(), rgb(1, 2, 3)));
    auto label = item->mTitleLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->superview(), item);
    EXPECT_EQ(label->textAlignment(), NSTextAlignmentCenter);
    EXPECT_TRUE(sameColor(label->backgroundColor(), UIColor::clearColor()));

    // The label gets its text, frame and colour only in the layout pass, and then fills the item's
    // bounds.
    layOut(*item);
    EXPECT_EQ(label->text(), "Hot");
    EXPECT_EQ(label->frame(), item->bounds());
    EXPECT_TRUE(sameColor(label->textColor(), UIColor::blackColor()));
}

// The class factories give CGRectZero frames and a white background unless a colour is passed. The
// title-and-colour initialiser leaves the image unset.
TEST(SimpleTabBarItemTest, TheClassFactoriesMakeZeroSizedItems) {
    auto titled = SimpleTabBarItem::itemWithTitle(std::string("New"));
    EXPECT_EQ(titled->frame(), CGRectZero);
    EXPECT_EQ(titled->mTitle(), "New");
    EXPECT_TRUE(sameColor(titled->backgroundColor(), UIColor::whiteColor()));

    auto coloured = SimpleTabBarItem::itemWithTitle(std::string("New"), rgb(9, 9, 9));
    EXPECT_TRUE(sameColor(coloured->backgroundColor(), rgb(9, 9, 9)));

    auto titleAndColour =
        SimpleTabBarItem::initWithFrame(CGRectMake(1, 2, 3, 4), std::string("T"), rgb(5, 5, 5));
    EXPECT_EQ(titleAndColour->frame(), CGRectMake(1, 2, 3, 4));
    EXPECT_FALSE(titleAndColour->mImage());
}

// The images are stored but not shown: no UIImageView appears among the subviews, and the label
// has no text.
TEST(SimpleTabBarItemTest, AnImageItemShowsNeitherTitleNorImageOnlyItsBackground) {
    auto item = SimpleTabBarItem::itemWithImage(image("a"), image("b"));
    item->setFrame(CGRectMake(0, 0, 80, 30));
    layOut(*item);
    EXPECT_FALSE(item->mTitle());
    EXPECT_TRUE(item->mImage());
    EXPECT_FALSE(item->mTitleLabel()->hasText());
    EXPECT_TRUE(sameColor(item->backgroundColor(), UIColor::whiteColor()));
    for (const auto& sub : item->subviews()) {
        EXPECT_FALSE(std::dynamic_pointer_cast<UIImageView>(sub)) << "an image is drawn";
    }
}

// Each setter refreshes the look only when it concerns the state shown.
TEST(SimpleTabBarItemTest, ColourSettersActOnTheStateShownOnly) {
    auto item = SimpleTabBarItem::itemWithTitle(std::string("A"));
    item->setFrame(CGRectMake(0, 0, 80, 30));
    layOut(*item);
    const auto& label = item->mTitleLabel();

    // While unselected, a new selected colour is stored but the label keeps black until
    // setMSelected(true) swaps it in.
    item->setMSelectedTitleColor(rgb(0, 0, 200)); // not shown: unselected
    EXPECT_TRUE(sameColor(label->textColor(), UIColor::blackColor()));
    item->setMSelected(true);
    EXPECT_TRUE(sameColor(label->textColor(), rgb(0, 0, 200)));

    item->setMTitleColor(rgb(200, 0, 0)); // selected: nothing visible changes
    item->setMBackGroundColor(rgb(1, 1, 1));
    EXPECT_TRUE(sameColor(label->textColor(), rgb(0, 0, 200)));
    // The selected background was never set, so selecting shows a null background.
    EXPECT_FALSE(item->backgroundColor()); // the selected background was never set
    item->setMSelectedBackGroundColor(rgb(7, 7, 7));
    EXPECT_TRUE(sameColor(item->backgroundColor(), rgb(7, 7, 7)));

    item->setMSelected(false);
    EXPECT_TRUE(sameColor(label->textColor(), rgb(200, 0, 0)));
    EXPECT_TRUE(sameColor(item->backgroundColor(), rgb(1, 1, 1)));

    // A font change refreshes the label in either state.
    item->setMTitleFont(UIFont::systemFontOfSize(11)); // always refreshes
    EXPECT_EQ(label->font(), UIFont::systemFontOfSize(11));
}

TEST(SimpleTabBarItemTest, GradientBackgroundPerState) {
    auto item = SimpleTabBarItem::itemWithTitle(std::string("A"));
    item->setFrame(CGRectMake(0, 0, 80, 30));
    // With the gradient flag on, the flat background turns clear and the gradient layer carries
    // the look. Colour 0 is the top edge and colour 1 the bottom.
    item->setMBackgroundWithGradient(true);
    item->setMBackgroundColorGradientStart(rgb(253, 253, 253));
    item->setMBackgroundColorGradientEnd(rgb(206, 206, 206));
    item->setMSelectedBackgroundColorGradientStart(rgb(173, 173, 173));
    item->setMSelectedBackgroundColorGradientEnd(rgb(223, 223, 223));
    layOut(*item);

    auto gradient = gradientOf(*item);
    ASSERT_TRUE(gradient);
    ASSERT_EQ(gradient->colors().size(), 2u);
    EXPECT_TRUE(sameColor(gradient->colors()[0], rgb(253, 253, 253))); // top edge
    EXPECT_TRUE(sameColor(gradient->colors()[1], rgb(206, 206, 206)));
    EXPECT_TRUE(sameColor(item->backgroundColor(), UIColor::clearColor()));

    // Selection swaps in the selected start and end colours at once, without another layout pass.
    item->setMSelected(true);
    gradient = gradientOf(*item);
    ASSERT_TRUE(gradient);
    ASSERT_EQ(gradient->colors().size(), 2u);
    EXPECT_TRUE(sameColor(gradient->colors()[0], rgb(173, 173, 173)));
    EXPECT_TRUE(sameColor(gradient->colors()[1], rgb(223, 223, 223)));
    EXPECT_TRUE(sameColor(item->backgroundColor(), UIColor::clearColor()));
}

TEST(SimpleTabBarItemTest, EveryLayoutPassMakesOneFreshGradientLayerAtTheBottom) {
    auto item = SimpleTabBarItem::itemWithTitle(std::string("A"));
    // The frame origin x of 10 does not reach the gradient: its bounds sit at (0,0,80,30) in the
    // item's own space, with its centre at (40,15).
    item->setFrame(CGRectMake(10, 0, 80, 30));
    auto other = CALayer::layer();
    item->layer()->addSublayer(other);
    std::weak_ptr<CAGradientLayer> previous;
    for (int pass = 0; pass < 4; ++pass) {
        layOut(*item);
        auto gradient = gradientOf(*item);
        ASSERT_TRUE(gradient) << pass;
        EXPECT_NE(gradient, previous.lock()) << pass;
        // The old layer is removed and no longer referenced anywhere, so its weak pointer expires.
        // The extra layer added before the loop stays above the new gradient at index 1, keeping
        // the count at 2.
        EXPECT_TRUE(previous.expired()) << "an old gradient layer lives on, pass " << pass;
        EXPECT_EQ(item->mBackgroundGadientLayer(), gradient);
        ASSERT_EQ(item->layer()->sublayers().size(), 2u) << pass;
        EXPECT_EQ(item->layer()->sublayers()[1], other);
        EXPECT_EQ(gradient->bounds(), CGRectMake(0, 0, 80, 30));
        EXPECT_EQ(gradient->position(), CGPointMake(40, 15));
        // Without a gradient background it stays colourless.
        EXPECT_TRUE(gradient->colors().empty());
        previous = gradient;
    }
}

TEST(SimpleTabBarItemTest, TheDumpTellsTheItemsOwnSelection) {
    auto item = SimpleTabBarItem::itemWithTitle(std::string("A"));
    // The dump's "selected" entry follows mSelected, false for a new item.
    EXPECT_EQ(ViewInspector::dump(*item).get("selected")->asBool(), false);
    item->setMSelected(true);
    Json dump = ViewInspector::dump(*item);
    EXPECT_EQ(dump.get("class")->asString(), "SimpleTabBarItem");
    EXPECT_EQ(dump.get("selected")->asBool(), true);
}

} // namespace
