#include "platform/uikit/UILabel.h"

#include "platform/render/Canvas.h"
#include "platform/uikit/ViewInspector.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Setting what is already there draws nothing again: owners refresh their labels freely.
void UILabel::setText(const std::string& text) {
    if (hasText_ && text == text_) {
        return;
    }
    text_ = text;
    hasText_ = true;
    textLayoutChanged();
}

void UILabel::clearText() {
    text_.clear();
    hasText_ = false;
    textLayoutChanged();
}

void UILabel::setFont(const UIFont& f) {
    if (f == font_) {
        return;
    }
    font_ = f;
    textLayoutChanged();
}

void UILabel::setTextColor(const UIColor& c) {
    if (c == textColor_) {
        return;
    }
    textColor_ = c;
    setNeedsDisplay();
}

void UILabel::setTextAlignment(NSTextAlignment a) {
    textAlignment_ = a;
    setNeedsDisplay();
}

void UILabel::setNumberOfLines(int n) {
    numberOfLines_ = n < 0 ? 0 : n;
    textLayoutChanged();
}

void UILabel::setLineBreakMode(NSLineBreakMode m) {
    lineBreakMode_ = m;
    textLayoutChanged();
}

void UILabel::setHighlightedTextColor(const UIColor& c) {
    highlightedTextColor_ = c;
    setNeedsDisplay();
}

void UILabel::setHighlighted(bool h) {
    highlighted_ = h;
    setNeedsDisplay();
}

void UILabel::setAdjustsFontSizeToFitWidth(bool a) {
    adjustsFontSizeToFitWidth_ = a;
    textLayoutChanged();
}

void UILabel::setMinimumScaleFactor(double f) {
    minimumScaleFactor_ = std::clamp(f, 0.0, 1.0);
    textLayoutChanged();
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    if (text_.empty()) {
        return CGSizeMake(0, 0);
    }
    if (numberOfLines_ == 1) {
        return sizeWithFont(text_, font_);
    }
    double width = size.width > 0 ? size.width : std::numeric_limits<double>::infinity();
    double height = std::numeric_limits<double>::infinity();
    if (numberOfLines_ > 1) {
        height = std::ceil(font_.lineHeight() * numberOfLines_);
    }
    return sizeWithFont(text_, font_, CGSizeMake(width, height), NSLineBreakByWordWrapping);
}

