/*
 * Implements Canvas on cairo image surfaces. Each context is scaled by the canvas scale, so
 * callers draw in points while the surface holds pixels. Shadows are drawn through a blurred A8
 * mask of the shape, kept per thread by geometry so identical rows blur once. Images wrap a
 * Bitmap's pixels as a cairo surface; a scaled image is drawn on its own pixel-aligned surface so
 * it comes out the same on any canvas. create and createOpaque validate the size and differ only
 * in whether the surface keeps alpha.
 */
#include "platform/render/Canvas.h"
#include "platform/render/LruCache.h"
#include "platform/render/PngCodec.h"
#include "platform/render/TextLayout.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace render {
namespace {

// The radius is clamped to half the shorter side: a 10×6 rect with radius 5 uses 3, making the
// short ends semicircles. The four arcs run from the top-right corner round clockwise in cairo's
// y-down space.
void roundedRectPath(cairo_t* cr, const Rect& r, double radius) {
    radius = std::clamp(radius, 0.0, std::min(r.w, r.h) / 2);
    if (radius <= 0) {
        cairo_rectangle(cr, r.x, r.y, r.w, r.h);
        return;
    }
    const double x0 = r.x, y0 = r.y, x1 = r.x + r.w, y1 = r.y + r.h;
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void setColor(cairo_t* cr, const Color& c) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// One horizontal and one vertical running-sum pass of a box blur over an A8 mask.
void boxBlur(std::vector<unsigned char>& px, int w, int h, int stride, int radius) {
    if (radius < 1) {
        return;
    }
    std::vector<unsigned char> tmp(px.size());
    const int window = 2 * radius + 1;
    for (int y = 0; y < h; ++y) {
        const unsigned char* row = &px[static_cast<size_t>(y) * stride];
        unsigned char* out = &tmp[static_cast<size_t>(y) * stride];
        int sum = 0;
        // Fills the first window, centred on x = 0; the -radius..-1 half lies outside and
        // contributes 0.
        for (int x = -radius; x <= radius; ++x) {
            sum += (x >= 0 && x < w) ? row[x] : 0;
        }
        for (int x = 0; x < w; ++x) {
            out[x] = static_cast<unsigned char>(sum / window);
            int add = x + radius + 1, drop = x - radius;
            sum += (add < w ? row[add] : 0) - (drop >= 0 ? row[drop] : 0);
        }
    }
    // Reads the horizontal result from tmp and writes back into px, so both passes together blur
    // in two dimensions.
    for (int x = 0; x < w; ++x) {
        int sum = 0;
        for (int y = -radius; y <= radius; ++y) {
            sum += (y >= 0 && y < h) ? tmp[static_cast<size_t>(y) * stride + x] : 0;
        }
        for (int y = 0; y < h; ++y) {
            px[static_cast<size_t>(y) * stride + x] = static_cast<unsigned char>(sum / window);
            int add = y + radius + 1, drop = y - radius;
            sum += (add < h ? tmp[static_cast<size_t>(add) * stride + x] : 0) -
                   (drop >= 0 ? tmp[static_cast<size_t>(drop) * stride + x] : 0);
        }
    }
}

using Surface = std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)>;

// The shape of a shadow blurred, as an A8 mask at pixel resolution with `blur + 1` points
// around it: three box passes approximate a Gaussian whose spread is the blur radius.
Surface blurredShape(const Rect& r, double cornerRadius, double blur, double scale) {
    // Example: a 100×40 point rect, blur 4, scale 2 gives pad 5 and a 220×100 pixel mask; each
    // pass has radius lround(4·2/2) = 4 pixels.
    const double pad = blur + 1;
    const int pw = static_cast<int>(std::ceil((r.w + 2 * pad) * scale));
    const int ph = static_cast<int>(std::ceil((r.h + 2 * pad) * scale));
    Surface mask(cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph), cairo_surface_destroy);
    // A failed surface becomes a null Surface, which shadowMask turns into nullptr and drawShadow
    // skips.
    if (cairo_surface_status(mask.get()) != CAIRO_STATUS_SUCCESS) {
        return Surface(nullptr, cairo_surface_destroy);
    }
    {
        cairo_t* m = cairo_create(mask.get());
        cairo_scale(m, scale, scale);
        roundedRectPath(m, Rect{pad, pad, r.w, r.h}, cornerRadius);
        cairo_set_source_rgba(m, 0, 0, 0, 1);
        cairo_fill(m);
        cairo_destroy(m);
    }
    // Flushed before the raw bytes are read, and marked dirty after they are written back, so
    // cairo sees the blurred pixels.
    cairo_surface_flush(mask.get());
    const int stride = cairo_image_surface_get_stride(mask.get());
    unsigned char* data = cairo_image_surface_get_data(mask.get());
    std::vector<unsigned char> px(data, data + static_cast<size_t>(stride) * ph);
    const int passRadius = static_cast<int>(std::lround(blur * scale / 2));
    for (int i = 0; i < 3; ++i) {
        boxBlur(px, pw, ph, stride, passRadius);
    }
    std::copy(px.begin(), px.end(), data);
    cairo_surface_mark_dirty(mask.get());
    return mask;
}

