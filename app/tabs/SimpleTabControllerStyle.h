/*
 * Holds every setting of a tab container's look as a plain value record, with a default, a getter
 * and a setter for each field. The static functions build the presets. A container keeps the
 * record it was given through a shared pointer, so a change made through any holder is seen by all
 * of them.
 */
#pragma once
// The look and behaviour of a tab container's bar: colours, font, insets and switches. A plain
// record; each predefined style is a new record.
#include "platform/uikit/UIColor.h"
#include "platform/uikit/UIFont.h"
#include "platform/uikit/UIGeometry.h"

#include <memory>
#include <optional>

class SimpleTabControllerStyle {
public:
    // Each call makes a new record with the defaults below; nothing is cached.
    static std::shared_ptr<SimpleTabControllerStyle> init() {
        return std::make_shared<SimpleTabControllerStyle>();
    }
    // Grey bar, orange selection with an underscore, separators; back text "Return".
    static std::shared_ptr<SimpleTabControllerStyle> getSimpleTabControllerStyle1();
    // Grey gradient items without separators or underscore; switches at once.
    static std::shared_ptr<SimpleTabControllerStyle> getSimpleTabControllerStyle2();
    // Dark grey items, the selected one lighter with a red title; switches at once.
    static std::shared_ptr<SimpleTabControllerStyle> getSimpleTabControllerStyle3();
    // Like style 1 with a green selection.
    static std::shared_ptr<SimpleTabControllerStyle> getSimpleTabControllerStyle4();
    // A new style-1 record each time.
    static std::shared_ptr<SimpleTabControllerStyle> getDefaultSimpleTabControllerStyle();
    // 1 to 4 pick those styles; every other value the default style.
    static std::shared_ptr<SimpleTabControllerStyle> getSimpleTabControllerStyleByType(int type);

    // Getters return copies, so editing a returned value changes nothing here; only the setters
    // do.
    UIColor mTabBarColor() const { return mTabBarColor_; }
    void setMTabBarColor(UIColor v) { mTabBarColor_ = v; }
    bool mTabBarColorWithGradient() const { return mTabBarColorWithGradient_; }
    void setMTabBarColorWithGradient(bool v) { mTabBarColorWithGradient_ = v; }
    bool mTabHaveSperator() const { return mTabHaveSperator_; }
    void setMTabHaveSperator(bool v) { mTabHaveSperator_ = v; }
    // The container adds top plus bottom padding to the font's line height to get the bar height.
    UIEdgeInsets mTabBarPadding() const { return mTabBarPadding_; }
    void setMTabBarPadding(UIEdgeInsets v) { mTabBarPadding_ = v; }
    UIColor mItemTitleColor() const { return mItemTitleColor_; }
    void setMItemTitleColor(UIColor v) { mItemTitleColor_ = v; }
    UIColor mItemSelectedTitleColor() const { return mItemSelectedTitleColor_; }
    void setMItemSelectedTitleColor(UIColor v) { mItemSelectedTitleColor_ = v; }
    UIColor mItemBackGroundColor() const { return mItemBackGroundColor_; }
    void setMItemBackGroundColor(UIColor v) { mItemBackGroundColor_ = v; }
    UIColor mItemSelectedBackGroundColor() const { return mItemSelectedBackGroundColor_; }
    void setMItemSelectedBackGroundColor(UIColor v) { mItemSelectedBackGroundColor_ = v; }
    // Empty unless set; style 2 is the only preset that fills these four gradient colours.
    std::optional<UIColor> mItemBackgroundColorGradientStart() const {
        return mItemBackgroundColorGradientStart_;
    }
    void setMItemBackgroundColorGradientStart(std::optional<UIColor> v) {
        mItemBackgroundColorGradientStart_ = v;
    }
    std::optional<UIColor> mItemBackgroundColorGradientEnd() const {
        return mItemBackgroundColorGradientEnd_;
    }
    void setMItemBackgroundColorGradientEnd(std::optional<UIColor> v) {
        mItemBackgroundColorGradientEnd_ = v;
    }
    std::optional<UIColor> mItemSelectedBackgroundColorGradientStart() const {
        return mItemSelectedBackgroundColorGradientStart_;
    }
    void setMItemSelectedBackgroundColorGradientStart(std::optional<UIColor> v) {
        mItemSelectedBackgroundColorGradientStart_ = v;
    }
    std::optional<UIColor> mItemSelectedBackgroundColorGradientEnd() const {
        return mItemSelectedBackgroundColorGradientEnd_;
    }
    void setMItemSelectedBackgroundColorGradientEnd(std::optional<UIColor> v) {
        mItemSelectedBackgroundColorGradientEnd_ = v;
    }
    // The container measures one line of this font to size the bar, so a larger font gives a
    // taller bar.
    UIFont mItemFont() const { return mItemFont_; }
    void setMItemFont(UIFont v) { mItemFont_ = v; }
    bool mItemHaveUnderscore() const { return mItemHaveUnderscore_; }
    void setMItemHaveUnderscore(bool v) { mItemHaveUnderscore_ = v; }
    bool mItemSwitchWithAnimation() const { return mItemSwitchWithAnimation_; }
    void setMItemSwitchWithAnimation(bool v) { mItemSwitchWithAnimation_ = v; }
    bool mItemBackgroundWithGradient() const { return mItemBackgroundWithGradient_; }
    void setMItemBackgroundWithGradient(bool v) { mItemBackgroundWithGradient_ = v; }
    // 0: the container's title, 1: the selected item's title, 2: "Return".
    int mBackTextType() const { return mBackTextType_; }
    // Any value other than 1 or 2 acts like 0, through the default branch of the container's
    // switch.
    void setMBackTextType(int v) { mBackTextType_ = v; }

private:
    // Clear by default, so a style that sets no bar colour shows whatever lies behind the bar.
    UIColor mTabBarColor_ = UIColor::clearColor();
    bool mTabBarColorWithGradient_ = false;
    bool mTabHaveSperator_ = true;
    // In UIEdgeInsets order top, left, bottom, right: 10 above and 5 below the text, none at the
    // sides; the container reads only top and bottom.
    UIEdgeInsets mTabBarPadding_{10, 0, 5, 0};
    UIColor mItemTitleColor_ = UIColor::blackColor();
    UIColor mItemSelectedTitleColor_ = UIColor::redColor();
    UIColor mItemBackGroundColor_ = UIColor::whiteColor();
    UIColor mItemSelectedBackGroundColor_ = UIColor::whiteColor();
    std::optional<UIColor> mItemBackgroundColorGradientStart_;
    std::optional<UIColor> mItemBackgroundColorGradientEnd_;
    std::optional<UIColor> mItemSelectedBackgroundColorGradientStart_;
    std::optional<UIColor> mItemSelectedBackgroundColorGradientEnd_;
    // The same 16-point system font that style 1 sets.
    UIFont mItemFont_ = UIFont::systemFontOfSize(16);
    bool mItemHaveUnderscore_ = true;
    bool mItemSwitchWithAnimation_ = true;
    bool mItemBackgroundWithGradient_ = false;
    // 0 gives pushed screens the container's own title, or "Return" when that title is empty.
    int mBackTextType_ = 0;
};
