// String tables (Localizable.strings), in UTF-8 or UTF-16 with a byte-order mark.
#include "platform/foundation/StringsFile.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const StringsFile::Result result = StringsFile::parse(bytes);
    // A table read whole reads the same the second time: the parser keeps no state.
    const StringsFile::Result again = StringsFile::parse(bytes);
    if (again.complete != result.complete || again.entries != result.entries) {
        __builtin_trap();
    }
    return 0;
}