// Every row of a list casts the same shadow: blurring it is most of what drawing a row
// costs, so the blurred shapes of small shadows are kept (per thread, as canvases are).
constexpr size_t kKeptShadows = 16;
constexpr size_t kKeptShadowBytes = 256 * 1024;

// Owned by the kept shapes, or by `unkept` when too large to keep; null on failure.
cairo_surface_t* shadowMask(const Rect& r, double cornerRadius, double blur, double scale,
                            Surface& unkept) {
    // The key is the raw bytes of width, height, radius, blur and scale but not position, so rows
    // at different places with equal geometry share one mask.
    thread_local LruCache<Surface> kept(kKeptShadows);
    const std::array<double, 5> shape{r.w, r.h, cornerRadius, blur, scale};
    std::string key(reinterpret_cast<const char*>(shape.data()), sizeof shape);
    if (Surface* known = kept.find(key)) {
        return known->get();
    }
    Surface mask = blurredShape(r, cornerRadius, blur, scale);
    if (!mask) {
        return nullptr;
    }
    const size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(mask.get())) *
                         cairo_image_surface_get_height(mask.get());
    // A mask over the limit goes to the caller's unkept, which frees it once drawn; the 220×100
    // example is about 22 KB and is kept.
    if (bytes > kKeptShadowBytes) {
        unkept = std::move(mask);
        return unkept.get();
    }
    return kept.put(std::move(key), std::move(mask)).get();
}

class CairoCanvas final : public Canvas {
public:
    // Rounds up and keeps at least one pixel each way: 10.3 points at scale 2 gives 21 pixels. A
    // failed surface or context shows up later through ok().
    CairoCanvas(double width, double height, double scale, cairo_format_t format) : scale_(scale) {
        int pw = std::max(1, static_cast<int>(std::ceil(width * scale)));
        int ph = std::max(1, static_cast<int>(std::ceil(height * scale)));
        surface_ = cairo_image_surface_create(format, pw, ph);
        cr_ = cairo_create(surface_);
        cairo_scale(cr_, scale, scale);
    }
    ~CairoCanvas() override {
        cairo_destroy(cr_);
        cairo_surface_destroy(surface_);
    }
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    bool ok() const {
        return cairo_surface_status(surface_) == CAIRO_STATUS_SUCCESS &&
               cairo_status(cr_) == CAIRO_STATUS_SUCCESS;
    }

    double scale() const override { return scale_; }
    void save() override { cairo_save(cr_); }
    void restore() override { cairo_restore(cr_); }
    void translate(double dx, double dy) override { cairo_translate(cr_, dx, dy); }
    void clipRect(const Rect& r, double cornerRadius) override {
        // Clears any leftover path so only this rectangle is clipped; the same reset precedes each
        // fill and stroke below.
        cairo_new_path(cr_);
        roundedRectPath(cr_, r, cornerRadius);
        cairo_clip(cr_);
    }

