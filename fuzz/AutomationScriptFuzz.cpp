// Automation scripts: each line is read on its own.
#include "host/AutomationScript.h"

#include <cmath>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view script(reinterpret_cast<const char*>(data), size);
    while (!script.empty()) {
        const size_t end = script.find('\n');
        const host::ScriptLineResult result = host::parseScriptLine(script.substr(0, end));
        if (result.command) {
            const host::ScriptCommand& c = *result.command;
            // Numbers that reach the driver are real ones.
            for (double v : {c.x1, c.y1, c.x2, c.y2, c.ms}) {
                if (!std::isfinite(v)) {
                    __builtin_trap();
                }
            }
        } else if (result.error.empty()) {
            __builtin_trap(); // a refused line always says why
        }
        if (end == std::string_view::npos) {
            break;
        }
        script.remove_prefix(end + 1);
    }
    return 0;
}
