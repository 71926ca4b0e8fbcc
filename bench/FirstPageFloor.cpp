// The least a program can do to show the first page of the newest tones: fetch the page
// with libcurl, parse it, fetch the icons of the rows that fit on the screen, and draw
// those rows (icon, name, size, popularity, button) with Pango on a Cairo surface at
// scale 2, as the tone list lays them out. The launch benchmark's floor.
// Usage: bench_first_page_floor BASE_URL [OUT.png]
#include <cairo.h>
#include <curl/curl.h>
#include <pango/pangocairo.h>
#include <simdjson.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Layout is in points; the surface is kWidth by kHeight times kScale, that is 640 by 1136 pixels.
constexpr double kScale = 2, kWidth = 320, kHeight = 568;
// The list starts below a 64-point bar, a 36-point strip and 20 more points, and ends above a
// 49-point bottom bar, giving 519 - 120 = 399 points.
constexpr double kListTop = 64 + 36 + 20, kListBottom = 568 - 49, kRowHeight = 65;
// Pango tries the families in order for each glyph, so names with Chinese characters fall back to
// the second family.
constexpr const char* kFamily = "Liberation Sans, WenQuanYi Micro Hei";

// libcurl aborts a transfer whose write callback returns fewer bytes than it was given, so the
// full count is returned after appending.
size_t append(char* data, size_t size, size_t count, void* out) {
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// Success needs both a finished transfer and HTTP 200. The body is cleared first because main
// reuses one string for the page and for every icon.
bool fetch(CURL* curl, const std::string& url, std::string& body) {
    body.clear();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    long status = 0;
    return curl_easy_perform(curl) == CURLE_OK &&
           curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK && status == 200;
}

// `icon` is owned by the row and destroyed at the end of main.
struct Row {
    std::string name, iconURL;
    double size = 0;
    int64_t downloads = 0;
    cairo_surface_t* icon = nullptr;
};

// Cairo pulls the PNG in chunks through the callback, and Reader keeps the offset so that each
// call continues where the last one stopped. A failed decode still yields a surface in an error
// state, which drawRow checks.
cairo_surface_t* decodePNG(const std::string& bytes) {
    struct Reader {
        const std::string* bytes;
        size_t at = 0;
    } reader{&bytes};
    return cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<Reader*>(closure);
            // Written as remaining < length so that a short buffer fails the decode instead of
            // reading past the end. Since `at` never exceeds the size, the subtraction cannot
            // wrap.
            if (r->bytes->size() - r->at < length) {
                return CAIRO_STATUS_READ_ERROR;
            }
            r->bytes->copy(reinterpret_cast<char*>(data), length, r->at);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
}

// Each call resets the shared layout's font, width and text. The width in points becomes Pango
// units, and text wider than that ends in an ellipsis.
void text(cairo_t* cr, PangoLayout* layout, const std::string& s, double size, double x, double y,
          double width, double r, double g, double b) {
    PangoFontDescription* font = pango_font_description_from_string(kFamily);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    pango_layout_set_text(layout, s.c_str(), -1);
    cairo_set_source_rgb(cr, r, g, b);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
}

void drawRow(cairo_t* cr, PangoLayout* layout, const Row& row, int number, double top) {
    if (row.icon && cairo_surface_status(row.icon) == CAIRO_STATUS_SUCCESS) {
        const double side = 32;
        cairo_save(cr);
        cairo_translate(cr, 10, top + 10);
        // Any pixel size is fitted into the 32-point square; for example, a 64-pixel icon is
        // scaled by 0.5 on that axis.
        cairo_scale(cr, side / cairo_image_surface_get_width(row.icon),
                    side / cairo_image_surface_get_height(row.icon));
        cairo_set_source_surface(cr, row.icon, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    std::string name = row.name;
    // A trailing ".caf" is not shown, so "bell.caf" is drawn as "bell".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".caf") == 0) {
        name.resize(name.size() - 4);
    }
    text(cr, layout, std::to_string(number) + ". " + name, 15, 60, top + 7, 190, 0, 0, 0);
    char size[32];
    // %.0f rounds, so a size of 12.6 prints as "13 K".
    std::snprintf(size, sizeof size, "%.0f K", row.size);
    text(cr, layout, size, 11, 60, top + 44, 50, 0.67, 0.67, 0.67);
    text(cr, layout, "selected by " + std::to_string(row.downloads) + " people", 11, 110, top + 44,
         150, 0.67, 0.67, 0.67);
    // The button: a rounded, outlined box with its title.
    const double x = 260, y = top + 28, w = 55, h = 24, r = 4;
    // Four quarter arcs, from the top right corner going clockwise, join into a rounded box.
    // fill_preserve keeps the path so that the same outline can then be stroked.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -G_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, G_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, G_PI / 2, G_PI);
    cairo_arc(cr, x + r, y + r, r, G_PI, 3 * G_PI / 2);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    cairo_stroke(cr);
    text(cr, layout, "Download", 12, x + 2, y + 5, w - 4, 1, 1, 1);
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    // A half-point separator along the bottom of the row.
    cairo_rectangle(cr, 0, top + kRowHeight - 0.5, kWidth, 0.5);
    cairo_fill(cr);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_first_page_floor BASE_URL [OUT.png]\n");
        return 2;
    }
    const std::string base = argv[1];
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* curl = curl_easy_init();
    std::string body;
    if (!fetch(curl, base + "api/get_tones.php?pageIndex=0&pageSize=20&type=0", body)) {
        std::fprintf(stderr, "cannot fetch the page\n");
        return 1;
    }
    std::vector<Row> rows;
    simdjson::ondemand::parser parser;
    // simdjson reads past the end of its input, so the body is copied into a padded buffer first.
    simdjson::padded_string json(body);
    auto doc = parser.iterate(json);
    for (auto item : doc["items"].get_array()) {
        Row row;
        row.name = std::string(std::string_view(item["name"].get_string()));
        row.iconURL = std::string(std::string_view(item["iconURL"].get_string()));
        row.size = item["size"].get_double();
        row.downloads = item["numberDownloads"].get_int64();
        rows.push_back(std::move(row));
    }
    // (519 - 120) / 65 = 6.14 truncates to 6; one more row covers the partly shown seventh, so 7
    // rows get icons and are drawn.
    const size_t visible = static_cast<size_t>((kListBottom - kListTop) / kRowHeight) + 1;
    for (size_t i = 0; i < rows.size() && i < visible; ++i) {
        if (fetch(curl, rows[i].iconURL, body)) {
            rows[i].icon = decodePNG(body);
        }
    }
    curl_easy_cleanup(curl);

    cairo_surface_t* surface = cairo_image_surface_create(
        CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
    cairo_t* cr = cairo_create(surface);
    // From here on, coordinates are in points and the scale turns them into pixels.
    cairo_scale(cr, kScale, kScale);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    PangoLayout* layout = pango_cairo_create_layout(cr);
    // The clip cuts the partly visible last row at the list's bottom edge.
    cairo_rectangle(cr, 0, kListTop, kWidth, kListBottom - kListTop);
    cairo_clip(cr);
    for (size_t i = 0; i < rows.size() && i < visible; ++i) {
        drawRow(cr, layout, rows[i], static_cast<int>(i + 1), kListTop + kRowHeight * i);
    }
    g_object_unref(layout);
    cairo_destroy(cr);
    int status = 0;
    // Without an output path the picture is drawn but not written, so only fetching and drawing
    // are timed.
    if (argc > 2 && cairo_surface_write_to_png(surface, argv[2]) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        status = 1;
    }
    for (auto& row : rows) {
        if (row.icon) {
            cairo_surface_destroy(row.icon);
        }
    }
    cairo_surface_destroy(surface);
    return status;
}
