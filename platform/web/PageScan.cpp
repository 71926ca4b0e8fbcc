#include "platform/web/PageScan.h"

#include "platform/web/WebAddress.h"

#include <gumbo.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_set>

namespace PageScan {

namespace {

const char* attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    return a && a->value && *a->value ? a->value : nullptr;
}

// Resolved, in order, once each.
std::vector<std::string> resolved(const std::string& base, const std::vector<const char*>& refs) {
    std::vector<std::string> urls;
    std::unordered_set<std::string> seen;
    for (const char* ref : refs) {
        std::string url = WebAddress::resolve(base, ref);
        if (seen.insert(url).second) {
            urls.push_back(std::move(url));
        }
    }
    return urls;
}

struct Destroy {
    void operator()(GumboOutput* output) const {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

} // namespace

Resources scan(std::string_view html, const std::string& baseURL) {
    // The layout engine reads the page as a terminated string: it ends at a NUL.
    html = html.substr(0, html.find('\0'));
    std::unique_ptr<GumboOutput, Destroy> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
    if (!output) {
        return {};
    }
    // References are resolved once the whole page is seen: a <base> counts for all of them.
    std::string base = baseURL;
    bool baseSeen = false;
    std::vector<const char*> sheets, images; // alive as long as the output
    // Depth first in document order, without recursion: nesting may be as deep as a page likes.
    std::vector<const GumboNode*> pending{output->root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
            continue;
        }
        const GumboElement& e = node->v.element;
        if (e.tag == GUMBO_TAG_BASE && !baseSeen) {
            if (const char* href = attribute(e, "href")) {
                base = WebAddress::resolve(baseURL, href);
                baseSeen = true;
            }
        } else if (e.tag == GUMBO_TAG_LINK) {
            // Exactly as the layout engine takes a sheet from a link.
            const char* rel = attribute(e, "rel");
            const char* href = attribute(e, "href");
            if (rel && href && std::string_view(rel) == "stylesheet") {
                sheets.push_back(href);
            }
        } else if (e.tag == GUMBO_TAG_IMG) {
            if (const char* src = attribute(e, "src")) {
                images.push_back(src);
            }
        }
        for (unsigned i = e.children.length; i > 0; --i) {
            pending.push_back(static_cast<const GumboNode*>(e.children.data[i - 1]));
        }
    }
    return {resolved(base, sheets), resolved(base, images)};
}

bool mayLinkStyleSheets(std::string_view html) {
    constexpr std::string_view tag = "<link";
    return std::search(html.begin(), html.end(), tag.begin(), tag.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != html.end();
}

} // namespace PageScan
