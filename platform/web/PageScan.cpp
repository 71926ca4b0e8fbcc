#include "platform/web/PageScan.h"

#include "platform/web/WebAddress.h"

#include <gumbo.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>
#include <optional>
#include <unordered_set>

namespace PageScan {

namespace {

char lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// Resolved, in order, once each.
std::vector<std::string> resolved(const std::string& base, const std::vector<std::string>& refs) {
    std::vector<std::string> urls;
    std::unordered_set<std::string> seen;
    for (const std::string& ref : refs) {
        std::string url = WebAddress::resolve(base, ref);
        if (seen.insert(url).second) {
            urls.push_back(std::move(url));
        }
    }
    return urls;
}

// What the scan looks for on one element, as the parser's tree would hold it.
void collect(std::string_view tag, const std::string* rel, const std::string* href,
             const std::string* src, std::optional<std::string>& base,
             std::vector<std::string>& sheets, std::vector<std::string>& images) {
    if (tag == "base") {
        if (!base && href && !href->empty()) {
            base = *href;
        }
    } else if (tag == "link") {
        // Exactly as the layout engine takes a sheet from a link.
        if (rel && href && !href->empty() && *rel == "stylesheet") {
            sheets.push_back(*href);
        }
    } else if (tag == "img") {
        if (src && !src->empty()) {
            images.push_back(*src);
        }
    }
}

// The markup read as the parser's tokenizer reads it, but only as far as tags and their
// attributes: the elements named and where text runs raw. A page with a character
// reference in an address is left to the parser, which decodes it.
class Tokens {
public:
    std::optional<std::string> base;
    std::vector<std::string> sheets, images;

    // False when the parser must have the last word.
    bool read(std::string_view html) {
        html_ = html;
        at_ = 0;
        while ((at_ = html_.find('<', at_)) != std::string_view::npos) {
            ++at_;
            if (at_ >= html_.size()) {
                break;
            }
            const char c = html_[at_];
            if (isLetter(c)) {
                if (!startTag()) {
                    return false;
                }
            } else if (c == '/' && at_ + 1 < html_.size() && isLetter(html_[at_ + 1])) {
                ++at_;
                std::string ignored;
                tagName(ignored);
                if (!attributes(nullptr)) {
                    return true; // cut short inside the tag: nothing more to find
                }
            } else if (c == '!') {
                declaration();
            } else if (c == '?' || c == '/') {
                skipPast(">"); // a processing instruction or a bogus end tag: a comment
            }
            // Anything else: a lone '<' in text.
        }
        return true;
    }

private:
    struct Attribute {
        std::string name;
        std::string value;
    };

    void tagName(std::string& name) {
        while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '/' &&
               html_[at_] != '>') {
            name += lower(html_[at_++]);
        }
    }

    // Up to and past the '>' closing the tag; false when the markup ends first (the parser
    // drops such a tag). The first of a repeated attribute counts.
    bool attributes(std::vector<Attribute>* out) {
        while (true) {
            while (at_ < html_.size() && (isSpace(html_[at_]) || html_[at_] == '/')) {
                ++at_;
            }
            if (at_ >= html_.size()) {
                return false;
            }
            if (html_[at_] == '>') {
                ++at_;
                return true;
            }
            Attribute a;
            // A name may begin with '='; it ends at a space, '/', '>' or a later '='.
            do {
                a.name += lower(html_[at_++]);
            } while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '/' &&
                     html_[at_] != '>' && html_[at_] != '=');
            size_t next = at_;
            while (next < html_.size() && isSpace(html_[next])) {
                ++next;
            }
            if (next < html_.size() && html_[next] == '=') {
                at_ = next + 1;
                while (at_ < html_.size() && isSpace(html_[at_])) {
                    ++at_;
                }
                if (at_ < html_.size() && (html_[at_] == '"' || html_[at_] == '\'')) {
                    const size_t end = html_.find(html_[at_], at_ + 1);
                    if (end == std::string_view::npos) {
                        at_ = html_.size(); // the value runs to the end, and the tag with it
                        return false;
                    }
                    a.value = html_.substr(at_ + 1, end - at_ - 1);
                    at_ = end + 1;
                } else {
                    const size_t start = at_;
                    while (at_ < html_.size() && !isSpace(html_[at_]) && html_[at_] != '>') {
                        ++at_;
                    }
                    a.value = html_.substr(start, at_ - start);
                }
            }
            if (out && std::none_of(out->begin(), out->end(),
                                    [&](const Attribute& b) { return b.name == a.name; })) {
                out->push_back(std::move(a));
            }
        }
    }

    bool startTag() {
        std::string tag;
        tagName(tag);
        std::vector<Attribute> list;
        if (!attributes(&list)) {
            return true;
        }
        auto value = [&](const char* name) -> const std::string* {
            for (const Attribute& a : list) {
                if (a.name == name) {
                    return &a.value;
                }
            }
            return nullptr;
        };
        if (tag == "image") {
            tag = "img"; // the parser renames it
        }
        const std::string* rel = tag == "link" ? value("rel") : nullptr;
        const std::string* href = tag == "link" || tag == "base" ? value("href") : nullptr;
        const std::string* src = tag == "img" ? value("src") : nullptr;
        for (const std::string* v : {rel, href, src}) {
            if (v && v->find('&') != std::string::npos) {
                return false;
            }
        }
        collect(tag, rel, href, src, base, sheets, images);
        rawText(tag);
        return true;
    }

