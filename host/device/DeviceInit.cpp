/*
 * Lays out a device root folder. The home folders come first; then each requested app root gets a
 * messenger bundle, either one already present or a new UUID-named folder holding a generated tone
 * file. messengerToneBytes builds that tone in memory as a Core Audio Format byte string.
 * initDevice collects the device paths of the bundles into its result and stops at the first
 * error.
 */
#include "host/device/DeviceInit.h"

#include "platform/foundation/NSUUID.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numbers>

namespace fs = std::filesystem;

namespace host {

namespace {

constexpr const char* kModernRoot = "var/mobile/Containers/Bundle/Application";
constexpr const char* kLegacyRoot = "var/mobile/Applications";
constexpr const char* kMessengerBundle = "MicroMessenger.app";

// Writes the low `bytes` bytes of value, most significant first: value 32 over 8 bytes gives seven
// zero bytes and then 0x20.
void putBigEndian(std::string& out, uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
    }
}

// A device path is the path relative to the root, with a leading slash and forward separators.
std::string devicePathOf(const fs::path& relative) {
    return "/" + relative.generic_string();
}

// Answers the device path of the messenger bundle under `rootRel`, creating one if none.
bool ensureMessenger(const fs::path& root, const fs::path& rootRel, std::string& bundle,
                     std::string& error) {
    std::error_code ec;
    const fs::path dir = root / rootRel;
    // A missing or unreadable root directory sets ec and ends the loop at once, so the code goes
    // on to create a bundle; otherwise the first entry holding the bundle wins.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (fs::exists(it->path() / kMessengerBundle, ec)) {
            bundle = devicePathOf(rootRel / it->path().filename() / kMessengerBundle);
            return true;
        }
    }
    // A fresh UUID folder on each creation; the bundle folder and all its parents are created in
    // one call.
    const fs::path rel = rootRel / NSUUID().UUIDString() / kMessengerBundle;
    fs::create_directories(root / rel, ec);
    if (ec) {
        error = "cannot create " + (root / rel).string() + ": " + ec.message();
        return false;
    }
    std::ofstream out(root / rel / "in.caf", std::ios::binary | std::ios::trunc);
    const std::string bytes = messengerToneBytes();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // close() flushes, so checking the stream afterwards catches a failed write as well as a file
    // that never opened.
    if (!out) {
        error = "cannot write " + (root / rel / "in.caf").string();
        return false;
    }
    bundle = devicePathOf(rel);
    return true;
}

} // namespace

std::string messengerToneBytes() {
    constexpr double kRate = 8000;
    constexpr int kFrames = 2400; // 0.3 s
    std::string out = "caff";
    putBigEndian(out, 1, 2); // version
    putBigEndian(out, 0, 2); // flags

    out += "desc";
    // The desc chunk is 32 bytes: an 8-byte rate, a 4-character format and five 4-byte fields.
    putBigEndian(out, 32, 8);
    uint64_t rateBits = 0;
    static_assert(sizeof(double) == sizeof(uint64_t));
    double rate = kRate;
    // The rate is stored as the raw bits of the double, copied into an integer so putBigEndian can
    // emit them byte by byte.
    std::memcpy(&rateBits, &rate, sizeof rateBits);
    putBigEndian(out, rateBits, 8);
    out += "lpcm";
    putBigEndian(out, 0, 4); // integer samples, big-endian
    putBigEndian(out, 2, 4); // bytes per packet
    putBigEndian(out, 1, 4); // frames per packet
    putBigEndian(out, 1, 4); // channels
    putBigEndian(out, 16, 4);

    out += "data";
    // The data chunk holds the 4-byte edit count plus 2 bytes per frame: 4 + 2 × 2400 = 4804.
    putBigEndian(out, 4 + 2 * kFrames, 8);
    putBigEndian(out, 0, 4); // edit count
    for (int i = 0; i < kFrames; ++i) {
        // A soft two-note chime, faded out so it ends without a click.
        const double t = i / kRate;
        const double fade = 1.0 - static_cast<double>(i) / kFrames;
        // The first 1200 frames play at 880 Hz and the rest at 1320 Hz; the fade falls linearly
        // from 1 toward 0, and the peak of 9000 stays inside the 16-bit range.
        const double freq = i < kFrames / 2 ? 880.0 : 1320.0;
        const auto sample = static_cast<int16_t>(
            std::lround(9000.0 * fade * std::sin(2 * std::numbers::pi * freq * t)));
        // Negative samples are written as their two's-complement bits, so -1 becomes 0xFFFF.
        putBigEndian(out, static_cast<uint16_t>(sample), 2);
    }
    return out;
}

DeviceInitResult initDevice(const fs::path& root, const DeviceInitOptions& options) {
    DeviceInitResult result;
    std::error_code ec;
    // create_directories does not treat an existing folder as an error, so a second run passes
    // this step.
    for (const char* dir :
         {"var/mobile/Documents", "var/mobile/Library/Preferences", "var/mobile/Library/Caches"}) {
        fs::create_directories(root / dir, ec);
        if (ec) {
            result.error = "cannot create " + (root / dir).string() + ": " + ec.message();
            return result;
        }
    }
    std::vector<const char*> roots;
    if (options.messenger) {
        roots.push_back(kModernRoot);
    }
    if (options.legacyMessenger) {
        roots.push_back(kLegacyRoot);
    }
    // The modern root comes first, so messengerBundles lists bundles in that order; a failure
    // returns with ok still false and leaves bundles made earlier on disk.
    for (const char* messengerRoot : roots) {
        std::string bundle;
        if (!ensureMessenger(root, messengerRoot, bundle, result.error)) {
            return result;
        }
        result.messengerBundles.push_back(bundle);
    }
    result.ok = true;
    return result;
}

} // namespace host
