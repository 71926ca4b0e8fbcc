/*
 * Fetches a page with one reused libcurl handle, parses it with litehtml through a container that
 * serves style sheets from a map and notes the sheets it lacks and the image addresses it meets,
 * then fetches those files and lays the page out. load fixes the order: the page, one parse, every
 * missing sheet, a second parse only when some sheet was missing, every image, then render at the
 * width. fetch adds transfer time and the file count; load adds parse and render time. Image bytes
 * are fetched into one reused string and dropped.
 */
#include "WebPageFloor.h"

#include "platform/web/MasterStyleSheet.h"
#include "platform/web/WebAddress.h"

#include <curl/curl.h>
#include <litehtml/litehtml.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

// Seconds since start on the steady clock, with the fraction kept.
double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Knows the page's address, hands over the sheets it has and notes the ones it lacks and
// the pictures named. Fonts are sizes only: a glyph is half an em wide, an ideograph one.
class FloorContainer final : public litehtml::document_container {
public:
    std::string baseURL;
    const std::map<std::string, std::string>* sheets = nullptr;
    std::vector<std::string> missingSheets;
    std::vector<std::string> images;

    // The font handle is the pixel size itself, at least 1, so text_width can read the size back
    // from it. Example: size 20 gives ascent 16, descent 4, height 20, x-height 10.
    litehtml::uint_ptr create_font(const litehtml::tchar_t*, int size, int, litehtml::font_style,
                                   unsigned int, litehtml::font_metrics* fm) override {
        if (fm) {
            fm->ascent = size * 4 / 5;
            fm->descent = size - fm->ascent;
            fm->height = size;
            fm->x_height = size / 2;
            fm->draw_spaces = false;
        }
        return static_cast<litehtml::uint_ptr>(std::max(1, size));
    }
    void delete_font(litehtml::uint_ptr) override {}
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override {
        int halves = 0;
        // Only UTF-8 lead bytes count: continuation bytes 0x80 to 0xBF add nothing, a lead of 0xE0
        // or above adds two halves, ASCII and two-byte leads one. A null text gives 0. Example:
        // "ab" and one three-byte character make 4 halves, so at size 16 the width is 32.
        for (const auto* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p) {
            if (*p >= 0xE0) {
                halves += 2;
            } else if (*p < 0x80 || *p >= 0xC0) {
                halves += 1;
            }
        }
        // Integer division truncates: 3 halves at size 15 give 45 / 2 = 22.
        return static_cast<int>(halves * static_cast<int>(font) / 2);
    }
    void draw_text(litehtml::uint_ptr, const litehtml::tchar_t*, litehtml::uint_ptr,
                   litehtml::web_color, const litehtml::position&) override {}
    // 72 points to 96 pixels: 12pt becomes 16px.
    int pt_to_px(int pt) const override { return pt * 4 / 3; }
    int get_default_font_size() const override { return 16; }
    const litehtml::tchar_t* get_default_font_name() const override { return "serif"; }
    void draw_list_marker(litehtml::uint_ptr, const litehtml::list_marker&) override {}
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* base, bool) override {
        if (src && *src) {
            // Resolved against the element's base, or the page address when that base is null or
            // empty, and kept once.
            add(images, WebAddress::resolve(base && *base ? base : baseURL, src));
        }
    }
    void get_image_size(const litehtml::tchar_t*, const litehtml::tchar_t*,
                        litehtml::size&) override {}
    void draw_background(litehtml::uint_ptr, const litehtml::background_paint&) override {}
    void draw_borders(litehtml::uint_ptr, const litehtml::borders&, const litehtml::position&,
                      bool) override {}
    void set_caption(const litehtml::tchar_t*) override {}
    void set_base_url(const litehtml::tchar_t*) override {}
    void link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) override {}
    void on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) override {}
    void set_cursor(const litehtml::tchar_t*) override {}
    void transform_text(litehtml::tstring&, litehtml::text_transform) override {}
    // Serves a sheet's text from the map by its absolute address and sets base to that address, so
    // relative addresses inside the sheet resolve from it. An unknown sheet is noted and leaves
    // text untouched. sheets must be set before any parse, as it is dereferenced unchecked.
    void import_css(litehtml::tstring& text, const litehtml::tstring& url,
                    litehtml::tstring& base) override {
        const std::string absolute = WebAddress::resolve(base.empty() ? baseURL : base, url);
        if (auto it = sheets->find(absolute); it != sheets->end()) {
            text = it->second;
            base = absolute;
        } else {
            add(missingSheets, absolute);
        }
    }
    void set_clip(const litehtml::position&, const litehtml::border_radiuses&, bool,
                  bool) override {}
    void del_clip() override {}
    void get_client_rect(litehtml::position& client) const override {
        // The viewport is always the layout width by 480 pixels; get_media_features reports the
        // same size, so media queries agree with it.
        client = litehtml::position(0, 0, width, 480);
    }
    std::shared_ptr<litehtml::element>
    create_element(const litehtml::tchar_t*, const litehtml::string_map&,
                   const std::shared_ptr<litehtml::document>&) override {
        return nullptr;
    }
    void get_media_features(litehtml::media_features& media) const override {
        media.type = litehtml::media_type_screen;
        media.width = media.device_width = width;
        media.height = media.device_height = 480;
        media.color = 8;
        media.monochrome = 0;
        media.color_index = 256;
        media.resolution = 96;
    }
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override {
        language = "en";
        culture.clear();
    }

    // Layout width in pixels; load sets it to the requested width before the first parse.
    int width = 320;

