/*
 * Wraps the litehtml engine to parse, lay out and paint an HTML page on the platform's canvas.
 * PageContainer answers the engine's callbacks: fonts through PageFonts, drawing through
 * PagePainter onto the canvas set only during HtmlPage::draw, style sheets from the map given to
 * parse, and images from what setImage and setImageSize supply. parse creates the document, runs
 * the caller's hook, then lays it out; later layouts rerun only for a new viewport or after an
 * image's known size changed. Sheet and image addresses found while parsing are collected, so the
 * caller can fetch them and feed them back.
 */
#include "platform/web/HtmlPage.h"

#include "platform/foundation/NSString.h"
#include "platform/foundation/UnicodeText.h"
#include "platform/web/MasterStyleSheet.h"
#include "platform/web/PageFonts.h"
#include "platform/web/PagePainter.h"
#include "platform/web/WebAddress.h"

#include <litehtml/litehtml.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <utility>

namespace {

// Unstyled text reads like the device's web view: a serif face at 16 points.
constexpr const char* kDefaultFamily = "Times New Roman, serif";
constexpr int kDefaultFontSize = 16;
// A background of tiny repeated tiles stops after this many copies.
constexpr int kMaxTiles = 4096;

render::Color toColor(const litehtml::web_color& c) {
    // litehtml channels are 0-255 and the canvas takes fractions, e.g. 128 becomes about 0.502.
    return {c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
}

render::Rect toRect(const litehtml::position& p) {
    return {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.width),
            static_cast<double>(p.height)};
}

PagePainter::BorderSide toSide(const litehtml::border& b) {
    // Only none and hidden are invisible; every other style is drawn as its width and color.
    const bool visible =
        b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
    return {static_cast<double>(b.width), toColor(b.color), visible};
}

PagePainter::Repeat toRepeat(litehtml::background_repeat r) {
    switch (r) {
    case litehtml::background_repeat_repeat:
        return PagePainter::Repeat::Both;
    case litehtml::background_repeat_repeat_x:
        return PagePainter::Repeat::Horizontal;
    case litehtml::background_repeat_repeat_y:
        return PagePainter::Repeat::Vertical;
    default:
        // No-repeat and any other value draw the image once.
        return PagePainter::Repeat::None;
    }
}

// Overlap of two rectangles; disjoint ones give zero width or height rather than a negative size.
render::Rect intersection(const render::Rect& a, const render::Rect& b) {
    const double x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const double x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0)};
}

// Whether the root's background, which the layout engine paints first and the container
// spreads over all of `visible`, is opaque there: then a backdrop beneath would be painted
// over at once. Only for whole points, where neither fill blends at its edges.
bool hidesBackdrop(litehtml::document& doc, const render::Rect& visible) {
    const auto root = doc.root();
    // A missing, invisible, inline or table-row root gives false, and draw fills the backdrop as
    // usual.
    if (!root || !root->is_visible() || root->get_display() == litehtml::display_inline ||
        root->get_display() == litehtml::display_table_row) {
        return false;
    }
    const litehtml::background* bg = root->get_background();
    // Only a fully opaque color counts; a background image alone does not.
    if (!bg || bg->m_color.alpha != 255) {
        return false;
    }
    // Every coordinate and size must be whole: a visible rectangle at y 10.5 keeps the backdrop.
    for (double v : {visible.x, visible.y, visible.w, visible.h}) {
        if (v != std::floor(v)) {
            return false;
        }
    }
    // The engine paints it only where the root's padding box meets what is drawn.
    litehtml::position box = root->get_placement();
    // The content box grows by paddings, then borders, before it must contain the visible
    // rectangle on all four sides.
    box += root->get_paddings();
    box += root->get_borders();
    return box.left() <= visible.x && box.top() <= visible.y &&
           box.right() >= visible.x + visible.w && box.bottom() >= visible.y + visible.h;
}

