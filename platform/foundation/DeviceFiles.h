#pragma once
// Writing file contents on the device. Every write of the platform goes through here, so
// that a device whose storage is full (see DeviceHost::writableBytes) fails the same way
// wherever it is written.
#include <filesystem>
#include <string_view>

namespace platform {

// Writes all of `bytes` to `fd`, the open file at machine path `file`. False, with errno
// set (ENOSPC when the device is full), when not all of them went in.
bool writeToDevice(int fd, const std::filesystem::path& file, std::string_view bytes);

// Copies the regular file `from` to `to`, which must not exist yet. On failure nothing is
// left at `to`.
bool copyFileOnDevice(const std::filesystem::path& from, const std::filesystem::path& to);

} // namespace platform
