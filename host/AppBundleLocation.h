#pragma once
// Where the app's bundle (Info.plist, string tables, images, the default tone) lies for a
// program, found from the program's own place so that an installed copy never looks into
// the build tree: installed beside it (bin/ → share/chimora/Chimora.app), or in the build
// tree a few folders up (build/host/chimora → build/Chimora.app).
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The folders tried, in order, for a program at `program`.
std::vector<std::filesystem::path> appBundleCandidates(const std::filesystem::path& program);
// The first candidate that holds an Info.plist.
std::optional<std::filesystem::path> findAppBundle(const std::filesystem::path& program);
// The running program's own file (empty when the system does not tell).
std::filesystem::path runningProgram();

} // namespace host
