#pragma once
// The row of tab items of a tab container, with thin separators between the items and an
// underscore that slides under the selected one. It lays its items out once, when made; the
// container handles the taps and tells it which item to select.
#include "app/tabs/SimpleTabBarDelegate.h"
#include "app/tabs/SimpleTabBarItem.h"
#include "platform/uikit/UILabel.h"
#include "platform/uikit/UIView.h"

#include <memory>
#include <vector>

class SimpleTabBar : public UIView {
public:
    static constexpr CGFloat kSperatorLineWidth = 1.2;
    static constexpr double kSwitchSeconds = 0.2;
    // How far each item's touch area reaches above and below the bar.
    static constexpr UIEdgeInsets kItemMarginInsets{20, 0, 50, 0};

    explicit SimpleTabBar(CGRect frame) : UIView(frame) {} // use initWithFrame

    // Fully laid out, nothing selected yet.
    static std::shared_ptr<SimpleTabBar>
    initWithFrame(CGRect frame, std::vector<std::shared_ptr<SimpleTabBarItem>> items,
                  std::weak_ptr<SimpleTabBarDelegate> delegate);

    // (bar width − separators − side insets) / number of items; 0 without items.
    CGFloat getWidhtOfBarItemView();
    void layoutBarItemView();
    // Copies the style's item values into the item.
    void configureBarItem(const std::shared_ptr<SimpleTabBarItem>& item);
    // Selects item `index`; out of range or the selected one: nothing happens. The state is
    // set at once, the underscore is shown sliding.
    void moveTo(int index);

    std::shared_ptr<SimpleTabBarDelegate> mDelegate() const { return mDelegate_.lock(); }
    void setMDelegate(std::weak_ptr<SimpleTabBarDelegate> v) { mDelegate_ = std::move(v); }
    const std::vector<std::shared_ptr<SimpleTabBarItem>>& mBarItems() const { return mBarItems_; }
    void setMBarItems(std::vector<std::shared_ptr<SimpleTabBarItem>> v) {
        mBarItems_ = std::move(v);
    }
    int mSelectedIndex() const { return mSelectedIndex_; }
    void setMSelectedIndex(int v) { mSelectedIndex_ = v; }
    const std::shared_ptr<UILabel>& mUnderScoreLabel() const { return mUnderScoreLabel_; }
    void setMUnderScoreLabel(std::shared_ptr<UILabel> v) { mUnderScoreLabel_ = std::move(v); }
    CGFloat mSperatorLineWidth() const { return mSperatorLineWidth_; }
    void setMSperatorLineWidth(CGFloat v) { mSperatorLineWidth_ = v; }

private:
    // The delegate's style; a plain record when the delegate is gone.
    std::shared_ptr<SimpleTabControllerStyle> style();

    std::weak_ptr<SimpleTabBarDelegate> mDelegate_;
    std::vector<std::shared_ptr<SimpleTabBarItem>> mBarItems_;
    int mSelectedIndex_ = -1;
    std::shared_ptr<UILabel> mUnderScoreLabel_;
    CGFloat mSperatorLineWidth_ = 0;
};
