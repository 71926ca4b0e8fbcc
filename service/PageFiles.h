#pragma once
// The service's own web pages and what they use (style sheet, picture), made from the files
// in service/pages/ and built into the program, so the pages travel with it.
#include <cstddef>
#include <optional>
#include <string_view>

namespace chimora::service {

struct EmbeddedFile {
    const char* name;
    const unsigned char* data;
    std::size_t size;
};
// Defined by the generated source; the last entry is all empty.
extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

struct PageFile {
    std::string_view body;
    const char* contentType;
};

// "about.html", "site.css", "logo.png"…; nothing for a name the service does not carry.
std::optional<PageFile> pageFile(std::string_view name);

} // namespace chimora::service
