#pragma once
// A simulated device for a fuzz target: a fresh folder of this machine holds the device's
// files for the whole run, removed at exit. The app's bundle is an empty folder, so texts
// show as their keys.
#include "host/device/DeviceInit.h"
#include "host/device/DeviceRoot.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace fuzzsupport {

inline std::filesystem::path& deviceFolder() {
    static std::filesystem::path folder;
    return folder;
}

inline void removeDeviceFolder() {
    std::error_code ec;
    std::filesystem::remove_all(deviceFolder(), ec);
}

// Installs the device as the platform's host and answers it.
inline std::shared_ptr<host::DeviceRoot> installDevice() {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    std::string pattern =
        ((ec ? std::filesystem::path("/tmp") : base) / "chimora-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    deviceFolder() = pattern;
    std::atexit(removeDeviceFolder);
    const std::filesystem::path root = deviceFolder() / "device";
    const std::filesystem::path bundle = deviceFolder() / "Chimora.app";
    std::filesystem::create_directories(bundle, ec);
    host::DeviceInitResult laidOut = host::initDevice(root, {});
    if (!laidOut.ok) {
        std::fprintf(stderr, "device: %s\n", laidOut.error.c_str());
        std::abort();
    }
    auto device = std::make_shared<host::DeviceRoot>(root, bundle);
    platform::setDeviceHost(device);
    return device;
}

} // namespace fuzzsupport