namespace {

// The width of the widest word made of ASCII letters, measured until one is wider than
// `enough`. Text outside ASCII may break between characters (scripts written without spaces
// do), so only ASCII words are kept whole.
double widestWholeWord(const std::string& text, const UIFont& font,
                       double enough = std::numeric_limits<double>::infinity()) {
    double widest = 0;
    size_t start = 0;
    while (start < text.size() && widest <= enough) {
        size_t end = std::min(text.find(' ', start), text.size());
        const std::string word = text.substr(start, end - start);
        const bool ascii = std::all_of(word.begin(), word.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        if (ascii) {
            widest = std::max(widest, sizeWithFont(word, font).width);
        }
        start = end + 1;
    }
    return widest;
}

// Wrapped at its spaces into `box` without breaking a word.
bool wrapsWithin(const std::string& text, const UIFont& font, CGSize box) {
    if (widestWholeWord(text, font, box.width) > box.width) {
        return false;
    }
    return sizeWithFont(text, font, CGSizeMake(box.width, 0), NSLineBreakByWordWrapping).height <=
           box.height;
}

// The first of `font`'s size less a quarter point at a time (down to `smallest`) that fits,
// when the font's own size does not. Every size tried is a font loaded and shaped anew, so
// the walk starts where the widest word would fit, widths growing in proportion to the size,
// and steps up or down from there; fitting only gets easier as the size shrinks.
template <typename Fits>
double firstFittingSize(const UIFont& font, double smallest, double widest, double width,
                        Fits&& fits) {
    auto sizeAt = [&](int steps) {
        double size = font.pointSize;
        for (int i = 0; i < steps; ++i) {
            size = std::max(smallest, size - 0.25);
        }
        return size;
    };
    auto fitsAt = [&](int steps) {
        UIFont f = font;
        f.pointSize = sizeAt(steps);
        return fits(f);
    };
    int last = 0; // the steps down to `smallest`, which is taken whether it fits or not
    for (double size = font.pointSize; size > smallest; size = std::max(smallest, size - 0.25)) {
        ++last;
    }
    if (last == 0) {
        return font.pointSize;
    }
    int steps = 1;
    if (widest > width && width > 0) {
        const double guess = font.pointSize * width / widest;
        steps = std::clamp(static_cast<int>(std::ceil((font.pointSize - guess) / 0.25)), 1, last);
    }
    if (steps == last || fitsAt(steps)) {
        while (steps > 1 && fitsAt(steps - 1)) {
            --steps;
        }
    } else {
        do {
            ++steps;
        } while (steps < last && !fitsAt(steps));
    }
    return sizeAt(steps);
}

} // namespace

UIFont UILabel::fittingFont() const {
    const CGSize box = bounds().size;
    const bool wraps = numberOfLines_ == 0;
    if (!adjustsFontSizeToFitWidth_ || (numberOfLines_ != 1 && !wraps) || text_.empty() ||
        box.width <= 0) {
        return font_;
    }
    const FitKey key{text_, font_, box, numberOfLines_, minimumScaleFactor_};
    if (fitCache_ && fitCache_->first == key) {
        return fitCache_->second;
    }
    auto fits = [&](const UIFont& f) {
        return wraps ? wrapsWithin(text_, f, box) : sizeWithFont(text_, f).width <= box.width;
    };
    UIFont font = font_;
    if (!fits(font)) {
        const double smallest = std::max(1.0, font_.pointSize * minimumScaleFactor_);
        if (wraps) {
            font.pointSize =
                firstFittingSize(font_, smallest, widestWholeWord(text_, font_), box.width, fits);
        } else {
            // Widths grow in proportion to the size; the loop below catches what kerning adds.
            const double natural = sizeWithFont(text_, font_).width;
            font.pointSize = std::max(smallest, font_.pointSize * box.width / natural);
            while (font.pointSize > smallest && !fits(font)) {
                font.pointSize = std::max(smallest, font.pointSize - 0.25);
            }
        }
    }
    fitCache_.emplace(key, font);
    return font;
}

void UILabel::textLayoutChanged() {
    layout_.valid = false;
    setNeedsDisplay();
}

const UILabel::TextLayout& UILabel::textLayout(CGSize size) const {
    if (layout_.valid && layout_.size == size) {
        return layout_;
    }
    const UIFont fitted = fittingFont();
    const render::Font font{fitted.pointSize, fitted.bold, fitted.italic};
    // As many lines as asked for and as fit in the height.
    int lines = numberOfLines_;
    double lineHeight = render::lineHeight(font);
    if (lineHeight > 0) {
        int fit = std::max(1, static_cast<int>(std::floor(size.height / lineHeight + 1e-6)));
        lines = lines == 0 ? fit : std::min(lines, fit);
    }
    const auto mode = static_cast<render::LineBreak>(lineBreakMode_);
    render::Size measured = render::measureText(text_, font, size.width, mode, lines);
    const double h = std::min(measured.h, size.height);
    layout_ = TextLayout{true, size, font, lines, (size.height - h) / 2, h};
    return layout_;
}

void UILabel::drawRect(render::Canvas& canvas, CGRect rect) const {
    if (text_.empty()) {
        return;
    }
    const TextLayout& layout = textLayout(rect.size);
    render::TextAlign align = textAlignment_ == NSTextAlignmentCenter  ? render::TextAlign::Center
                              : textAlignment_ == NSTextAlignmentRight ? render::TextAlign::Right
                                                                       : render::TextAlign::Left;
    const UIColor& c = highlighted_ ? highlightedTextColor_ : textColor_;
    canvas.drawText(text_,
                    {rect.origin.x, rect.origin.y + layout.top, rect.size.width, layout.height},
                    layout.font, {c.red, c.green, c.blue, c.alpha}, align,
                    static_cast<render::LineBreak>(lineBreakMode_), layout.lines);
}

void UILabel::describe(Json::Members& out) const {
    out.emplace_back("text", hasText_ ? Json::string(text_) : Json::null());
    out.emplace_back("textColor", ViewInspector::colorJson(textColor_));
    out.emplace_back("font", ViewInspector::fontJson(font_));
    out.emplace_back("lines", Json::number(numberOfLines_));
    const char* align = textAlignment_ == NSTextAlignmentCenter  ? "center"
                        : textAlignment_ == NSTextAlignmentRight ? "right"
                                                                 : "left";
    out.emplace_back("align", Json::string(align));
}
