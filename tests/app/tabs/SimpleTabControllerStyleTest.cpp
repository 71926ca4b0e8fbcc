#include "app/tabs/SimpleTabControllerStyle.h"
#include "tests/app/tabs/TabTestSupport.h"

#include <gtest/gtest.h>

namespace {

using tabtest::rgb;
using tabtest::sameColor;

struct StyleValues {
    UIColor bar;
    bool separators;
    UIColor title, selectedTitle, background, selectedBackground;
    double fontSize;
    bool underscore, animated, gradient;
    std::optional<UIColor> gradientStart, gradientEnd, selectedGradientStart, selectedGradientEnd;
    int backTextType;
};

const StyleValues kStyle1{rgb(235, 235, 235),
                          true,
                          UIColor::blackColor(),
                          rgb(243, 129, 44),
                          UIColor::clearColor(),
                          UIColor::clearColor(),
                          16,
                          true,
                          true,
                          false,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          2};
const StyleValues kStyle2{rgb(222, 222, 222),
                          false,
                          UIColor::blackColor(),
                          UIColor::blackColor(),
                          rgb(222, 222, 222),
                          rgb(202, 202, 202),
                          14,
                          false,
                          false,
                          true,
                          rgb(253, 253, 253),
                          rgb(206, 206, 206),
                          rgb(173, 173, 173),
                          rgb(223, 223, 223),
                          0};
const StyleValues kStyle3{rgb(163, 163, 163),
                          false,
                          UIColor::blackColor(),
                          rgb(255, 0, 23),
                          rgb(163, 163, 163),
                          rgb(216, 216, 216),
                          13,
                          false,
                          false,
                          false,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          0};
const StyleValues kStyle4{rgb(235, 235, 235),
                          true,
                          UIColor::blackColor(),
                          rgb(88, 162, 48),
                          UIColor::clearColor(),
                          UIColor::clearColor(),
                          16,
                          true,
                          true,
                          false,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          std::nullopt,
                          2};

void expectStyle(const SimpleTabControllerStyle& s, const StyleValues& v, const std::string& what) {
    SCOPED_TRACE(what);
    EXPECT_TRUE(sameColor(s.mTabBarColor(), v.bar));
    EXPECT_FALSE(s.mTabBarColorWithGradient());
    EXPECT_EQ(s.mTabHaveSperator(), v.separators);
    EXPECT_EQ(s.mTabBarPadding(), UIEdgeInsetsMake(10, 0, 5, 0));
    EXPECT_TRUE(sameColor(s.mItemTitleColor(), v.title));
    EXPECT_TRUE(sameColor(s.mItemSelectedTitleColor(), v.selectedTitle));
    EXPECT_TRUE(sameColor(s.mItemBackGroundColor(), v.background));
    EXPECT_TRUE(sameColor(s.mItemSelectedBackGroundColor(), v.selectedBackground));
    EXPECT_EQ(s.mItemFont(), UIFont::systemFontOfSize(v.fontSize));
    EXPECT_EQ(s.mItemHaveUnderscore(), v.underscore);
    EXPECT_EQ(s.mItemSwitchWithAnimation(), v.animated);
    EXPECT_EQ(s.mItemBackgroundWithGradient(), v.gradient);
    EXPECT_TRUE(sameColor(s.mItemBackgroundColorGradientStart(), v.gradientStart));
    EXPECT_TRUE(sameColor(s.mItemBackgroundColorGradientEnd(), v.gradientEnd));
    EXPECT_TRUE(sameColor(s.mItemSelectedBackgroundColorGradientStart(), v.selectedGradientStart));
    EXPECT_TRUE(sameColor(s.mItemSelectedBackgroundColorGradientEnd(), v.selectedGradientEnd));
    EXPECT_EQ(s.mBackTextType(), v.backTextType);
}

TEST(SimpleTabControllerStyleTest, ByTypeOneToFourThenTheDefaultForAnyOtherValue) {
    const struct {
        int type;
        const StyleValues* values;
    } cases[] = {{1, &kStyle1}, {2, &kStyle2}, {3, &kStyle3},  {4, &kStyle4},
                 {0, &kStyle1}, {5, &kStyle1}, {-1, &kStyle1}, {1000, &kStyle1}};
    for (const auto& c : cases) {
        auto style = SimpleTabControllerStyle::getSimpleTabControllerStyleByType(c.type);
        ASSERT_TRUE(style);
        expectStyle(*style, *c.values, "type " + std::to_string(c.type));
    }
    expectStyle(*SimpleTabControllerStyle::getDefaultSimpleTabControllerStyle(), kStyle1,
                "default");
}

TEST(SimpleTabControllerStyleTest, TheRecordOfInit) {
    auto s = SimpleTabControllerStyle::init();
    expectStyle(*s,
                StyleValues{UIColor::clearColor(), true, UIColor::blackColor(), UIColor::redColor(),
                            UIColor::whiteColor(), UIColor::whiteColor(), 16, true, true, false,
                            std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0},
                "init");
}

TEST(SimpleTabControllerStyleTest, EachCallGivesANewRecord) {
    auto a = SimpleTabControllerStyle::getSimpleTabControllerStyle4();
    auto b = SimpleTabControllerStyle::getSimpleTabControllerStyle4();
    ASSERT_NE(a, b);
    a->setMItemSelectedTitleColor(UIColor::blueColor());
    EXPECT_TRUE(sameColor(b->mItemSelectedTitleColor(), rgb(88, 162, 48)));
}

} // namespace
