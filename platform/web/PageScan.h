#pragma once
// A quick look through a page's markup for the style sheets it links and the pictures it
// shows, so a loader can ask for them while the page still waits to be laid out. No style
// is applied and nothing measured: a hint, much cheaper than parsing the page for good,
// whose own lists stay the last word (sheets imported by sheets or pictures named only in
// style come from there).
#include <string>
#include <string_view>
#include <vector>

namespace PageScan {

struct Resources {
    std::vector<std::string> styleSheets; // absolute, once each, in the page's order
    std::vector<std::string> images;
};

// `baseURL` is the page's own absolute address; a <base> on the page takes over from it.
Resources scan(std::string_view html, const std::string& baseURL);

// Whether the markup could link a style sheet at all (much cheaper than a scan): a page that
// links none can be parsed for good at once.
bool mayLinkStyleSheets(std::string_view html);

} // namespace PageScan
