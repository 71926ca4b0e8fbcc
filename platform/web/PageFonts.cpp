/*
 * Keeps the fonts a page's layout asks for, each under an integer handle, and turns a style
 * sheet's family list into the comma-separated list handed to the font system. add builds a font,
 * reads its metrics once and files it under a fresh handle. textWidth measures a string once per
 * font and answers later calls for that string from the font's own cache. remove drops a font
 * together with its cache.
 */
#include "platform/web/PageFonts.h"

#include <cctype>

namespace {

// Strips whitespace and quote characters from both ends, so a name written as ' "Helvetica Neue" '
// gives Helvetica Neue; quotes inside a name stay.
std::string_view trim(std::string_view s) {
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.front())) || s.front() == '"' ||
                          s.front() == '\'')) {
        s.remove_prefix(1);
    }
    while (!s.empty() && (std::isspace(static_cast<unsigned char>(s.back())) || s.back() == '"' ||
                          s.back() == '\'')) {
        s.remove_suffix(1);
    }
    return s;
}

// Compares byte by byte through tolower; strings of different lengths never match.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

} // namespace

// Example: "'Helvetica Neue', system-ui, Arial" gives Helvetica Neue,Arial, and a list of only
// system names gives an empty string.
std::string PageFonts::familyList(std::string_view families) {
    std::string out;
    while (!families.empty()) {
        const size_t comma = families.find(',');
        std::string_view name = trim(families.substr(0, comma));
        families =
            comma == std::string_view::npos ? std::string_view() : families.substr(comma + 1);
        // The platform's own face: the system font, which the list ends with anyway.
        if (name.empty() || equalsIgnoringCase(name, "-apple-system") ||
            equalsIgnoringCase(name, "system-ui")) {
            continue;
        }
        if (!out.empty()) {
            out += ",";
        }
        out += name;
    }
    return out;
}

uintptr_t PageFonts::add(std::string_view families, double size, bool bold, bool italic,
                         unsigned decoration) {
    auto entry = std::make_unique<Entry>();
    entry->font.size = size;
    entry->font.bold = bold;
    entry->font.italic = italic;
    entry->font.family = familyList(families);
    entry->metrics = render::fontMetrics(entry->font);
    entry->decoration = decoration;
    // Handles count up from 1 and are not reused after remove, so add never answers 0 unless the
    // counter wraps.
    const uintptr_t handle = next_++;
    entries_.emplace(handle, std::move(entry));
    return handle;
}

void PageFonts::remove(uintptr_t handle) {
    entries_.erase(handle);
}

const PageFonts::Entry* PageFonts::find(uintptr_t handle) const {
    auto it = entries_.find(handle);
    return it == entries_.end() ? nullptr : it->second.get();
}

double PageFonts::textWidth(uintptr_t handle, std::string_view text) {
    auto it = entries_.find(handle);
    // An unknown handle or empty text answers 0 and caches nothing; other widths stay cached,
    // keyed by the exact text, until the font is removed.
    if (it == entries_.end() || text.empty()) {
        return 0;
    }
    Entry& e = *it->second;
    auto cached = e.widths.find(std::string(text));
    if (cached != e.widths.end()) {
        return cached->second;
    }
    const double w = render::measureText(text, e.font).w;
    e.widths.emplace(std::string(text), w);
    return w;
}
