/*
 * Finds a built-in page file by its exact name, scanning the embedded table in order, and answers
 * its bytes as a view into that table with a content type chosen from the name's ending.
 */
#include "service/PageFiles.h"

namespace chimora::service {

namespace {

// Only the final suffix counts, and it is case-sensitive; any other ending gets the generic binary
// type.
const char* contentTypeFor(std::string_view name) {
    auto endsWith = [&](std::string_view ext) {
        return name.size() >= ext.size() && name.substr(name.size() - ext.size()) == ext;
    };
    if (endsWith(".html")) {
        return "text/html; charset=utf-8";
    }
    if (endsWith(".css")) {
        return "text/css; charset=utf-8";
    }
    if (endsWith(".png")) {
        return "image/png";
    }
    return "application/octet-stream";
}

} // namespace

std::optional<PageFile> pageFile(std::string_view name) {
    for (std::size_t i = 0; i < kEmbeddedFileCount; ++i) {
        const EmbeddedFile& f = kEmbeddedFiles[i];
        if (name == f.name) {
            return PageFile{{reinterpret_cast<const char*>(f.data), f.size}, contentTypeFor(name)};
        }
    }
    return std::nullopt;
}

} // namespace chimora::service
