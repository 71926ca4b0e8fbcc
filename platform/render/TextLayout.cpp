#include "platform/render/TextLayout.h"
#include "platform/render/FontConfiguration.h"

#include "platform/render/LruCache.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace render {
namespace {

// Latin in a face with Helvetica's metrics, the system font of the era; ideographs and kana
// come from the CJK face the first lacks.
constexpr const char* kFamily = "Liberation Sans, WenQuanYi Micro Hei";

// Hinted metrics and rounded glyph positions would make a text's width depend on the
// canvas scale; with both off a measurement at scale 1 matches the drawing at scale 2.
void configure(PangoContext* ctx) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    pango_context_set_round_glyph_positions(ctx, FALSE);
}

struct FontKey {
    double size;
    bool bold;
    bool italic;
    std::string family;
    auto operator<=>(const FontKey&) const = default;
};

FontKey keyOf(const Font& font) {
    return FontKey{font.size, font.bold, font.italic, font.family};
}

// Font descriptions are cheap but parsing and matching them is not; keep one per font.
struct DescriptionCache {
    std::map<FontKey, PangoFontDescription*> entries;
    ~DescriptionCache() {
        for (auto& [key, desc] : entries) {
            pango_font_description_free(desc);
        }
    }
};

PangoFontDescription* description(const Font& font) {
    thread_local DescriptionCache cache;
    FontKey key = keyOf(font);
    auto it = cache.entries.find(key);
    if (it != cache.entries.end()) {
        return it->second;
    }
    PangoFontDescription* desc = pango_font_description_new();
    if (font.family.empty()) {
        pango_font_description_set_family_static(desc, kFamily);
    } else {
        // The system font last, so that scripts the named families lack still show.
        std::string families = font.family + "," + kFamily;
        pango_font_description_set_family(desc, families.c_str());
    }
    pango_font_description_set_absolute_size(desc, std::max(1.0, font.size) * PANGO_SCALE);
    pango_font_description_set_weight(desc, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_font_description_set_style(desc, font.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
    cache.entries.emplace(key, desc);
    return desc;
}

struct Unref {
    void operator()(gpointer object) const { g_object_unref(object); }
};

// Shaping is most of what text costs, and pages, lists and labels show the same words
// again and again: answers and shaped layouts are kept per thread (Pango objects stay on
// the thread that made them), a bounded number of each.
constexpr size_t kMeasuredTexts = 4096;

struct Measured {
    Size size;
    int lines = 0; // laid out, before any limit
};
constexpr size_t kShapedLayouts = 1024;

template <typename T> void appendBytes(std::string& key, const T& value) {
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything prepare() is given, text last.
std::string layoutKey(std::string_view utf8, const Font& font, double maxWidth, LineBreak mode,
                      int maxLines, double maxHeight) {
    std::string key;
    key.reserve(font.family.size() + utf8.size() + 48);
    key += font.family;
    key += '\0';
    appendBytes(key, font.size);
    key += static_cast<char>((font.bold ? 1 : 0) | (font.italic ? 2 : 0));
    appendBytes(key, maxWidth);
    key += static_cast<char>(mode);
    appendBytes(key, maxLines);
    appendBytes(key, maxHeight);
    key.append(utf8);
    return key;
}

// Texts are measured at the scale the phone's screen draws them, so that measuring and then
// drawing a text loads its fonts once: every font Pango loads costs a fontconfig match and
// sort, each on a thread started for it. With hinting and rounding off the answers are the
// same points at any scale.
constexpr double kMeasuringScale = 2;

// One layout per thread for measuring: the per-thread default font map is created once, and
// reusing the layout avoids building a context for every question.
PangoLayout* measuringLayout() {
    thread_local std::unique_ptr<PangoLayout, Unref> layout = [] {
        useOwnFontConfiguration();
        PangoFontMap* map = pango_cairo_font_map_get_default();
        PangoContext* ctx = pango_font_map_create_context(map);
        configure(ctx);
        PangoMatrix m = PANGO_MATRIX_INIT;
        pango_matrix_scale(&m, kMeasuringScale, kMeasuringScale);
        pango_context_set_matrix(ctx, &m);
        PangoLayout* l = pango_layout_new(ctx);
        g_object_unref(ctx);
        return std::unique_ptr<PangoLayout, Unref>(l);
    }();
    return layout.get();
}

PangoEllipsizeMode ellipsizeFor(LineBreak mode) {
    switch (mode) {
    case LineBreak::TruncateHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreak::TruncateTail:
        return PANGO_ELLIPSIZE_END;
    case LineBreak::TruncateMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

// Sets up `layout` for the text; `maxHeight` (points, <= 0 for none) lets an ellipsizing
// mode give up lines that do not fit.
// Like the device's labels, text is not kerned: a text is as wide as its glyphs' advances,
// wherever a line breaks it.
PangoAttrList* unkerned() {
    thread_local std::unique_ptr<PangoAttrList, void (*)(PangoAttrList*)> list(
        [] {
            PangoAttrList* l = pango_attr_list_new();
            pango_attr_list_insert(l, pango_attr_font_features_new("kern 0"));
            return l;
        }(),
        pango_attr_list_unref);
    return list.get();
}

void prepare(PangoLayout* layout, std::string_view utf8, const Font& font, double maxWidth,
             LineBreak mode, int maxLines, double maxHeight) {
    pango_layout_set_font_description(layout, description(font));
    pango_layout_set_attributes(layout, unkerned());
    pango_layout_set_text(layout, utf8.data(), static_cast<int>(utf8.size()));
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    pango_layout_set_single_paragraph_mode(layout, FALSE);
    if (maxWidth > 0) {
        pango_layout_set_width(layout, static_cast<int>(std::lround(maxWidth * PANGO_SCALE)));
        pango_layout_set_wrap(layout,
                              mode == LineBreak::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    } else {
        pango_layout_set_width(layout, -1);
    }
    PangoEllipsizeMode ellipsize = ellipsizeFor(mode);
    // Pango ellipsizes every paragraph to one line unless told how many lines it may use;
    // with no limit at all the text simply wraps.
    int height = 0;
    if (maxLines > 0) {
        height = -maxLines;
    } else if (maxHeight > 0) {
        height = static_cast<int>(maxHeight * PANGO_SCALE);
    }
    if (height == 0 || maxWidth <= 0) {
        ellipsize = PANGO_ELLIPSIZE_NONE;
    }
    pango_layout_set_ellipsize(layout, ellipsize);
    pango_layout_set_height(layout, ellipsize == PANGO_ELLIPSIZE_NONE ? -1 : height);
}

// Logical height of the first `maxLines` lines (all when 0), in points.
double heightOfLines(PangoLayout* layout, int maxLines) {
    int count = pango_layout_get_line_count(layout);
    if (maxLines <= 0 || count <= maxLines) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return static_cast<double>(logical.height) / PANGO_SCALE;
    }
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int bottom = 0;
    for (int i = 0; i < maxLines; ++i) {
        int y0 = 0, y1 = 0;
        pango_layout_iter_get_line_yrange(iter, &y0, &y1);
        bottom = y1;
        if (!pango_layout_iter_next_line(iter)) {
            break;
        }
    }
    pango_layout_iter_free(iter);
    return static_cast<double>(bottom) / PANGO_SCALE;
}

double widthOfLines(PangoLayout* layout, int maxLines) {
    int count = pango_layout_get_line_count(layout);
    int limit = maxLines > 0 ? std::min(maxLines, count) : count;
    int width = 0;
    for (int i = 0; i < limit; ++i) {
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, i);
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        width = std::max(width, logical.width);
    }
    return static_cast<double>(width) / PANGO_SCALE;
}

} // namespace

Size measureText(std::string_view utf8, const Font& font, double maxWidth, LineBreak mode,
                 int maxLines) {
    if (utf8.empty()) {
        return {0, 0};
    }
    thread_local LruCache<Measured> measured(kMeasuredTexts);
    std::string key = layoutKey(utf8, font, maxWidth, mode, maxLines, 0);
    if (const Measured* known = measured.find(key)) {
        return known->size;
    }
    // A text already measured on one line that fits the width stays that line: the same
    // glyphs, the same box, whatever the width, wrapping or ellipsis asked for. Labels measure
    // a text free first and then in their box, so this saves the second shaping.
    if (maxWidth > 0) {
        const Measured* free = measured.find(layoutKey(utf8, font, 0, LineBreak::WordWrap, 0, 0));
        if (free && free->lines == 1 && free->size.w <= maxWidth) {
            return measured.put(std::move(key), *free).size;
        }
    }
    PangoLayout* layout = measuringLayout();
    prepare(layout, utf8, font, maxWidth, mode, maxLines, 0);
    double w = widthOfLines(layout, maxLines);
    if (maxWidth > 0) {
        w = std::min(w, maxWidth);
    }
    const Size size{w, heightOfLines(layout, maxLines)};
    return measured.put(std::move(key), {size, pango_layout_get_line_count(layout)}).size;
}

double lineHeight(const Font& font) {
    thread_local std::map<FontKey, double> cache;
    FontKey key = keyOf(font);
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    PangoLayout* layout = measuringLayout();
    prepare(layout, "Hg", font, 0, LineBreak::Clip, 1, 0);
    double h = heightOfLines(layout, 1);
    cache.emplace(key, h);
    return h;
}

FontMetrics fontMetrics(const Font& font) {
    thread_local std::map<FontKey, FontMetrics> cache;
    FontKey key = keyOf(font);
    auto it = cache.find(key);
    if (it != cache.end()) {
        return it->second;
    }
    // From a laid-out line, so that the metrics agree with where drawText puts the baseline.
    PangoLayout* layout = measuringLayout();
    prepare(layout, "x", font, 0, LineBreak::Clip, 1, 0);
    PangoRectangle ink, logical;
    pango_layout_get_extents(layout, &ink, &logical);
    const double baseline = static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE;
    FontMetrics m;
    m.ascent = baseline;
    m.descent = static_cast<double>(logical.height) / PANGO_SCALE - baseline;
    m.xHeight = baseline - static_cast<double>(ink.y) / PANGO_SCALE;
    PangoFontMetrics* pm =
        pango_context_get_metrics(pango_layout_get_context(layout), description(font), nullptr);
    m.underlinePosition =
        -static_cast<double>(pango_font_metrics_get_underline_position(pm)) / PANGO_SCALE;
    m.lineThickness = std::max(
        1.0, static_cast<double>(pango_font_metrics_get_underline_thickness(pm)) / PANGO_SCALE);
    pango_font_metrics_unref(pm);
    cache.emplace(key, m);
    return m;
}

namespace text {

namespace {

using Transform = std::array<double, 4>; // a canvas's scale and rotation, without the offset

// A drawing context follows the canvas transform, so it is kept apart from the measuring
// one (whose matrix stays the identity); one per transform, so that the layouts shaped for
// one stay valid while another is drawn. Pango counts every update of a context as a change
// that reshapes its layouts, so a context is updated only when it is made or when the
// surface's font options differ from the last ones it took.
struct DrawingContext {
    std::unique_ptr<PangoContext, Unref> context;
    std::unique_ptr<cairo_font_options_t, void (*)(cairo_font_options_t*)> surfaceOptions{
        cairo_font_options_create(), cairo_font_options_destroy};
    bool updated = false;
};

PangoContext* drawingContext(cairo_t* cr, Transform& transform) {
    thread_local std::map<Transform, DrawingContext> contexts;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    transform = {m.xx, m.yx, m.xy, m.yy};
    DrawingContext& d = contexts[transform];
    if (!d.context) {
        useOwnFontConfiguration();
        d.context.reset(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        configure(d.context.get());
    }
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_surface_get_font_options(cairo_get_target(cr), options);
    if (!d.updated || !cairo_font_options_equal(options, d.surfaceOptions.get())) {
        pango_cairo_update_context(cr, d.context.get());
        d.surfaceOptions.reset(options);
        d.updated = true;
    } else {
        cairo_font_options_destroy(options);
    }
    return d.context.get();
}

PangoAlignment alignmentFor(TextAlign align) {
    switch (align) {
    case TextAlign::Center:
        return PANGO_ALIGN_CENTER;
    case TextAlign::Right:
        return PANGO_ALIGN_RIGHT;
    default:
        return PANGO_ALIGN_LEFT;
    }
}

// The glyphs of one run, placed as Pango's renderer places them: glyph x is the origin's x
// plus the run's offset plus the glyph's own, added in that order so that every position,
// and so every pixel, comes out the same.
struct GlyphRun {
    std::unique_ptr<PangoFont, Unref> owner; // keeps `font` alive
    cairo_scaled_font_t* font = nullptr;
    int x = 0, y = 0;            // Pango units from the layout's origin
    size_t first = 0, count = 0; // in ShapedText::glyphs, x and y relative to the run
};

// A layout for drawing, shaped once for its text, font, box, alignment and transform, with
// what drawing it asks every time: the height of its visible lines, its ink box, and its
// glyphs ready for Cairo (Pango's renderer would find and convert them again per call).
struct ShapedText {
    std::unique_ptr<PangoLayout, Unref> layout;
    double visibleHeight = 0;
    PangoRectangle ink{};
    std::vector<GlyphRun> runs;
    std::vector<cairo_glyph_t> glyphs;
    bool plainGlyphs = false; // false: something only Pango's renderer draws (missing glyphs)
    guint contextSerial = 0;  // a changed context shapes its layouts again
};

// Collects the runs as pango_renderer_draw_layout walks them; false for anything it would
// draw otherwise than as plain glyphs.
bool collectGlyphs(ShapedText& text) {
    PangoLayoutIter* iter = pango_layout_get_iter(text.layout.get());
    bool plain = true;
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const int baseline = pango_layout_iter_get_baseline(iter);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        int xOff = 0;
        for (GSList* l = line->runs; l && plain; l = l->next) {
            auto* run = static_cast<PangoGlyphItem*>(l->data);
            if (run->item->analysis.flags & PANGO_ANALYSIS_FLAG_CENTERED_BASELINE) {
                plain = false;
                break;
            }
            const int width = pango_glyph_string_get_width(run->glyphs);
            xOff += run->start_x_offset;
            GlyphRun g;
            g.font = pango_cairo_font_get_scaled_font(
                reinterpret_cast<PangoCairoFont*>(run->item->analysis.font));
            if (!g.font || cairo_scaled_font_status(g.font) != CAIRO_STATUS_SUCCESS) {
                plain = false;
                break;
            }
            g.owner.reset(PANGO_FONT(g_object_ref(run->item->analysis.font)));
            g.x = logical.x + xOff;
            g.y = baseline - run->y_offset;
            g.first = text.glyphs.size();
            int position = 0;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const PangoGlyphInfo& gi = run->glyphs->glyphs[i];
                if (gi.glyph != PANGO_GLYPH_EMPTY) {
                    if (gi.glyph & PANGO_GLYPH_UNKNOWN_FLAG) {
                        plain = false;
                        break;
                    }
                    text.glyphs.push_back(
                        {gi.glyph,
                         static_cast<double>(position + gi.geometry.x_offset) / PANGO_SCALE,
                         static_cast<double>(gi.geometry.y_offset) / PANGO_SCALE});
                }
                position += gi.geometry.width;
            }
            g.count = text.glyphs.size() - g.first;
            text.runs.push_back(std::move(g));
            xOff += width + run->end_x_offset;
        }
    } while (plain && pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return plain;
}

thread_local bool throughPangoRenderer = false;

// What pango_cairo_show_layout does for plain glyphs, without its per-call set-up.
void showGlyphs(cairo_t* cr, const ShapedText& text) {
    thread_local std::vector<cairo_glyph_t> placed;
    double x0 = 0, y0 = 0;
    cairo_get_current_point(cr, &x0, &y0); // the origin as the renderer reads it back
    for (const GlyphRun& run : text.runs) {
        if (run.count == 0) {
            continue;
        }
        const double baseX = x0 + static_cast<double>(run.x) / PANGO_SCALE;
        const double baseY = y0 + static_cast<double>(run.y) / PANGO_SCALE;
        placed.assign(text.glyphs.begin() + static_cast<std::ptrdiff_t>(run.first),
                      text.glyphs.begin() + static_cast<std::ptrdiff_t>(run.first + run.count));
        for (cairo_glyph_t& g : placed) {
            g.x = baseX + g.x;
            g.y = g.y == 0 ? baseY : baseY + g.y;
        }
        cairo_set_scaled_font(cr, run.font);
        cairo_show_glyphs(cr, placed.data(), static_cast<int>(placed.size()));
    }
}

const ShapedText& shapedText(cairo_t* cr, std::string_view utf8, const Rect& r, const Font& font,
                             TextAlign align, LineBreak mode, int maxLines) {
    thread_local LruCache<ShapedText> shaped(kShapedLayouts);
    Transform transform;
    PangoContext* ctx = drawingContext(cr, transform);
    // Only an ellipsis depends on the box's height.
    const double maxHeight = ellipsizeFor(mode) == PANGO_ELLIPSIZE_NONE ? 0 : r.h;
    std::string key = layoutKey(utf8, font, r.w, mode, maxLines, maxHeight);
    appendBytes(key, transform);
    key += static_cast<char>(align);
    if (const ShapedText* known = shaped.find(key);
        known && known->contextSerial == pango_context_get_serial(ctx)) {
        return *known;
    }
    ShapedText text;
    text.contextSerial = pango_context_get_serial(ctx);
    text.layout.reset(pango_layout_new(ctx));
    PangoLayout* layout = text.layout.get();
    prepare(layout, utf8, font, r.w, mode, maxLines, r.h);
    pango_layout_set_alignment(layout, alignmentFor(align));
    text.visibleHeight = heightOfLines(layout, maxLines);
    pango_layout_get_extents(layout, &text.ink, nullptr);
    text.plainGlyphs = collectGlyphs(text);
    return shaped.put(std::move(key), std::move(text));
}

// Whether every device pixel the ink can touch lies wholly inside the clip: then clipping
// changes no pixel and can be skipped. Only for transforms without rotation or shear; the
// ink box is widened by a pixel for antialiasing.
bool inkInsideClip(cairo_t* cr, const PangoRectangle& ink, double x, double y, double w, double h) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0) {
        return false;
    }
    auto device = [&m](double ux, double uy) {
        cairo_matrix_transform_point(&m, &ux, &uy);
        return std::pair{ux, uy};
    };
    const auto [ix0, iy0] = device(x + static_cast<double>(ink.x) / PANGO_SCALE,
                                   y + static_cast<double>(ink.y) / PANGO_SCALE);
    const auto [ix1, iy1] = device(x + static_cast<double>(ink.x + ink.width) / PANGO_SCALE,
                                   y + static_cast<double>(ink.y + ink.height) / PANGO_SCALE);
    const auto [cx0, cy0] = device(x, y);
    const auto [cx1, cy1] = device(x + w, y + h);
    return std::floor(ix0) - 1 >= std::ceil(cx0) && std::floor(iy0) - 1 >= std::ceil(cy0) &&
           std::ceil(ix1) + 1 <= std::floor(cx1) && std::ceil(iy1) + 1 <= std::floor(cy1);
}

} // namespace

void draw(cairo_t* cr, std::string_view utf8, const Rect& r, const Font& font, const Color& c,
          TextAlign align, LineBreak mode, int maxLines) {
    if (utf8.empty() || r.w <= 0 || r.h <= 0) {
        return;
    }
    const ShapedText& text = shapedText(cr, utf8, r, font, align, mode, maxLines);
    // Lines past the limit (or past the rect when no ellipsis shortened them) are cut off.
    const double clipHeight = std::min(r.h, text.visibleHeight);
    cairo_save(cr);
    // Most text (a web page's words, a label's line) lies well inside its box, and a clip
    // per word costs more than drawing the word.
    if (!inkInsideClip(cr, text.ink, r.x, r.y, r.w, clipHeight)) {
        cairo_rectangle(cr, r.x, r.y, r.w, clipHeight);
        cairo_clip(cr);
    } else {
        cairo_new_path(cr); // as the clip would have left it
    }
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
    cairo_move_to(cr, r.x, r.y);
    if (text.plainGlyphs && !throughPangoRenderer) {
        showGlyphs(cr, text);
    } else {
        pango_cairo_show_layout(cr, text.layout.get());
    }
    cairo_restore(cr);
}

void drawThroughPangoRenderer(bool on) {
    throughPangoRenderer = on;
}

} // namespace text
} // namespace render
