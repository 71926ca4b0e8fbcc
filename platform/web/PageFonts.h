#pragma once
// The fonts a page asks for, under the handles the layout keeps, with their metrics and a
// cache of word widths (a page measures the same words many times while it lays out).
#include "platform/render/Canvas.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

class PageFonts {
public:
    enum Decoration : unsigned { None = 0, Underline = 1, LineThrough = 2, Overline = 4 };

    struct Entry {
        render::Font font;
        render::FontMetrics metrics;
        unsigned decoration = None;
        std::unordered_map<std::string, double> widths;
    };

    // `families` as a style sheet writes them ("'Helvetica Neue', Arial, sans-serif");
    // names the machine lacks fall through to the next and finally to the system font.
    // Answers a handle, never 0.
    uintptr_t add(std::string_view families, double size, bool bold, bool italic,
                  unsigned decoration);
    void remove(uintptr_t handle);
    // Null for an unknown handle.
    const Entry* find(uintptr_t handle) const;
    double textWidth(uintptr_t handle, std::string_view text);

    // The family list Pango is given for a style sheet's list.
    static std::string familyList(std::string_view families);

private:
    std::map<uintptr_t, std::unique_ptr<Entry>> entries_;
    uintptr_t next_ = 1;
};