litehtml::context& sharedContext() {
    // Built on first use with the master style sheet and never deleted, so every document shares
    // it and it outlives them all.
    static litehtml::context* context = [] {
        auto* c = new litehtml::context();
        c->load_master_stylesheet(MasterStyleSheet::text());
        return c;
    }();
    return *context;
}

// The layout engine's view of the platform: fonts, measuring, drawing and the page's
// resources. Drawing calls arrive only inside HtmlPage::draw, which sets the canvas.
class PageContainer final : public litehtml::document_container {
public:
    PageContainer(std::string baseURL, render::Size viewport)
        : baseURL_(std::move(baseURL)), viewport_(viewport) {}

    std::string title;
    std::string baseURL_;
    render::Size viewport_;
    // Valid only during HtmlPage::parse; a sheet requested at any other time is reported missing.
    const HtmlPage::StyleSheets* sheets = nullptr; // while parsing
    std::vector<std::string> missingSheets;
    std::vector<std::string> imageURLs;
    HtmlPage::Images images;
    HtmlPage::ImageSizes sizes;       // of images not yet in `images`
    render::Canvas* canvas = nullptr; // while drawing
    render::Rect visible;

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override {
        const uintptr_t handle =
            fonts_.add(faceName ? faceName : "", std::max(1, size), weight >= 600,
                       italic == litehtml::fontStyleItalic, decoration);
        if (fm) {
            const render::FontMetrics& m = fonts_.find(handle)->metrics;
            fm->ascent = static_cast<int>(std::lround(m.ascent));
            fm->descent = static_cast<int>(std::lround(m.descent));
            // Height is the sum of the rounded parts, so it matches ascent plus descent exactly.
            fm->height = fm->ascent + fm->descent;
            fm->x_height = static_cast<int>(std::lround(m.xHeight));
            fm->draw_spaces = decoration != 0; // only a decoration shows a space
        }
        return handle;
    }
    void delete_font(litehtml::uint_ptr font) override { fonts_.remove(font); }
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        // Widths are rounded to whole pixels, e.g. 12.5 becomes 13.
        return static_cast<int>(std::lround(fonts_.textWidth(font, text ? text : "")));
    }
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override {
        const PageFonts::Entry* entry = fonts_.find(font);
        if (canvas && entry && text) {
            PagePainter::drawText(*canvas, text, *entry, toColor(color), toRect(pos));
        }
    }
    // Points to pixels at 4/3: 12 pt is 16 px, 10 pt is 13.33, rounded to 13.
    int pt_to_px(int pt) const override { return static_cast<int>(std::lround(pt * 4.0 / 3.0)); }
    int get_default_font_size() const override { return kDefaultFontSize; }
    const litehtml::tchar_t* get_default_font_name() const override { return kDefaultFamily; }

    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override {
        if (!canvas) {
            return;
        }
        // An image marker is drawn only once its picture has arrived; otherwise the bullet shape
        // is used.
        if (!marker.image.empty()) {
            auto it = images.find(address(marker.image, marker.baseurl));
            if (it != images.end() && it->second) {
                const render::Rect r = toRect(marker.pos);
                PagePainter::drawImage(*canvas, *it->second, r, r, PagePainter::Repeat::None, 0);
                return;
            }
        }
        // Disc is the default; types other than circle, square and disc draw nothing here.
        PagePainter::Bullet bullet = PagePainter::Bullet::Disc;
        if (marker.marker_type == litehtml::list_style_type_circle) {
            bullet = PagePainter::Bullet::Circle;
        } else if (marker.marker_type == litehtml::list_style_type_square) {
            bullet = PagePainter::Bullet::Square;
        } else if (marker.marker_type != litehtml::list_style_type_disc) {
            return; // numbered markers arrive as text
        }
        PagePainter::drawBullet(*canvas, bullet, toRect(marker.pos), toColor(marker.color));
    }
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) override {
        if (!src || !*src) {
            return;
        }
        // Each distinct absolute address is recorded once, in the order found; nothing is fetched
        // here.
        std::string url = address(src, baseurl);
        if (std::find(imageURLs.begin(), imageURLs.end(), url) == imageURLs.end()) {
            imageURLs.push_back(std::move(url));
        }
    }
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override {
        if (!src || !*src) {
            return;
        }
        // With no known size, `sz` is left as the engine passed it.
        if (const auto size = imageSize(address(src, baseurl))) {
            sz.width = size->first;
            sz.height = size->second;
        }
    }
    // What the layout is told of an image: its size in whole points, if known.
    std::optional<std::pair<int, int>> imageSize(const std::string& url) const {
        auto whole = [](double w, double h) {
            return std::pair{static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
        };
        // A null entry in `images` means the address gave no picture, so there is no size even
        // though the address is known.
        if (auto it = images.find(url); it != images.end()) {
            if (!it->second) {
                return std::nullopt;
            }
            return whole(it->second->pointWidth(), it->second->pointHeight());
        }
        if (auto it = sizes.find(url); it != sizes.end()) {
            return whole(it->second.w, it->second.h);
        }
        return std::nullopt;
    }
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override {
        if (!canvas) {
            return;
        }
        render::Rect area = toRect(bg.clip_box);
        // The root's background covers the whole canvas, not just the root's box.
        if (bg.is_root) {
            // The root's background fills the whole visible area.
            area = visible;
        }
        // Only the top-left radius is used, for every corner; the root gets square corners.
        const double radius = bg.is_root ? 0 : bg.border_radius.top_left_x;
        PagePainter::fillBackground(*canvas, area, toColor(bg.color), radius);
        if (bg.image.empty()) {
            return;
        }
        auto it = images.find(address(bg.image, bg.baseurl.c_str()));
        if (it == images.end() || !it->second) {
            return; // not arrived or not a picture: the box stays as it is
        }
        const render::Rect tile{
            static_cast<double>(bg.position_x), static_cast<double>(bg.position_y),
            static_cast<double>(bg.image_size.width), static_cast<double>(bg.image_size.height)};
        // Tiles are counted over the shown part only: shown 800x600 with 10x10 tiles gives 81 * 61
        // = 4941 > 4096, so the image is skipped and only the color stays.
        const render::Rect shown = intersection(area, visible);
        if (tile.w <= 0 || tile.h <= 0 ||
            (shown.w / tile.w + 1) * (shown.h / tile.h + 1) > kMaxTiles) {
            return;
        }
        PagePainter::drawImage(*canvas, *it->second, shown, tile, toRepeat(bg.repeat), radius);
    }
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                      const litehtml::position& drawPos, bool root) override {
        if (!canvas) {
            return;
        }
        PagePainter::Borders b;
        b.top = toSide(borders.top);
        b.right = toSide(borders.right);
        b.bottom = toSide(borders.bottom);
        b.left = toSide(borders.left);
        // As with backgrounds, the top-left radius stands for every corner.
        b.radius = borders.radius.top_left_x;
        PagePainter::drawBorders(*canvas, toRect(drawPos), b);
    }

    void set_caption(const litehtml::tchar_t* caption) override { title = caption ? caption : ""; }
    void set_base_url(const litehtml::tchar_t* base) override {
        if (base && *base) {
            // Resolved against the current base, so a relative base builds on it; an empty base is
            // ignored.
            baseURL_ = WebAddress::resolve(baseURL_, base);
        }
    }
    // Links, clicks and cursors are not acted on.
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override {
        if (tt == litehtml::text_transform_uppercase) {
            text = NSString::uppercaseString(text);
        } else if (tt == litehtml::text_transform_lowercase) {
            text = NSString::lowercaseString(text);
        } else if (tt == litehtml::text_transform_capitalize) {
            // The first character of each word in upper case, the rest as written.
            std::string out;
            bool wordStart = true;
            for (const auto& ch : UnicodeText::characters(text)) {
                const std::string_view one =
                    std::string_view(text).substr(ch.begin, ch.end - ch.begin);
                out += wordStart ? NSString::uppercaseString(one) : std::string(one);
                // Only a one-byte whitespace character starts a new word, so "a-b c" becomes "A-b
                // C".
                wordStart = one.size() == 1 && std::isspace(static_cast<unsigned char>(one[0]));
            }
            text = std::move(out);
        }
    }
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& baseurl) override {
        // A sheet found in the map replaces `text`; one not found is recorded once as missing and
        // `text` is left unchanged.
        const std::string absolute = address(url.c_str(), baseurl.c_str());
        if (sheets) {
            auto it = sheets->find(absolute);
            if (it != sheets->end()) {
                text = it->second;
                baseurl = absolute; // addresses inside the sheet are relative to it
                return;
            }
        }
        if (std::find(missingSheets.begin(), missingSheets.end(), absolute) ==
            missingSheets.end()) {
            missingSheets.push_back(absolute);
        }
    }
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& radius, bool,
                  bool) override {
        // Each save here is matched by the restore in del_clip; only the top-left radius is
        // applied.
        if (canvas) {
            canvas->save();
            canvas->clipRect(toRect(pos), radius.top_left_x);
        }
    }
    void del_clip() override {
        if (canvas) {
            canvas->restore();
        }
    }
    void get_client_rect(litehtml::position& client) const override {
        client =
            litehtml::position(0, 0, static_cast<int>(viewport_.w), static_cast<int>(viewport_.h));
    }
    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>&) override {
        // Null leaves every element to the engine.
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        // A color screen of the viewport's size at 96 dots per inch.
        media.type = litehtml::media_type_screen;
        media.width = static_cast<int>(viewport_.w);
        media.height = static_cast<int>(viewport_.h);
        media.device_width = media.width;
        media.device_height = media.height;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

    // The absolute address of a reference made on the page (or inside a style sheet whose
    // address is `base`).
    std::string address(const std::string& reference, const char* base) const {
        // References inside a sheet resolve against the sheet's address, all others against the
        // page's base.
        return WebAddress::resolve(base && *base ? std::string(base) : baseURL_, reference);
    }

private:
    // Owns the font entries the engine holds handles to.
    PageFonts fonts_;
};

} // namespace

