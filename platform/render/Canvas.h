#pragma once
// Drawing primitives for the view tree, on Cairo and Pango. Coordinates are points; the
// canvas scales them to pixels. Render has its own small value types so that it does not
// depend on the UI layer above it.
#include "platform/render/Bitmap.h"
// Kept for the callers that decode or write pictures through this header.
#include "platform/render/ImageCodec.h"

#include <memory>
#include <string>
#include <string_view>

namespace render {

struct Color {
    double r = 0, g = 0, b = 0, a = 0;
};
struct Rect {
    double x = 0, y = 0, w = 0, h = 0;
};
struct Size {
    double w = 0, h = 0;
};
struct Font {
    double size = 17; // points; drawn as pixels at scale 1
    bool bold = false;
    bool italic = false;
    // Comma-separated family names tried in order before the system font; empty: the
    // system font alone. Web pages name their own.
    std::string family = {};
};
// Vertical metrics of a font, in points: the line is ascent + descent high.
struct FontMetrics {
    double ascent = 0;
    double descent = 0;
    double xHeight = 0;
    double underlinePosition = 0; // below the baseline
    double lineThickness = 1;
};
enum class TextAlign { Left, Center, Right };
enum class LineBreak { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// Text measurement. maxWidth <= 0 measures one line; maxLines 0 means unlimited.
Size measureText(std::string_view utf8, const Font& font, double maxWidth = 0,
                 LineBreak mode = LineBreak::WordWrap, int maxLines = 0);
double lineHeight(const Font& font);
FontMetrics fontMetrics(const Font& font);

class Canvas {
public:
    virtual ~Canvas() = default;
    // An offscreen canvas of width×height points at `scale`, cleared to transparent.
    static std::unique_ptr<Canvas> create(double width, double height, double scale);
    // One without an alpha channel, for what covers every pixel it has with opaque paint:
    // drawing it onto another canvas is a plain copy. Starts black.
    static std::unique_ptr<Canvas> createOpaque(double width, double height, double scale);

    virtual double scale() const = 0;
    virtual void save() = 0;
    virtual void restore() = 0;
    virtual void translate(double dx, double dy) = 0;
    virtual void clipRect(const Rect& r, double cornerRadius = 0) = 0;

    // Content drawn between beginGroup and endGroup is composited with `alpha`.
    virtual void beginGroup() = 0;
    virtual void endGroup(double alpha) = 0;

    virtual void fillRect(const Rect& r, const Color& c, double cornerRadius = 0) = 0;
    virtual void strokeRect(const Rect& r, const Color& c, double lineWidth,
                            double cornerRadius = 0) = 0;
    // Top-to-bottom gradient between two colours (start at the top edge).
    virtual void fillGradient(const Rect& r, const Color& top, const Color& bottom,
                              double cornerRadius = 0) = 0;
    // A blurred shadow of a (rounded) rect shape, offset by (dx, dy).
    virtual void drawShadow(const Rect& r, double cornerRadius, const Color& c, double dx,
                            double dy, double blurRadius, double opacity) = 0;
    virtual void drawLine(double x1, double y1, double x2, double y2, const Color& c,
                          double lineWidth) = 0;
    virtual void fillCircle(double cx, double cy, double radius, const Color& c) = 0;
    // Text starts at the top of `r` and wraps at its width; lines past maxLines (0: no limit)
    // or below `r` are not drawn, and the truncating modes put the ellipsis where they cut.
    virtual void drawText(std::string_view utf8, const Rect& r, const Font& font, const Color& c,
                          TextAlign align, LineBreak mode, int maxLines) = 0;
    virtual void drawImage(const Bitmap& image, const Rect& dest) = 0;
    // The image's alpha as a mask filled with `c`: how template images take a tint colour.
    virtual void fillImageMask(const Bitmap& image, const Rect& dest, const Color& c) = 0;

    // Kept drawings (backing stores). The defaults suit a canvas that holds no pixels:
    // nothing is pixel-exact there, so nothing is kept for it.
    // `r` (user space) covers whole device pixels, moved by a plain translation.
    virtual bool coversWholePixels(const Rect& r) const { return false; }
    // The bounding box of the clip in force, in user space.
    virtual Rect clipExtents() const { return {}; }
    // `source`'s pixels with their top-left corner at (x, y); both canvases at one scale.
    virtual void drawCanvas(Canvas& source, double x, double y) {}

    virtual bool writePNG(const std::string& hostPath) = 0;
    // Raw pixels for a window to present: premultiplied ARGB32, stride in bytes (an opaque
    // canvas leaves the alpha bytes undefined).
    virtual const unsigned char* pixels(int& width, int& height, int& stride) = 0;
};

} // namespace render