    void beginGroup() override { cairo_push_group(cr_); }
    // Pairs with beginGroup: the group's drawing is composited once with alpha clamped to 0..1.
    void endGroup(double alpha) override {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, std::clamp(alpha, 0.0, 1.0));
    }

    void fillRect(const Rect& r, const Color& c, double cornerRadius) override {
        cairo_new_path(cr_);
        roundedRectPath(cr_, r, cornerRadius);
        setColor(cr_, c);
        cairo_fill(cr_);
    }
    void strokeRect(const Rect& r, const Color& c, double lineWidth, double cornerRadius) override {
        if (lineWidth <= 0) {
            return;
        }
        // The platform draws a border inside the bounds.
        Rect inner{r.x + lineWidth / 2, r.y + lineWidth / 2, r.w - lineWidth, r.h - lineWidth};
        cairo_new_path(cr_);
        roundedRectPath(cr_, inner, std::max(0.0, cornerRadius - lineWidth / 2));
        setColor(cr_, c);
        cairo_set_line_width(cr_, lineWidth);
        cairo_stroke(cr_);
    }
    void fillGradient(const Rect& r, const Color& top, const Color& bottom,
                      double cornerRadius) override {
        // Vertical gradient in user space from the rect's top edge to its bottom edge; x plays no
        // part.
        cairo_pattern_t* p = cairo_pattern_create_linear(0, r.y, 0, r.y + r.h);
        cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
        cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
        cairo_new_path(cr_);
        roundedRectPath(cr_, r, cornerRadius);
        cairo_set_source(cr_, p);
        cairo_fill(cr_);
        cairo_pattern_destroy(p);
    }
    void drawShadow(const Rect& r, double cornerRadius, const Color& c, double dx, double dy,
                    double blurRadius, double opacity) override {
        // Nothing to draw for a transparent colour, zero opacity or an empty rect; a negative blur
        // counts as 0.
        if (opacity <= 0 || c.a <= 0 || r.w <= 0 || r.h <= 0) {
            return;
        }
        const double blur = std::max(0.0, blurRadius);
        const double pad = blur + 1;
        Surface unkept(nullptr, cairo_surface_destroy);
        cairo_surface_t* mask = shadowMask(r, cornerRadius, blur, scale_, unkept);
        if (!mask) {
            return;
        }
        cairo_save(cr_);
        // Places the mask's corner pad points above and left of the offset rect, e.g. r.x 10, dx
        // 0, blur 4 starts it at 5. Scaling by 1/scale_ maps mask pixels back onto device pixels.
        cairo_translate(cr_, r.x + dx - pad, r.y + dy - pad);
        cairo_scale(cr_, 1 / scale_, 1 / scale_);
        // Opacity multiplies the colour's own alpha.
        cairo_set_source_rgba(cr_, c.r, c.g, c.b, c.a * std::clamp(opacity, 0.0, 1.0));
        cairo_mask_surface(cr_, mask, 0, 0);
        cairo_restore(cr_);
    }
    void drawLine(double x1, double y1, double x2, double y2, const Color& c,
                  double lineWidth) override {
        cairo_new_path(cr_);
        cairo_move_to(cr_, x1, y1);
        cairo_line_to(cr_, x2, y2);
        setColor(cr_, c);
        cairo_set_line_width(cr_, lineWidth);
        cairo_stroke(cr_);
    }
    void fillCircle(double cx, double cy, double radius, const Color& c) override {
        cairo_new_path(cr_);
        cairo_arc(cr_, cx, cy, radius, 0, 2 * M_PI);
        setColor(cr_, c);
        cairo_fill(cr_);
    }
    void drawText(std::string_view utf8, const Rect& r, const Font& font, const Color& c,
                  TextAlign align, LineBreak mode, int maxLines) override {
        text::draw(cr_, utf8, r, font, c, align, mode, maxLines);
    }
    void drawImage(const Bitmap& image, const Rect& dest) override {
        paintImage(image, dest, nullptr);
    }
    void fillImageMask(const Bitmap& image, const Rect& dest, const Color& c) override {
        paintImage(image, dest, &c);
    }

    // True only when the current matrix is the base scale plus a translation and the rect's edges
    // land on whole device pixels: at scale 2 with no translation, x 0.5 maps to pixel 1 and
    // passes, x 0.25 maps to 0.5 and fails.
    bool coversWholePixels(const Rect& r) const override {
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        if (m.xy != 0 || m.yx != 0 || m.xx != scale_ || m.yy != scale_) {
            return false;
        }
        auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
        return whole(m.x0 + r.x * scale_) && whole(m.y0 + r.y * scale_) && whole(r.w * scale_) &&
               whole(r.h * scale_);
    }
    Rect clipExtents() const override {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr_, &x1, &y1, &x2, &y2);
        return {x1, y1, x2 - x1, y2 - y1};
    }
    void drawCanvas(Canvas& source, double x, double y) override {
        // Only another CairoCanvas can be copied; a surface cannot be its own source.
        auto* other = dynamic_cast<CairoCanvas*>(&source);
        if (!other || other == this) {
            return;
        }
        cairo_surface_flush(other->surface_);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(other->surface_);
        cairo_matrix_t m;
        // The pattern matrix maps this canvas's points to source pixels: shifted by -x,-y, then
        // scaled by the source's scale. Nearest filtering copies pixels without smoothing.
        cairo_matrix_init_scale(&m, other->scale_, other->scale_);
        cairo_matrix_translate(&m, -x, -y);
        cairo_pattern_set_matrix(pattern, &m);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
        cairo_new_path(cr_);
        cairo_rectangle(cr_, x, y, cairo_image_surface_get_width(other->surface_) / other->scale_,
                        cairo_image_surface_get_height(other->surface_) / other->scale_);
        cairo_set_source(cr_, pattern);
        cairo_fill(cr_);
        cairo_pattern_destroy(pattern);
        cairo_set_source_rgb(cr_, 0, 0, 0); // lets go of the source's pixels
    }

    bool writePNG(const std::string& hostPath) override {
        int width = 0, height = 0, stride = 0;
        const unsigned char* data = pixels(width, height, stride);
        return PngCodec::write(data, width, height, static_cast<size_t>(stride), hostPath);
    }
    // Flushes pending drawing so the returned bytes are current; the pointer stays owned by the
    // surface.
    const unsigned char* pixels(int& width, int& height, int& stride) override {
        cairo_surface_flush(surface_);
        width = cairo_image_surface_get_width(surface_);
        height = cairo_image_surface_get_height(surface_);
        stride = cairo_image_surface_get_stride(surface_);
        return cairo_image_surface_get_data(surface_);
    }

