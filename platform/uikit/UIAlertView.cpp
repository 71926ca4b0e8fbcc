/*
 * Lays out an alert as a box 270 points wide, centred in the window: a bold title, a message, then
 * the buttons, side by side when there are exactly two and otherwise stacked with cancel last.
 * Labels and hairlines move a running y down, and its final value becomes the box's height.
 * initWithTitle gives cancel the first index; taps and dismissal are the base class's, which calls
 * back tellDelegate.
 */
#include "platform/uikit/UIAlertView.h"

#include <cmath>

namespace {

constexpr double kWidth = 270;
constexpr double kTitleInset = 6;
constexpr double kMinimumTitleScale = 0.6;
const UIColor kTint = UIColor::colorWithRed(0, 122 / 255.0, 1, 1);

} // namespace

std::shared_ptr<UIAlertView>
UIAlertView::initWithTitle(const std::string& title, const std::string& message,
                           std::weak_ptr<UIAlertViewDelegate> delegate,
                           const std::optional<std::string>& cancelButtonTitle,
                           const std::vector<std::string>& otherButtonTitles) {
    auto alert = std::make_shared<UIAlertView>();
    alert->title_ = title;
    alert->message_ = message;
    alert->delegate_ = std::move(delegate);
    if (cancelButtonTitle) {
        // When a cancel title is given, cancel gets index 0 and the others follow from 1.
        alert->setCancelButtonIndex(alert->addButtonWithTitle(*cancelButtonTitle));
    }
    for (const auto& t : otherButtonTitles) {
        alert->addButtonWithTitle(t);
    }
    return alert;
}

void UIAlertView::buildContent(CGRect area) {
    auto box = UIView::initWithFrame(CGRectZero);
    box->setBackgroundColor(UIColor::colorWithWhite(0.97, 1));
    box->layer()->setCornerRadius(7);
    box->setClipsToBounds(true);
    addSubview(box);

    // 19 points of padding above the title.
    double y = 19;
    const double textWidth = kWidth - 32;
    auto addText = [&](const std::string& text, UIFont font) {
        if (text.empty()) {
            return;
        }
        auto label = UILabel::initWithFrame(CGRectZero);
        label->setText(text);
        label->setFont(font);
        label->setNumberOfLines(0);
        label->setLineBreakMode(NSLineBreakByWordWrapping);
        label->setTextAlignment(NSTextAlignmentCenter);
        CGSize size = label->sizeThatFits(CGSizeMake(textWidth, 0));
        label->setFrame(CGRectMake(16, y, textWidth, size.height));
        box->addSubview(label);
        // Each text adds its height plus 4; empty text adds nothing, so an alert with no title
        // starts its message at 19.
        y += size.height + 4;
    };
    addText(title_, UIFont::boldSystemFontOfSize(17));
    addText(message_, UIFont::systemFontOfSize(13));
    // A title 21 high puts the first hairline at 19 + 21 + 4 + 15 = 59.
    y += 15;

    auto makeButton = [&](int index, CGRect frame) {
        auto button = addButton(box, index, frame, kTint, 17);
        // A long title shrinks before it is cut ("Reboot myself later" side by side).
        button->setTitleShrinksToFit(kMinimumTitleScale, false);
        button->setContentEdgeInsets(UIEdgeInsetsMake(0, kTitleInset, 0, kTitleInset));
    };

    const int count = numberOfButtons();
    if (count == 2) {
        // Side by side, the cancel button on the left.
        int left = cancelButtonIndex() >= 0 ? cancelButtonIndex() : 0;
        int right = left == 0 ? 1 : 0;
        box->addSubview(hairline(CGRectMake(0, y, kWidth, kHairline)));
        makeButton(left, CGRectMake(0, y + kHairline, kWidth / 2, kButtonHeight));
        box->addSubview(hairline(CGRectMake(kWidth / 2, y, kHairline, kButtonHeight + kHairline)));
        // The right button starts after the vertical hairline, so it is 134.5 wide against the
        // left's 135.
        makeButton(right, CGRectMake(kWidth / 2 + kHairline, y + kHairline, kWidth / 2 - kHairline,
                                     kButtonHeight));
        y += kHairline + kButtonHeight;
    } else {
        // Stacked: the others in order, the cancel button at the bottom.
        std::vector<int> order;
        for (int i = 0; i < count; ++i) {
            if (i != cancelButtonIndex()) {
                order.push_back(i);
            }
        }
        // A cancel index outside the buttons is left out of the stack.
        if (cancelButtonIndex() >= 0 && cancelButtonIndex() < count) {
            order.push_back(cancelButtonIndex());
        }
        for (int index : order) {
            box->addSubview(hairline(CGRectMake(0, y, kWidth, kHairline)));
            makeButton(index, CGRectMake(0, y + kHairline, kWidth, kButtonHeight));
            y += kHairline + kButtonHeight;
        }
    }
    // Rounded up: a y of 59 plus one row of 44.5 gives a box 104 high.
    double height = std::ceil(y);
    // The offsets are rounded so the box sits on whole points.
    box->setFrame(CGRectMake(std::round((area.size.width - kWidth) / 2),
                             std::round((area.size.height - height) / 2), kWidth, height));
}

void UIAlertView::tellDelegate(DelegateCall call, int buttonIndex) {
    // The delegate is held weakly; once it is gone, no calls are made.
    if (auto d = delegate()) {
        tell(*d, std::static_pointer_cast<UIAlertView>(shared_from_this()), call, buttonIndex);
    }
}

void UIAlertView::describe(Json::Members& out) const {
    out.emplace_back("title", Json::string(title_));
    out.emplace_back("message", Json::string(message_));
}
