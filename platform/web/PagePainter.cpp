/*
 * Paints a laid-out page's pieces on a canvas: words with underline, line-through and overline,
 * background fills, tiled and clipped images, borders and list bullets. Each function stands alone
 * and draws straight onto the canvas it is given. Most of them return early, drawing nothing, when
 * their rectangle is empty or there is nothing visible to draw. drawImage is the only one that
 * changes the clip, and it wraps that change in save and restore.
 */
#include "platform/web/PagePainter.h"

#include <algorithm>
#include <cmath>

namespace PagePainter {
namespace {

// Compares every field, and each colour channel separately, so that drawBorders can tell when all
// four sides may be drawn as one rounded stroke.
bool sameSide(const BorderSide& a, const BorderSide& b) {
    return a.visible == b.visible && a.width == b.width && a.color.r == b.color.r &&
           a.color.g == b.color.g && a.color.b == b.color.b && a.color.a == b.color.a;
}

} // namespace

void drawText(render::Canvas& canvas, std::string_view text, const PageFonts::Entry& font,
              const render::Color& color, const render::Rect& box) {
    if (text.empty() || color.a <= 0) {
        return;
    }
    // The canvas wraps at the rect's width; a word is never wrapped, so give it room.
    const render::Rect r{box.x, box.y, box.w + font.font.size + 1,
                         std::max(box.h, font.metrics.ascent + font.metrics.descent)};
    canvas.drawText(text, r, font.font, color, render::TextAlign::Left, render::LineBreak::Clip, 1);
    // Decorations are placed from the baseline, which is the top of the line box plus the font's
    // ascent.
    const double baseline = box.y + font.metrics.ascent;
    const double thickness = font.metrics.lineThickness;
    if (font.decoration & PageFonts::Underline) {
        // The underline always sits at least one point below the baseline and is centred on its
        // own thickness: with baseline 20, position 0.4 and thickness 1, y is 20 + 1 + 0.5 = 21.5.
        const double y = baseline + std::max(1.0, font.metrics.underlinePosition) + thickness / 2;
        canvas.drawLine(box.x, y, box.x + box.w, y, color, thickness);
    }
    if (font.decoration & PageFonts::LineThrough) {
        // Line-through goes half the x-height above the baseline; with an x-height of 10 it is 5
        // points up.
        const double y = baseline - font.metrics.xHeight / 2;
        canvas.drawLine(box.x, y, box.x + box.w, y, color, thickness);
    }
    if (font.decoration & PageFonts::Overline) {
        // Moved down by half a stroke so the whole overline stays inside the box.
        const double y = box.y + thickness / 2;
        canvas.drawLine(box.x, y, box.x + box.w, y, color, thickness);
    }
}

void fillBackground(render::Canvas& canvas, const render::Rect& area, const render::Color& color,
                    double radius) {
    if (color.a <= 0 || area.w <= 0 || area.h <= 0) {
        return;
    }
    canvas.fillRect(area, color, radius);
}

void drawImage(render::Canvas& canvas, const render::Bitmap& image, const render::Rect& area,
               const render::Rect& tile, Repeat repeat, double radius) {
    // A zero tile size would also keep the loops below from ever advancing.
    if (tile.w <= 0 || tile.h <= 0 || area.w <= 0 || area.h <= 0) {
        return;
    }
    const bool across = repeat == Repeat::Both || repeat == Repeat::Horizontal;
    const bool down = repeat == Repeat::Both || repeat == Repeat::Vertical;
    // The first copy at or before the area's edge, so that repeats cover it entirely.
    double x0 = tile.x, y0 = tile.y;
    if (across) {
        // Steps back a whole number of tiles. Tile at 130, area at 100 and width 50: ceil(0.6) =
        // 1, so x0 is 80. Tile at 20, area at 100: ceil(-1.6) = -1, so x0 is 70, the last copy at
        // or before the edge.
        x0 -= std::ceil((tile.x - area.x) / tile.w) * tile.w;
    }
    if (down) {
        y0 -= std::ceil((tile.y - area.y) / tile.h) * tile.h;
    }
    // When there is no repeat in a direction, the end is one tile past the start, so the loop
    // draws a single copy there.
    const double x1 = across ? area.x + area.w : x0 + tile.w;
    const double y1 = down ? area.y + area.h : y0 + tile.h;
    canvas.save();
    // Copies that hang over the area's edges, or over its rounded corners, are cut off by this
    // clip.
    canvas.clipRect(area, radius);
    for (double y = y0; y < y1; y += tile.h) {
        for (double x = x0; x < x1; x += tile.w) {
            canvas.drawImage(image, {x, y, tile.w, tile.h});
        }
    }
    canvas.restore();
}

void drawBorders(render::Canvas& canvas, const render::Rect& box, const Borders& b) {
    if (box.w <= 0 || box.h <= 0) {
        return;
    }
    // When a radius is set and all four sides match, one rounded stroke is drawn. Otherwise each
    // side is a plain rectangle and the radius is not used.
    if (b.radius > 0 && sameSide(b.top, b.right) && sameSide(b.top, b.bottom) &&
        sameSide(b.top, b.left)) {
        if (b.top.visible && b.top.width > 0) {
            canvas.strokeRect(box, b.top.color, b.top.width, b.radius);
        }
        // Returns even when the shared side is invisible: in that case nothing at all is drawn.
        return;
    }
    auto side = [&](const BorderSide& s, const render::Rect& r) {
        // This also skips side rectangles that come out empty or negative, which happens when the
        // top and bottom widths add up to more than the box height.
        if (s.visible && s.width > 0 && s.color.a > 0 && r.w > 0 && r.h > 0) {
            canvas.fillRect(r, s.color);
        }
    };
    // Only visible top and bottom sides shorten the left and right sides.
    const double top = b.top.visible ? b.top.width : 0;
    const double bottom = b.bottom.visible ? b.bottom.width : 0;
    // Top and bottom span the full width and so own the corners. With a box 100 high, top 2 and
    // bottom 3, the left side starts 2 down and is 95 high.
    side(b.top, {box.x, box.y, box.w, b.top.width});
    side(b.bottom, {box.x, box.y + box.h - b.bottom.width, box.w, b.bottom.width});
    side(b.left, {box.x, box.y + top, b.left.width, box.h - top - bottom});
    side(b.right,
         {box.x + box.w - b.right.width, box.y + top, b.right.width, box.h - top - bottom});
}

void drawBullet(render::Canvas& canvas, Bullet bullet, const render::Rect& box,
                const render::Color& color) {
    if (box.w <= 0 || box.h <= 0) {
        return;
    }
    // The shape is centred in the box and sized by the box's shorter side.
    const double radius = std::min(box.w, box.h) / 2;
    const double cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    switch (bullet) {
    case Bullet::Disc:
        canvas.fillCircle(cx, cy, radius, color);
        break;
    case Bullet::Circle:
        // The circle is a one-point stroke of a rounded rectangle whose corner radius is half the
        // shorter side; in a square box that gives a circle.
        canvas.strokeRect(box, color, 1, radius);
        break;
    case Bullet::Square:
        // Fills the whole box, so a box that is not square gives a rectangle.
        canvas.fillRect(box, color);
        break;
    }
}

} // namespace PagePainter