struct HtmlPage::Impl {
    explicit Impl(std::string baseURL, render::Size viewport)
        : container(std::move(baseURL), viewport) {}
    // The document keeps a plain pointer to its container: it must go first.
    PageContainer container;
    // Null when the engine produced no document; every method checks for that.
    litehtml::document::ptr document;
    render::Size contentSize;
    std::optional<render::Size> laidOutFor; // none: the next layout must run
};

HtmlPage::HtmlPage() = default;
HtmlPage::~HtmlPage() {
    if (impl_) {
        // Released explicitly while the container still exists, so anything it calls back on the
        // way out still finds it.
        impl_->document.reset();
    }
}

std::unique_ptr<HtmlPage> HtmlPage::parse(std::string_view html, const std::string& baseURL,
                                          const StyleSheets& sheets, render::Size viewport,
                                          const BeforeLayout& beforeLayout) {
    std::unique_ptr<HtmlPage> page(new HtmlPage());
    page->impl_ = std::make_unique<Impl>(baseURL, viewport);
    PageContainer& c = page->impl_->container;
    // Set only while the document is created, which is when import_css runs.
    c.sheets = &sheets;
    const std::string text(html); // the parser wants a terminated string
    page->impl_->document = litehtml::document::createFromUTF8(text.c_str(), &c, &sharedContext());
    c.sheets = nullptr;
    if (beforeLayout) {
        // Runs before the first layout, so anything it sets, such as image sizes, is used by that
        // layout.
        beforeLayout(*page);
    }
    // laidOutFor is still empty, so this layout always runs.
    page->layout(viewport);
    return page;
}