private:
    // The image itself, or with `mask` its alpha filled with that colour.
    void paintImage(const Bitmap& image, const Rect& dest, const Color* mask) {
        // Skips empty images, empty destinations and pixel vectors shorter than width × height.
        if (image.width <= 0 || image.height <= 0 || dest.w <= 0 || dest.h <= 0 ||
            image.argb.size() < static_cast<size_t>(image.width) * image.height) {
            return;
        }
        // Cairo only reads from a source surface, so handing it the const pixels is safe.
        auto* data = reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(image.argb.data()));
        // Wraps the Bitmap's pixels without copying; the stride is width·4 because Bitmap rows
        // have no padding. The surface is destroyed before returning, while image is still alive.
        cairo_surface_t* src = cairo_image_surface_create_for_data(
            data, CAIRO_FORMAT_ARGB32, image.width, image.height, image.width * 4);
        if (!paintScaledApart(src, image, dest, mask)) {
            paintImageAt(cr_, src, image, dest, mask);
        }
        cairo_surface_destroy(src);
    }

    // Clips to dest and scales image pixels onto it. Pad extension repeats the edge pixels so
    // filtering near the border does not fade into transparency. With a colour, the image's alpha
    // only masks that colour.
    static void paintImageAt(cairo_t* cr, cairo_surface_t* src, const Bitmap& image,
                             const Rect& dest, const Color* mask) {
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, dest.x, dest.y, dest.w, dest.h);
        cairo_clip(cr);
        cairo_translate(cr, dest.x, dest.y);
        cairo_scale(cr, dest.w / image.width, dest.h / image.height);
        cairo_pattern_t* pattern = cairo_pattern_create_for_surface(src);
        cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
        cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
        if (mask) {
            cairo_set_source_rgba(cr, mask->r, mask->g, mask->b, mask->a);
            cairo_mask(cr, pattern);
        } else {
            cairo_set_source(cr, pattern);
            cairo_paint(cr);
        }
        cairo_pattern_destroy(pattern);
        cairo_restore(cr);
    }

    // Where a scaled copy samples its picture depends, by rounding in fixed point, on how far
    // from the surface's corner it lands: the same view drawn onto the screen and into its
    // kept pixels would differ. Scaled on a surface of its own that starts at the whole pixel
    // it starts in, it comes out the same wherever it goes; the copy is moved by whole pixels.
    // False when the picture is not scaled (drawn in place exactly) or cannot be drawn apart.
    bool paintScaledApart(cairo_surface_t* src, const Bitmap& image, const Rect& dest,
                          const Color* mask) {
        cairo_matrix_t m;
        cairo_get_matrix(cr_, &m);
        // Rotated, skewed or flipped transforms fall back to drawing in place.
        if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) {
            return false;
        }
        const double left = m.x0 + dest.x * m.xx, top = m.y0 + dest.y * m.yy;
        const double w = dest.w * m.xx, h = dest.h * m.yy;
        // Unscaled in device pixels: a 32×32 image in a 16-point rect at scale 2 gives w = 32 and
        // draws in place.
        if (w == image.width && h == image.height) {
            return false;
        }
        // Example: left 10.3, width 20 gives x 10 and pw ceil(30.3) − 10 = 21, with the picture
        // drawn 0.3 pixels in.
        const double x = std::floor(left), y = std::floor(top);
        const double pw = std::ceil(left + w) - x, ph = std::ceil(top + h) - y;
        // Written negated so NaN sizes also fail.
        if (!(pw >= 1 && ph >= 1 && pw * ph <= kMaxApartPixels)) {
            return false;
        }
        Surface apart(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(pw),
                                                 static_cast<int>(ph)),
                      cairo_surface_destroy);
        if (cairo_surface_status(apart.get()) != CAIRO_STATUS_SUCCESS) {
            return false;
        }
        cairo_t* cr = cairo_create(apart.get());
        paintImageAt(cr, src, image, {left - x, top - y, w, h}, mask);
        cairo_destroy(cr);
        cairo_save(cr_);
        // The identity matrix puts the copy at whole device pixels x,y without scaling it again;
        // the clip, held in device space, still applies.
        cairo_identity_matrix(cr_);
        cairo_set_source_surface(cr_, apart.get(), x, y);
        cairo_paint(cr_);
        cairo_restore(cr_);
        return true;
    }
    // Larger than a screen: drawn in place rather than held twice.
    static constexpr double kMaxApartPixels = 1024.0 * 1024.0;

    double scale_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cr_ = nullptr;
};

} // namespace

namespace {

std::unique_ptr<Canvas> createCanvas(double width, double height, double scale,
                                     cairo_format_t format) {
    // The negated tests also reject NaN; zero or negative sizes and scales give no canvas, as does
    // a surface cairo cannot create.
    if (!(width > 0) || !(height > 0) || !(scale > 0)) {
        return nullptr;
    }
    auto canvas = std::make_unique<CairoCanvas>(width, height, scale, format);
    if (!canvas->ok()) {
        return nullptr;
    }
    return canvas;
}

} // namespace

// ARGB32 keeps an alpha channel.
std::unique_ptr<Canvas> Canvas::create(double width, double height, double scale) {
    return createCanvas(width, height, scale, CAIRO_FORMAT_ARGB32);
}

// RGB24 has no alpha channel, so every pixel is opaque.
std::unique_ptr<Canvas> Canvas::createOpaque(double width, double height, double scale) {
    return createCanvas(width, height, scale, CAIRO_FORMAT_RGB24);
}

} // namespace render
