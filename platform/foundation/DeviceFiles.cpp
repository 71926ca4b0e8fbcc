/*
 * Writes bytes and copies files on the device. Each byte count is first offered to the installed
 * DeviceHost, so a simulated full storage cuts the write short. copyFileOnDevice reads the source
 * in blocks and sends each block through writeToDevice. On any failure it removes the partly
 * written destination.
 */
#include "platform/foundation/DeviceFiles.h"

#include "platform/foundation/DeviceHost.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

bool writeToDevice(int fd, const std::filesystem::path& file, std::string_view bytes) {
    // With no host installed, every byte is granted and only the machine's disk can fail. Example:
    // for 10 bytes with 4 granted, 4 are written and the call fails with ENOSPC.
    const uint64_t granted =
        hasDeviceHost() ? deviceHost().writableBytes(file, bytes.size()) : bytes.size();
    const std::string_view taken = bytes.substr(0, granted);
    size_t done = 0;
    while (done < taken.size()) {
        ssize_t n = ::write(fd, taken.data() + done, taken.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<size_t>(n);
    }
    // Checked only after the granted prefix is written, so a full device still keeps what it took.
    if (taken.size() < bytes.size()) {
        errno = ENOSPC;
        return false;
    }
    return true;
}

bool copyFileOnDevice(const std::filesystem::path& from, const std::filesystem::path& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return false;
    }
    struct stat info {};
    if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(in);
        return false;
    }
    // O_EXCL: never write into something that appeared at the destination meanwhile.
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeToDevice(out, to, std::string_view(buffer, static_cast<size_t>(n)))) {
            ok = false;
            break;
        }
    }
    // A failing close can report a deferred write error, so it counts toward success. The source
    // is closed whatever happens.
    ok = ::close(out) == 0 && ok;
    ::close(in);
    // Removing the destination leaves nothing half-copied at `to`.
    if (!ok) {
        ::unlink(to.c_str());
    }
    return ok;
}

} // namespace platform