const std::string& HtmlPage::title() const {
    return impl_->container.title;
}

const std::string& HtmlPage::baseURL() const {
    return impl_->container.baseURL_;
}

const std::vector<std::string>& HtmlPage::missingStyleSheets() const {
    return impl_->container.missingSheets;
}

const std::vector<std::string>& HtmlPage::imageURLs() const {
    return impl_->container.imageURLs;
}

// Returns whether layout must run again: an image arriving at exactly the size setImageSize
// already recorded returns false.
bool HtmlPage::setImage(const std::string& url, std::shared_ptr<const render::Bitmap> image) {
    PageContainer& c = impl_->container;
    const auto before = c.imageSize(url);
    c.images[url] = std::move(image);
    c.sizes.erase(url);
    // The layout learns of images only through their sizes.
    if (c.imageSize(url) == before) {
        return false;
    }
    impl_->laidOutFor.reset();
    return true;
}

void HtmlPage::setImageSize(const std::string& url, render::Size size) {
    PageContainer& c = impl_->container;
    // Ignored once `images` has the address, even as a null entry.
    if (c.images.count(url)) {
        return;
    }
    const auto before = c.imageSize(url);
    c.sizes[url] = size;
    if (c.imageSize(url) != before) {
        impl_->laidOutFor.reset();
    }
}

