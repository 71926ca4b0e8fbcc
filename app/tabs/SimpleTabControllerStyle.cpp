/*
 * Builds the preset styles, each a fresh record from init() with some fields overwritten, so
 * changing one returned style never affects another. A field that a preset does not set keeps the
 * record's default: styles 2 and 3 keep back-text type 0, and only style 2 turns on item
 * gradients. Style 4 is style 1 with one colour changed, and the lookup by number maps 1 to 4 onto
 * these and anything else onto style 1.
 */
#include "app/tabs/SimpleTabControllerStyle.h"

namespace {

// Scales 0–255 channels to the 0–1 range UIColor takes, fully opaque; 235 gives about 0.92.
UIColor rgb(int r, int g, int b) {
    return UIColor::colorWithRed(r / 255.0, g / 255.0, b / 255.0, 1);
}

} // namespace

std::shared_ptr<SimpleTabControllerStyle> SimpleTabControllerStyle::getSimpleTabControllerStyle1() {
    auto style = init();
    style->setMTabBarColor(rgb(235, 235, 235));
    style->setMTabHaveSperator(true);
    style->setMItemTitleColor(UIColor::blackColor());
    style->setMItemSelectedTitleColor(rgb(243, 129, 44));
    style->setMItemBackGroundColor(UIColor::clearColor());
    style->setMItemSelectedBackGroundColor(UIColor::clearColor());
    style->setMItemFont(UIFont::systemFontOfSize(16));
    style->setMItemHaveUnderscore(true);
    style->setMItemSwitchWithAnimation(true);
    // Pushed screens then show the localized "Return" whatever the container and item titles are.
    style->setMBackTextType(2);
    return style;
}

std::shared_ptr<SimpleTabControllerStyle> SimpleTabControllerStyle::getSimpleTabControllerStyle2() {
    auto style = init();
    style->setMTabBarColor(rgb(222, 222, 222));
    style->setMTabHaveSperator(false);
    style->setMItemTitleColor(UIColor::blackColor());
    style->setMItemSelectedTitleColor(UIColor::blackColor());
    style->setMItemBackGroundColor(rgb(222, 222, 222));
    style->setMItemSelectedBackGroundColor(rgb(202, 202, 202));
    style->setMItemFont(UIFont::systemFontOfSize(14));
    style->setMItemHaveUnderscore(false);
    style->setMItemSwitchWithAnimation(false);
    style->setMItemBackgroundWithGradient(true);
    style->setMItemBackgroundColorGradientStart(rgb(253, 253, 253));
    style->setMItemBackgroundColorGradientEnd(rgb(206, 206, 206));
    style->setMItemSelectedBackgroundColorGradientStart(rgb(173, 173, 173));
    style->setMItemSelectedBackgroundColorGradientEnd(rgb(223, 223, 223));
    return style;
}

std::shared_ptr<SimpleTabControllerStyle> SimpleTabControllerStyle::getSimpleTabControllerStyle3() {
    auto style = init();
    style->setMTabBarColor(rgb(163, 163, 163));
    style->setMTabHaveSperator(false);
    style->setMItemTitleColor(UIColor::blackColor());
    style->setMItemSelectedTitleColor(rgb(255, 0, 23));
    style->setMItemBackGroundColor(rgb(163, 163, 163));
    style->setMItemSelectedBackGroundColor(rgb(216, 216, 216));
    style->setMItemFont(UIFont::systemFontOfSize(13));
    style->setMItemHaveUnderscore(false);
    style->setMItemSwitchWithAnimation(false);
    return style;
}

// The home page's look: the first style with the selected title in the app's green.
std::shared_ptr<SimpleTabControllerStyle> SimpleTabControllerStyle::getSimpleTabControllerStyle4() {
    // Starts from a new style-1 record, so this change reaches no other style-1 record.
    auto style = getSimpleTabControllerStyle1();
    style->setMItemSelectedTitleColor(rgb(88, 162, 48));
    return style;
}

std::shared_ptr<SimpleTabControllerStyle>
SimpleTabControllerStyle::getDefaultSimpleTabControllerStyle() {
    // A new style-1 record on each call.
    return getSimpleTabControllerStyle1();
}

std::shared_ptr<SimpleTabControllerStyle>
SimpleTabControllerStyle::getSimpleTabControllerStyleByType(int type) {
    switch (type) {
    case 1:
        return getSimpleTabControllerStyle1();
    case 2:
        return getSimpleTabControllerStyle2();
    case 3:
        return getSimpleTabControllerStyle3();
    case 4:
        return getSimpleTabControllerStyle4();
    default:
        return getDefaultSimpleTabControllerStyle();
    }
}
