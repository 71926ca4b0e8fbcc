// Percent escaping and URL parsing: catalogue names and URLs become request URLs and file
// names through these.
#include "platform/foundation/NSURL.h"
#include "platform/foundation/PercentEscapes.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);

    const std::string escaped = stringByAddingPercentEscapesUsingEncoding(text);
    for (char c : escaped) {
        const auto u = static_cast<unsigned char>(c);
        require(u > 0x20 && u < 0x7F && std::strchr("\"<>\\^`{|}", c) == nullptr);
    }
    // Escaping is undone by unescaping, for every text that is UTF-8.
    if (auto plain = stringByReplacingPercentEscapesUsingEncoding(escaped)) {
        require(*plain == text);
    }
    if (auto unescaped = stringByReplacingPercentEscapesUsingEncoding(text)) {
        require(unescaped->size() <= text.size());
    }

    if (auto url = NSURL::URLWithString(text)) {
        require(url->absoluteString() == text);
        (void)url->lastPathComponent();
        (void)url->isFileURL();
    }
    if (auto url = NSURL::URLWithString(escaped)) {
        (void)url->path();
        (void)url->lastPathComponent();
    }
    const NSURL file = NSURL::fileURLWithPath(text);
    require(file.isFileURL());
    (void)file.lastPathComponent();
    return 0;
}