bool HtmlPage::hasImage(const std::string& url) const {
    return impl_->container.images.count(url) > 0;
}

render::Size HtmlPage::layout(render::Size viewport) {
    // The cache is kept only for exactly the same width and height.
    if (impl_->laidOutFor && impl_->laidOutFor->w == viewport.w &&
        impl_->laidOutFor->h == viewport.h) {
        return impl_->contentSize;
    }
    impl_->laidOutFor = viewport;
    // Updated before media_changed so media queries and the client rect see the new size.
    impl_->container.viewport_ = viewport;
    auto& doc = impl_->document;
    if (!doc) {
        impl_->contentSize = viewport;
        return viewport;
    }
    doc->media_changed();
    // Laid out at least 1 pixel wide; the content is never narrower than the viewport but takes
    // its height from the document.
    doc->render(std::max(1, static_cast<int>(viewport.w)));
    impl_->contentSize = {std::max(viewport.w, static_cast<double>(doc->width())),
                          static_cast<double>(doc->height())};
    return impl_->contentSize;
}

render::Size HtmlPage::contentSize() const {
    return impl_->contentSize;
}

void HtmlPage::draw(render::Canvas& canvas, const render::Rect& visible,
                    const render::Color& backdrop) const {
    auto& doc = impl_->document;
    // Skipped when transparent or when the root's own opaque background will cover it.
    if (backdrop.a > 0 && !(doc && hidesBackdrop(*doc, visible))) {
        canvas.fillRect(visible, backdrop);
    }
    if (!doc) {
        return;
    }
    PageContainer& c = impl_->container;
    c.canvas = &canvas;
    c.visible = visible;
    // Rounded outward, plus one: visible (0.5, 10.2, 320, 480.5) gives (0, 10, 321, 482).
    const litehtml::position clip(
        static_cast<int>(std::floor(visible.x)), static_cast<int>(std::floor(visible.y)),
        static_cast<int>(std::ceil(visible.w)) + 1, static_cast<int>(std::ceil(visible.h)) + 1);
    // save and restore keep any clip the engine leaves open from outliving this call.
    canvas.save();
    doc->draw(reinterpret_cast<litehtml::uint_ptr>(&canvas), 0, 0, &clip);
    canvas.restore();
    // Cleared so drawing callbacks outside draw paint nothing.
    c.canvas = nullptr;
}

std::optional<std::string> HtmlPage::linkAt(double x, double y) const {
    auto& doc = impl_->document;
    if (!doc || !doc->root()) {
        return std::nullopt;
    }
    // Walks up from the element under the floored point to the first <a>, matched without case,
    // that has an href, resolved against the page's base.
    const int px = static_cast<int>(std::floor(x)), py = static_cast<int>(std::floor(y));
    for (auto el = doc->root()->get_element_by_point(px, py, px, py); el; el = el->parent()) {
        const char* tag = el->get_tagName();
        const char* href = el->get_attr("href");
        if (tag && litehtml::t_strcasecmp(tag, "a") == 0 && href) {
            return WebAddress::resolve(impl_->container.baseURL_, href);
        }
    }
    return std::nullopt;
}
