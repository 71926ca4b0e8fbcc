/*
 * Only translation is tracked: save() pushes the offset, restore() pops it, and recorded
 * rectangles pass through moved(). Clipping, groups, gradients, shadows and masks record nothing.
 * There is no pixel buffer, so writePNG fails and pixels() gives null, and the canvas suits only
 * checks on positions and colours.
 */
#pragma once
// A canvas that keeps a list of what was drawn on it, in canvas coordinates (translations
// applied), so tests can say where words, fills, lines and images went.
#include "platform/render/Canvas.h"

#include <string>
#include <vector>

struct DrawnText {
    std::string text;
    render::Rect rect;
    render::Font font;
    render::Color color;
};
struct DrawnFill {
    render::Rect rect;
    render::Color color;
};
struct DrawnLine {
    double x1, y1, x2, y2;
    render::Color color;
};
struct DrawnImage {
    int width, height; // the bitmap's pixels
    render::Rect dest;
};
struct DrawnCircle {
    double cx, cy, radius;
};

class RecordingCanvas : public render::Canvas {
public:
    std::vector<DrawnText> texts;
    std::vector<DrawnFill> fills;
    std::vector<DrawnLine> lines;
    std::vector<DrawnImage> images;
    std::vector<DrawnCircle> circles;
    // Only the outline's rectangle is kept, not its colour or widths.
    std::vector<render::Rect> strokes;

    // The first word drawn with exactly this text; null when none.
    const DrawnText* find(const std::string& text) const;

    // A fixed scale of 1 means recorded coordinates are points, with no device-pixel factor.
    double scale() const override { return 1; }
    void save() override { stack_.push_back(offset_); }
    void restore() override;
    // Offsets add up: translate(10,0) then translate(5,0) leaves x at 15 until restore().
    void translate(double dx, double dy) override {
        offset_.x += dx;
        offset_.y += dy;
    }
    void clipRect(const render::Rect&, double) override {}
    void beginGroup() override {}
    void endGroup(double) override {}
    void fillRect(const render::Rect& r, const render::Color& c, double) override;
    void strokeRect(const render::Rect& r, const render::Color&, double, double) override;
    void fillGradient(const render::Rect&, const render::Color&, const render::Color&,
                      double) override {}
    void drawShadow(const render::Rect&, double, const render::Color&, double, double, double,
                    double) override {}
    void drawLine(double x1, double y1, double x2, double y2, const render::Color& c,
                  double) override;
    void fillCircle(double cx, double cy, double radius, const render::Color&) override;
    void drawText(std::string_view utf8, const render::Rect& r, const render::Font& font,
                  const render::Color& c, render::TextAlign, render::LineBreak, int) override;
    void drawImage(const render::Bitmap& image, const render::Rect& dest) override;
    void fillImageMask(const render::Bitmap&, const render::Rect&, const render::Color&) override {}
    bool writePNG(const std::string&) override { return false; }
    const unsigned char* pixels(int&, int&, int&) override { return nullptr; }

private:
    // Shifts the origin only; width and height pass through, since translation is the only
    // transform tracked.
    render::Rect moved(const render::Rect& r) const {
        return {r.x + offset_.x, r.y + offset_.y, r.w, r.h};
    }
    struct Offset {
        double x = 0, y = 0;
    };
    Offset offset_;
    // Offsets saved by save(), innermost last.
    std::vector<Offset> stack_;
};
