// Property lists the app reads from its device: its user defaults file and its bundle's
// Info.plist (XML or binary). The first byte picks the file, the rest is its contents.
#include "fuzz/FuzzDevice.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSUserDefaults.h"

#include <cstdint>
#include <fstream>
#include <string>

namespace {

std::shared_ptr<host::DeviceRoot> device;
const std::string kDefaultsPath = "/var/mobile/Library/Preferences/fuzz.plist";
const std::string kBundlePath = "/var/mobile/Fuzz.app";

void write(const std::string& devicePath, const char* data, size_t size) {
    auto path = device->hostPath(devicePath);
    std::ofstream out(*path, std::ios::binary | std::ios::trunc);
    out.write(data, static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    device = fuzzsupport::installDevice();
    std::error_code ec;
    std::filesystem::create_directories(*device->hostPath(kBundlePath), ec);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const char* contents = reinterpret_cast<const char*>(data) + 1;
    if (data[0] & 1) {
        write(kBundlePath + "/Info.plist", contents, size - 1);
        NSBundle bundle(kBundlePath);
        (void)bundle.bundleIdentifier();
        (void)bundle.objectForInfoDictionaryKey("CFBundleDisplayName");
        (void)bundle.objectForInfoDictionaryKey("CFBundleVersion");
        return 0;
    }
    write(kDefaultsPath, contents, size - 1);
    NSUserDefaults defaults(kDefaultsPath);
    (void)defaults.stringForKey("current_selected_tone");
    (void)defaults.boolForKey("prefetch_toggle_off");
    (void)defaults.hasObjectForKey("x");
    // What was read is written back whole, and reads the same again.
    defaults.setObject("a.caf", "current_selected_tone");
    NSUserDefaults reread(kDefaultsPath);
    if (reread.stringForKey("current_selected_tone") != std::optional<std::string>("a.caf")) {
        __builtin_trap();
    }
    return 0;
}