    // Inside these the text up to the element's own end tag holds no markup.
    void rawText(const std::string& tag) {
        static constexpr std::array<std::string_view, 8> kRaw = {
            "script", "style", "xmp", "iframe", "noembed", "noframes", "title", "textarea"};
        if (tag == "plaintext") {
            at_ = html_.size();
            return;
        }
        if (std::find(kRaw.begin(), kRaw.end(), tag) == kRaw.end()) {
            return;
        }
        while ((at_ = html_.find("</", at_)) != std::string_view::npos) {
            const size_t after = at_ + 2 + tag.size();
            bool same = after <= html_.size();
            for (size_t i = 0; same && i < tag.size(); ++i) {
                same = lower(html_[at_ + 2 + i]) == tag[i];
            }
            if (same && (after == html_.size() || isSpace(html_[after]) || html_[after] == '/' ||
                         html_[after] == '>')) {
                return; // the end tag is read as one
            }
            at_ += 2;
        }
        at_ = html_.size();
    }

    // After "<!": a comment, a doctype or some other declaration.
    void declaration() {
        ++at_;
        if (html_.substr(at_, 2) != "--") {
            skipPast(">");
            return;
        }
        at_ += 2;
        // "<!-->" and "<!--->" close at once; otherwise "-->" or "--!>" does.
        for (std::string_view shortEnd : {">", "->"}) {
            if (html_.substr(at_, shortEnd.size()) == shortEnd) {
                at_ += shortEnd.size();
                return;
            }
        }
        for (size_t dashes = html_.find("--", at_); dashes != std::string_view::npos;
             dashes = html_.find("--", dashes + 1)) {
            if (html_.substr(dashes + 2, 1) == ">" || html_.substr(dashes + 2, 2) == "!>") {
                at_ = dashes + (html_[dashes + 2] == '>' ? 3 : 4);
                return;
            }
        }
        at_ = html_.size();
    }

    void skipPast(std::string_view end) {
        const size_t found = html_.find(end, at_);
        at_ = found == std::string_view::npos ? html_.size() : found + end.size();
    }

    std::string_view html_;
    size_t at_ = 0;
};

const char* attribute(const GumboElement& element, const char* name) {
    const GumboAttribute* a = gumbo_get_attribute(&element.attributes, name);
    return a && a->value && *a->value ? a->value : nullptr;
}

struct Destroy {
    void operator()(GumboOutput* output) const {
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    }
};

// The tree as the layout engine's parser builds it: exact, and many times dearer.
Resources parsedScan(std::string_view html, const std::string& baseURL) {
    std::unique_ptr<GumboOutput, Destroy> output(
        gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size()));
    if (!output) {
        return {};
    }
    std::optional<std::string> base;
    std::vector<std::string> sheets, images;
    // Depth first in document order, without recursion: nesting may be as deep as a page likes.
    std::vector<const GumboNode*> pending{output->root};
    while (!pending.empty()) {
        const GumboNode* node = pending.back();
        pending.pop_back();
        if (node->type != GUMBO_NODE_ELEMENT && node->type != GUMBO_NODE_TEMPLATE) {
            continue;
        }
        const GumboElement& e = node->v.element;
        auto value = [&](const char* name) -> std::optional<std::string> {
            const char* v = attribute(e, name);
            return v ? std::optional<std::string>(v) : std::nullopt;
        };
        const char* tag = e.tag == GUMBO_TAG_BASE   ? "base"
                          : e.tag == GUMBO_TAG_LINK ? "link"
                          : e.tag == GUMBO_TAG_IMG  ? "img"
                                                    : nullptr;
        if (tag) {
            const auto rel = value("rel"), href = value("href"), src = value("src");
            collect(tag, rel ? &*rel : nullptr, href ? &*href : nullptr, src ? &*src : nullptr,
                    base, sheets, images);
        }
        for (unsigned i = e.children.length; i > 0; --i) {
            pending.push_back(static_cast<const GumboNode*>(e.children.data[i - 1]));
        }
    }
    // References are resolved once the whole page is seen: a <base> counts for all of them.
    const std::string from = base ? WebAddress::resolve(baseURL, *base) : baseURL;
    return {resolved(from, sheets), resolved(from, images)};
}

} // namespace

Resources scan(std::string_view html, const std::string& baseURL) {
    // The layout engine reads the page as a terminated string: it ends at a NUL.
    html = html.substr(0, html.find('\0'));
    Tokens tokens;
    if (!tokens.read(html)) {
        return parsedScan(html, baseURL);
    }
    const std::string from = tokens.base ? WebAddress::resolve(baseURL, *tokens.base) : baseURL;
    return {resolved(from, tokens.sheets), resolved(from, tokens.images)};
}

bool mayLinkStyleSheets(std::string_view html) {
    constexpr std::string_view tag = "<link";
    return std::search(html.begin(), html.end(), tag.begin(), tag.end(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == b;
           }) != html.end();
}

} // namespace PageScan
