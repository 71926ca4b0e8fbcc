/*
 * Builds the bar in one pass: initWithFrame stores the items and the delegate and fixes the
 * separator width from the style, then layoutBarItemView styles each item and places the items,
 * the separators and the underscore. Every style value is fetched anew through style(), so each
 * read uses whatever style the delegate gives at that moment. After creation, moveTo is the only
 * path that changes the selection. It places the underscore with the same arithmetic the layout
 * used, so both depend on the bar's bounds and padding staying as they were at creation.
 */
#include "app/tabs/SimpleTabBar.h"

std::shared_ptr<SimpleTabBar>
SimpleTabBar::initWithFrame(CGRect frame, std::vector<std::shared_ptr<SimpleTabBarItem>> items,
                            std::weak_ptr<SimpleTabBarDelegate> delegate) {
    auto bar = std::make_shared<SimpleTabBar>(frame);
    bar->mBarItems_ = std::move(items);
    // -1 means no item is selected, and moveTo then skips deselecting a previous item.
    bar->mSelectedIndex_ = -1;
    bar->mDelegate_ = std::move(delegate);
    bar->setBackgroundColor(UIColor::clearColor());
    // Fixed here once: the layout and moveTo both use this width, so a later style change does not
    // alter the spacing.
    bar->mSperatorLineWidth_ = bar->style()->mTabHaveSperator() ? kSperatorLineWidth : 0;
    bar->layoutBarItemView();
    return bar;
}

std::shared_ptr<SimpleTabControllerStyle> SimpleTabBar::style() {
    if (auto delegate = mDelegate_.lock()) {
        if (auto style = delegate->getStyleOfCorrespondingController()) {
            return style;
        }
    }
    return SimpleTabControllerStyle::init();
}

CGFloat SimpleTabBar::getWidhtOfBarItemView() {
    const auto n = static_cast<CGFloat>(mBarItems_.size());
    if (n == 0) {
        return 0;
    }
    const UIEdgeInsets padding = style()->mTabBarPadding();
    // Example: a bar 320 wide with three items, separators of 1.2 and padding of 10 on each side
    // gives (320 − 2.4 − 20) / 3 = 99.2 per item.
    return (bounds().size.width - mSperatorLineWidth_ * (n - 1) - (padding.left + padding.right)) /
           n;
}

void SimpleTabBar::layoutBarItemView() {
    const CGFloat w = getWidhtOfBarItemView();
    const CGFloat h = bounds().size.height;
    const CGFloat s = mSperatorLineWidth_;
    const auto st = style();
    const CGFloat left = st->mTabBarPadding().left;
    CGFloat x = left;
    for (size_t i = 0; i < mBarItems_.size(); ++i) {
        const auto& item = mBarItems_[i];
        configureBarItem(item);
        // A null slot still keeps its place: the position advances as if an item were there, and
        // no separator follows it.
        if (!item) {
            x += w + s;
            continue;
        }
        item->setFrame(CGRectMake(x, 0, w, h));
        item->setMMarginInsets(kItemMarginInsets);
        addSubview(item);
        if (i + 1 < mBarItems_.size()) {
            // Two thirds of the bar's height, centred vertically, in the gap right after the item:
            // for h = 30 the separator is 20 tall at y = 5.
            auto separator =
                UIView::initWithFrame(CGRectMake(x + w, (h - 2 * h / 3) * 0.5, s, 2 * h / 3));
            separator->setBackgroundColor(UIColor::lightGrayColor());
            addSubview(separator);
        }
        x += w + s;
    }
    if (st->mItemHaveUnderscore()) {
        // Starts under the first item whatever is selected, and moveTo slides it from there; it is
        // one item wide and fills the bottom 2 points.
        auto underscore = UILabel::initWithFrame(CGRectMake(left, h - 2, w, 2));
        underscore->setBackgroundColor(st->mItemSelectedTitleColor());
        addSubview(underscore);
        mUnderScoreLabel_ = underscore;
    }
}

void SimpleTabBar::configureBarItem(const std::shared_ptr<SimpleTabBarItem>& item) {
    if (!item) {
        return;
    }
    const auto st = style();
    item->setMTitleColor(st->mItemTitleColor());
    item->setMSelectedTitleColor(st->mItemSelectedTitleColor());
    item->setMBackGroundColor(st->mItemBackGroundColor());
    item->setMSelectedBackGroundColor(st->mItemSelectedBackGroundColor());
    item->setMTitleFont(st->mItemFont());
    item->setMBackgroundWithGradient(st->mItemBackgroundWithGradient());
    if (item->mBackgroundWithGradient()) {
        item->setMBackgroundColorGradientStart(st->mItemBackgroundColorGradientStart());
        item->setMBackgroundColorGradientEnd(st->mItemBackgroundColorGradientEnd());
        item->setMSelectedBackgroundColorGradientStart(
            st->mItemSelectedBackgroundColorGradientStart());
        item->setMSelectedBackgroundColorGradientEnd(st->mItemSelectedBackgroundColorGradientEnd());
    }
}

void SimpleTabBar::moveTo(int index) {
    if (index < 0 || index >= static_cast<int>(mBarItems_.size()) || index == mSelectedIndex_) {
        return;
    }
    const auto st = style();
    // Same positions as layoutBarItemView: with the widths above, index 2 lands at 10 + 2 × 100.4
    // = 210.8.
    const CGFloat x =
        st->mTabBarPadding().left + index * (getWidhtOfBarItemView() + mSperatorLineWidth_);
    const double duration = st->mItemSwitchWithAnimation() ? kSwitchSeconds : 0;
    UIView::animateWithDuration(
        duration,
        [&] {
            if (mUnderScoreLabel_) {
                CGRect f = mUnderScoreLabel_->frame();
                mUnderScoreLabel_->setFrame(CGRectMake(x, f.origin.y, f.size.width, f.size.height));
            }
            if (mSelectedIndex_ != -1) {
                if (const auto& previous = mBarItems_[static_cast<size_t>(mSelectedIndex_)]) {
                    previous->setMSelected(false);
                }
            }
            if (const auto& item = mBarItems_[static_cast<size_t>(index)]) {
                item->setMSelected(true);
            }
            mSelectedIndex_ = index;
        },
        [](bool) {});
}
