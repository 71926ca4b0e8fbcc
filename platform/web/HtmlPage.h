#pragma once
// One web page: its HTML parsed with its style sheets, laid out for a viewport and drawn on
// a canvas. The page never fetches anything: it names the style sheets and images it
// wants, and whoever loads it hands them over. Main thread only.
#include "platform/render/Canvas.h"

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

    // `baseURL` is the page's own absolute address. Sheets the page links to or imports are
    // taken from `sheets`; the missing ones are listed in missingStyleSheets().
    static std::unique_ptr<HtmlPage> parse(std::string_view html, const std::string& baseURL,
                                           const StyleSheets& sheets, render::Size viewport);
    ~HtmlPage();
    HtmlPage(const HtmlPage&) = delete;
    HtmlPage& operator=(const HtmlPage&) = delete;

    const std::string& title() const;
    // The address relative links start from (the page's, or its <base href>).
    const std::string& baseURL() const;
    // Once each, absolute.
    const std::vector<std::string>& missingStyleSheets() const;
    const std::vector<std::string>& imageURLs() const;

    // An image the page named has arrived; the next layout gives boxes without a size of
    // their own the image's size in points.
    void setImage(const std::string& url, std::shared_ptr<const render::Bitmap> image);

    // Lays the page out for a viewport (again only when the viewport or an image changed);
    // answers the size of the content.
    render::Size layout(render::Size viewport);
    render::Size contentSize() const;
    // Draws what lies within `visible` (page points) at the canvas's origin.
    void draw(render::Canvas& canvas, const render::Rect& visible) const;
    // The absolute address of the link under a page point, if any.
    std::optional<std::string> linkAt(double x, double y) const;

private:
    HtmlPage();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};
