#pragma once
// Drawing a laid-out page's pieces on a canvas: words with their decorations, background
// colours and images, borders and list bullets. Rectangles are page points.
#include "platform/render/Canvas.h"
#include "platform/web/PageFonts.h"

#include <string_view>

namespace PagePainter {

struct BorderSide {
    double width = 0;
    render::Color color;
    bool visible = false; // a style that draws (not none or hidden)
};

struct Borders {
    BorderSide top, right, bottom, left;
    double radius = 0;
};

enum class Repeat { None, Both, Horizontal, Vertical };
enum class Bullet { Disc, Circle, Square };

// A word whose line box starts at `box` (its height is the font's line).
void drawText(render::Canvas& canvas, std::string_view text, const PageFonts::Entry& font,
              const render::Color& color, const render::Rect& box);

void fillBackground(render::Canvas& canvas, const render::Rect& area, const render::Color& color,
                    double radius);

// `tile` places one copy of the image (at its drawn size); repeats fill `area` from there.
void drawImage(render::Canvas& canvas, const render::Bitmap& image, const render::Rect& area,
               const render::Rect& tile, Repeat repeat, double radius);

// Each side inside `box`; corners belong to the top and bottom sides.
void drawBorders(render::Canvas& canvas, const render::Rect& box, const Borders& borders);

void drawBullet(render::Canvas& canvas, Bullet bullet, const render::Rect& box,
                const render::Color& color);

} // namespace PagePainter