private:
    // Keeps first-seen order and drops duplicates by a linear search.
    static void add(std::vector<std::string>& list, std::string url) {
        if (std::find(list.begin(), list.end(), url) == list.end()) {
            list.push_back(std::move(url));
        }
    }
};

// libcurl write callback: appends each chunk to the std::string given as WRITEDATA and reports all
// of it taken, since a shorter count makes libcurl end the transfer with an error.
size_t append(char* data, size_t size, size_t count, void* user) {
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

} // namespace

struct WebPageFloor::Impl {
    // One easy handle serves every fetch, so libcurl can keep the connection alive from the page
    // to its files.
    CURL* easy = curl_easy_init();
    litehtml::context context;

    Impl() {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        context.load_master_stylesheet(MasterStyleSheet::text());
    }
    ~Impl() { curl_easy_cleanup(easy); }

    // Clears body, sets the options again on the shared handle, and succeeds only on a transfer
    // without error whose final status after redirects is 2xx. Example: a 404 gives 404 / 100 ==
    // 4, so false.
    bool fetch(const std::string& url, std::string& body, Figures& figures) {
        const auto start = Clock::now();
        body.clear();
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "gzip, deflate"); // as the web view asks
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, append);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
        long status = 0;
        const bool ok = curl_easy_perform(easy) == CURLE_OK &&
                        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK &&
                        status / 100 == 2;
        // Time and file count are added even when the fetch fails.
        figures.fetchSeconds += since(start);
        ++figures.files;
        return ok;
    }
};

WebPageFloor::WebPageFloor() : impl_(std::make_unique<Impl>()) {}
WebPageFloor::~WebPageFloor() = default;

bool WebPageFloor::load(const std::string& url, int width, Figures& figures) {
    // Reset first, so a failed load returns the figures of the steps it got through.
    figures = {};
    std::string html;
    if (!impl_->fetch(url, html, figures)) {
        return false;
    }
    std::map<std::string, std::string> sheets;
    FloorContainer container;
    container.baseURL = url;
    container.width = width;
    // The container holds a pointer to this local map, so the map must outlive both parses.
    container.sheets = &sheets;
    auto start = Clock::now();
    // The first parse serves to learn the missing sheets and the image addresses.
    auto document = litehtml::document::createFromUTF8(html.c_str(), &container, &impl_->context);
    figures.layoutSeconds += since(start);
    if (!document) {
        return false;
    }
    for (const auto& sheet : container.missingSheets) {
        // sheets[sheet] creates the entry and fetch fills it; one failed sheet ends the load.
        if (!impl_->fetch(sheet, sheets[sheet], figures)) {
            return false;
        }
    }
    if (!container.missingSheets.empty()) {
        start = Clock::now();
        // Cleared so the list holds only the images the parse with sheets names, which the sheets
        // can change.
        container.images.clear();
        document = litehtml::document::createFromUTF8(html.c_str(), &container, &impl_->context);
        figures.layoutSeconds += since(start);
        if (!document) {
            return false;
        }
    }
    std::string bytes;
    // One buffer is reused, since each fetch clears it and the bytes are never read.
    for (const auto& image : container.images) {
        if (!impl_->fetch(image, bytes, figures)) {
            return false;
        }
    }
    start = Clock::now();
    // Layout happens only here; height is read after it.
    document->render(width);
    figures.layoutSeconds += since(start);
    figures.height = document->height();
    return true;
}
