#include "host/AppBundleLocation.h"

namespace fs = std::filesystem;

namespace host {
namespace {

// From the installed program's folder to the installed bundle, as the build's install
// layout puts them.
#ifndef CHIMORA_BUNDLE_FROM_PROGRAM
#define CHIMORA_BUNDLE_FROM_PROGRAM "../share/chimora/Chimora.app"
#endif

// The build tree keeps programs at most this deep below the bundle (tests/e2e/…).
constexpr int kBuildTreeDepth = 3;

} // namespace

std::vector<fs::path> appBundleCandidates(const fs::path& program) {
    const fs::path dir = program.parent_path();
    std::vector<fs::path> out{(dir / CHIMORA_BUNDLE_FROM_PROGRAM).lexically_normal()};
    fs::path up = dir;
    for (int i = 0; i < kBuildTreeDepth && up.has_relative_path(); ++i) {
        up = up.parent_path();
        out.push_back(up / "Chimora.app");
    }
    return out;
}

std::optional<fs::path> findAppBundle(const fs::path& program) {
    for (const auto& candidate : appBundleCandidates(program)) {
        std::error_code ec;
        if (fs::is_regular_file(candidate / "Info.plist", ec)) {
            return candidate;
        }
    }
    return std::nullopt;
}

fs::path runningProgram() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    return ec ? fs::path() : self;
}

} // namespace host
