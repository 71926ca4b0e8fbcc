/*
 * Records each supported drawing call into the canvas's public lists, shifting every position by
 * the current translation offset.
 */
#include "tests/platform/web/RecordingCanvas.h"

// A linear scan, so the first match wins; the returned pointer is invalidated once texts grows.
const DrawnText* RecordingCanvas::find(const std::string& text) const {
    for (const auto& t : texts) {
        if (t.text == text) {
            return &t;
        }
    }
    return nullptr;
}

void RecordingCanvas::restore() {
    // A restore with no matching save is ignored and keeps the current offset.
    if (!stack_.empty()) {
        offset_ = stack_.back();
        stack_.pop_back();
    }
}

void RecordingCanvas::fillRect(const render::Rect& r, const render::Color& c, double) {
    // The opacity argument is dropped; only the shifted rect and the colour are kept.
    fills.push_back({moved(r), c});
}

void RecordingCanvas::strokeRect(const render::Rect& r, const render::Color&, double, double) {
    strokes.push_back(moved(r));
}

void RecordingCanvas::drawLine(double x1, double y1, double x2, double y2, const render::Color& c,
                               double) {
    // Both endpoints take the offset: a line from (0,0) to (10,0) after translate(5,3) is recorded
    // as (5,3)-(15,3).
    lines.push_back({x1 + offset_.x, y1 + offset_.y, x2 + offset_.x, y2 + offset_.y, c});
}

void RecordingCanvas::fillCircle(double cx, double cy, double radius, const render::Color&) {
    circles.push_back({cx + offset_.x, cy + offset_.y, radius});
}

void RecordingCanvas::drawText(std::string_view utf8, const render::Rect& r,
                               const render::Font& font, const render::Color& c, render::TextAlign,
                               render::LineBreak, int) {
    texts.push_back({std::string(utf8), moved(r), font, c});
}

void RecordingCanvas::drawImage(const render::Bitmap& image, const render::Rect& dest) {
    // The bitmap's own size is stored next to the destination, so a test can tell a scaled drawing
    // from one at natural size.
    images.push_back({image.width, image.height, moved(dest)});
}
