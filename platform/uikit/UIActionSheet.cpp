/*
 * Builds an action sheet from the bottom of the window up: the cancel button alone in a rounded
 * group at the bottom margin, and above it one rounded group holding the title and the other
 * buttons split by hairlines. initWithTitle fixes the index order; the show methods only choose
 * the window. Taps and dismissal are the base class's, which calls back tellDelegate.
 */
#include "platform/uikit/UIActionSheet.h"

#include <cmath>

namespace {

constexpr double kMargin = 8;
const UIColor kTint = UIColor::colorWithRed(0, 122 / 255.0, 1, 1);
const UIColor kDestructive = UIColor::colorWithRed(1, 59 / 255.0, 48 / 255.0, 1);

std::shared_ptr<UIView> roundedGroup() {
    auto group = UIView::initWithFrame(CGRectZero);
    group->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    group->layer()->setCornerRadius(4);
    // Clipping makes the subviews follow the rounded corners.
    group->setClipsToBounds(true);
    return group;
}

} // namespace

std::shared_ptr<UIActionSheet>
UIActionSheet::initWithTitle(const std::string& title,
                             std::weak_ptr<UIActionSheetDelegate> delegate,
                             const std::optional<std::string>& cancelButtonTitle,
                             const std::optional<std::string>& destructiveButtonTitle,
                             const std::vector<std::string>& otherButtonTitles) {
    auto sheet = std::make_shared<UIActionSheet>();
    sheet->title_ = title;
    sheet->delegate_ = std::move(delegate);
    if (destructiveButtonTitle) {
        // Added first, the destructive button takes index 0.
        sheet->destructiveButtonIndex_ = sheet->addButtonWithTitle(*destructiveButtonTitle);
    }
    for (const auto& t : otherButtonTitles) {
        sheet->addButtonWithTitle(t);
    }
    if (cancelButtonTitle) {
        // Cancel comes last: destructive, two others and cancel give 0, 1, 2 and 3.
        sheet->setCancelButtonIndex(sheet->addButtonWithTitle(*cancelButtonTitle));
    }
    return sheet;
}

void UIActionSheet::showFromTabBar(const std::shared_ptr<UIView>& tabBar) {
    // A null view, or a view without a window, leads to the key window.
    presentOver(tabBar ? tabBar->window() : nullptr);
}

void UIActionSheet::showInView(const std::shared_ptr<UIView>& view) {
    presentOver(view ? view->window() : nullptr);
}

void UIActionSheet::buildContent(CGRect area) {
    // An area 320 wide gives groups 304 wide.
    const double width = area.size.width - 2 * kMargin;

    auto makeButton = [&](const std::shared_ptr<UIView>& group, int index, double y) {
        addButton(group, index, CGRectMake(0, y, width, kButtonHeight),
                  index == destructiveButtonIndex_ ? kDestructive : kTint, 21);
    };

    // The title and every button but cancel in one rounded group; cancel alone below it.
    auto group = roundedGroup();
    double y = 0;
    if (!title_.empty()) {
        auto label = UILabel::initWithFrame(CGRectZero);
        label->setText(title_);
        label->setFont(UIFont::systemFontOfSize(13));
        label->setTextColor(UIColor::colorWithWhite(0.56, 1));
        label->setNumberOfLines(0);
        label->setLineBreakMode(NSLineBreakByWordWrapping);
        label->setTextAlignment(NSTextAlignmentCenter);
        CGSize size = label->sizeThatFits(CGSizeMake(width - 32, 0));
        label->setFrame(CGRectMake(16, 14, width - 32, size.height));
        group->addSubview(label);
        // 14 points above and below the text, rounded up: a label 31.5 high makes the first
        // hairline sit at 60.
        y = std::ceil(size.height + 28);
    }
    bool first = true;
    for (int i = 0; i < numberOfButtons(); ++i) {
        if (i == cancelButtonIndex()) {
            continue;
        }
        // Every button gets a hairline above it except the first one when there is no title.
        if (!first || !title_.empty()) {
            group->addSubview(hairline(CGRectMake(0, y, width, kHairline)));
            y += kHairline;
        }
        first = false;
        makeButton(group, i, y);
        y += kButtonHeight;
    }
    double bottom = area.size.height - kMargin;
    // An out-of-range cancel index gets no cancel group; that button is then not drawn at all.
    if (cancelButtonIndex() >= 0 && cancelButtonIndex() < numberOfButtons()) {
        auto cancel = roundedGroup();
        // With an area 568 high, the cancel group sits at 516 and bottom becomes 508 for the group
        // above.
        cancel->setFrame(CGRectMake(kMargin, bottom - kButtonHeight, width, kButtonHeight));
        makeButton(cancel, cancelButtonIndex(), 0);
        addSubview(cancel);
        bottom -= kButtonHeight + kMargin;
    }
    // y stays 0 only with no title and no non-cancel button, and the empty group is left out.
    if (y > 0) {
        group->setFrame(CGRectMake(kMargin, bottom - y, width, y));
        addSubview(group);
    }
}

bool UIActionSheet::isOtherButton(int index) const {
    // Leaving out the destructive button makes firstOtherButtonIndex skip it.
    return ModalPanel::isOtherButton(index) && index != destructiveButtonIndex_;
}

void UIActionSheet::tellDelegate(DelegateCall call, int buttonIndex) {
    // The delegate is held weakly; once it is gone, no calls are made.
    if (auto d = delegate()) {
        tell(*d, std::static_pointer_cast<UIActionSheet>(shared_from_this()), call, buttonIndex);
    }
}

void UIActionSheet::describe(Json::Members& out) const {
    out.emplace_back("title", Json::string(title_));
}
