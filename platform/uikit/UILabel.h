#pragma once
// Static text, drawn vertically centred in the bounds like the device.
#include "platform/uikit/NSStringDrawing.h"
#include "platform/uikit/UIView.h"
#include <algorithm>
#include <optional>
#include <string>
#include <utility>

enum NSTextAlignment : int {
    NSTextAlignmentLeft = 0,
    NSTextAlignmentCenter = 1,
    NSTextAlignmentRight = 2,
};
using UITextAlignment = NSTextAlignment;
inline constexpr NSTextAlignment UITextAlignmentLeft = NSTextAlignmentLeft;
inline constexpr NSTextAlignment UITextAlignmentCenter = NSTextAlignmentCenter;
inline constexpr NSTextAlignment UITextAlignmentRight = NSTextAlignmentRight;

class UILabel : public UIView {
public:
    // Labels let touches through to the views under them, like the device.
    UILabel() : UILabel(CGRectZero) {}
    explicit UILabel(CGRect frame) : UIView(frame) { setUserInteractionEnabled(false); }
    static std::shared_ptr<UILabel> initWithFrame(CGRect frame) {
        return std::make_shared<UILabel>(frame);
    }

    // Absent and empty text both draw nothing; the dump tells them apart.
    const std::string& text() const { return text_; }
    bool hasText() const { return hasText_; }
    void setText(const std::string& text);
    void clearText();
    const UIFont& font() const { return font_; }
    void setFont(const UIFont& f);
    const UIColor& textColor() const { return textColor_; }
    void setTextColor(const UIColor& c);
    NSTextAlignment textAlignment() const { return textAlignment_; }
    void setTextAlignment(NSTextAlignment a);
    // 0 means as many lines as the height allows.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    NSLineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(NSLineBreakMode m);
    const UIColor& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const UIColor& c);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    // The label may draw its text in a smaller font, down to the factor, before it truncates:
    // one line shrinks to the width; as many lines as the height holds (0) shrink until the
    // text wraps at its spaces into the bounds. Fixed counts of several lines keep their font.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSizeToFitWidth_; }
    void setAdjustsFontSizeToFitWidth(bool a);
    double minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(double f);
    // The font the text is drawn in at the label's current width.
    UIFont fittingFont() const;

    CGSize sizeThatFits(CGSize size) const override;
    void drawRect(render::Canvas& canvas, CGRect rect) const override;
    void describe(Json::Members& out) const override;

private:
    // Where and how the text is drawn in bounds of a size: measured once until the text, the
    // font, the line settings or the size change.
    struct TextLayout {
        bool valid = false;
        CGSize size{};
        render::Font font;
        int lines = 0;
        double top = 0;    // from the bounds' top
        double height = 0; // of the drawn lines
    };
    const TextLayout& textLayout(CGSize size) const;
    // The text's look changed in a way that moves or reflows it.
    void textLayoutChanged();

    mutable TextLayout layout_;
    std::string text_;
    bool hasText_ = false;
    UIFont font_ = UIFont::systemFontOfSize(17);
    UIColor textColor_ = UIColor::blackColor();
    UIColor highlightedTextColor_ = UIColor::whiteColor();
    NSTextAlignment textAlignment_ = NSTextAlignmentLeft;
    int numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakByTruncatingTail;
    bool highlighted_ = false;
    bool adjustsFontSizeToFitWidth_ = false;
    double minimumScaleFactor_ = 0;

    // Fitting measures text several times; a redraw of the same label reuses the answer.
    struct FitKey {
        std::string text;
        UIFont font;
        CGSize box;
        int lines;
        double minimumScale;
        bool operator==(const FitKey&) const = default;
    };
    mutable std::optional<std::pair<FitKey, UIFont>> fitCache_;
};
