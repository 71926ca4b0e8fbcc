#pragma once
// One web page: its HTML parsed with its style sheets, laid out for a viewport and drawn on
// a canvas. The page never fetches anything: it names the style sheets and images it
// wants, and whoever loads it hands them over. A page may be parsed and laid out on a worker
// thread; from then on it belongs to one thread at a time (the main thread once shown).
#include "platform/render/Canvas.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class HtmlPage {
public:
    // Style sheets by absolute address.
    using StyleSheets = std::map<std::string, std::string>;
    // Images by absolute address; null for one that could not be had.
    using Images = std::map<std::string, std::shared_ptr<const render::Bitmap>>;
    // Sizes in points of images whose pixels are still on their way, by absolute address.
    using ImageSizes = std::map<std::string, render::Size>;

    // Called between parsing and the first layout, on the parsing thread: a loader hands over
    // the images, or their sizes, that arrived meanwhile.
    using BeforeLayout = std::function<void(HtmlPage& page)>;

    // Parsed and laid out for `viewport`. `baseURL` is the page's own absolute address.
    // Sheets the page links to or imports are taken from `sheets`; the missing ones are
    // listed in missingStyleSheets().
    static std::unique_ptr<HtmlPage> parse(std::string_view html, const std::string& baseURL,
                                           const StyleSheets& sheets, render::Size viewport,
                                           const BeforeLayout& beforeLayout = nullptr);
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    const std::string& title() const;
    // The address relative links start from (the page's, or its <base href>).
    const std::string& baseURL() const;
    // Once each, absolute.
    const std::vector<std::string>& missingStyleSheets() const;
    const std::vector<std::string>& imageURLs() const;

    // An image the page named has arrived (null: it could not be had); the next layout gives
    // boxes without a size of their own the image's size in points. Answers whether that
    // layout differs: not when the image has the size announced by setImageSize.
    bool setImage(const std::string& url, std::shared_ptr<const render::Bitmap> image);
    // The size of an image whose pixels are still on their way (its file's header tells it):
    // the page is laid out with it at once. Ignored once the image is there.
    void setImageSize(const std::string& url, render::Size size);
    bool hasImage(const std::string& url) const;

    // Lays the page out for a viewport (again only when the viewport or an image changed);
    // answers the size of the content.
    render::Size layout(render::Size viewport);
    render::Size contentSize() const;
    // Draws what lies within `visible` (page points) at the canvas's origin, on `backdrop`
    // unless the page's own background hides it there.
    void draw(render::Canvas& canvas, const render::Rect& visible,
              const render::Color& backdrop = {0, 0, 0, 0}) const;
    // The absolute address of the link under a page point, if any.
    std::optional<std::string> linkAt(double x, double y) const;

private:
    HtmlPage();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
