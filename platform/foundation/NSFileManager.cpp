/*
 * Every method maps a device path to a host path through the device host and answers false or
 * absent when that fails. It then works through std::filesystem with error codes, or POSIX calls,
 * so nothing throws. File creation writes a temporary file from mkstemp beside the target and
 * renames it into place. No-overwrite creation and moves use renameat2 with RENAME_NOREPLACE,
 * falling back to link or plain rename where that flag is unsupported. Copies go through copyTree,
 * which uses the device's own copy for regular files.
 */
#include "platform/foundation/NSFileManager.h"

#include "platform/foundation/DeviceFiles.h"
#include "platform/foundation/DeviceHost.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Absent when the device path has no host counterpart; every public method checks this before
// touching the disk.
std::optional<fs::path> mapped(const std::string& path) {
    return platform::deviceHost().hostPath(path);
}

// symlink_status does not follow links, so a dangling link counts as something present, unlike
// fileExistsAtPath.
bool somethingAt(const fs::path& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Copies without replacing anything; a half-made copy is removed unless the destination
// turned out to be someone else's.
bool copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    // symlink_status keeps a link to a file from counting as a regular file, so links go through
    // fs::copy with copy_symlinks and stay links.
    if (fs::is_regular_file(fs::symlink_status(from, ec))) {
        return platform::copyFileOnDevice(from, to);
    }
    // Folders and links: the library's copy, whose file contents bypass the device's
    // storage check (the app copies single files only).
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec) {
        return true;
    }
    if (ec != std::errc::file_exists) {
        std::error_code ignored;
        fs::remove_all(to, ignored);
    }
    return false;
}

} // namespace

std::shared_ptr<NSFileManager> NSFileManager::defaultManager() {
    // A function-local static is initialized once, safely across threads, so every call returns
    // the same instance.
    static const auto manager = std::make_shared<NSFileManager>();
    return manager;
}

bool NSFileManager::fileExistsAtPath(const std::string& path) const {
    return fileExistsAtPath(path, nullptr);
}

bool NSFileManager::fileExistsAtPath(const std::string& path, bool* isDirectory) const {
    auto host = mapped(path);
    if (!host) {
        return false;
    }
    std::error_code ec;
    // fs::status follows links; any error, such as a refused permission, also answers false.
    fs::file_status status = fs::status(*host, ec);
    if (ec || !fs::exists(status)) {
        return false;
    }
    // On a false answer the caller's flag is left untouched.
    if (isDirectory != nullptr) {
        *isDirectory = fs::is_directory(status);
    }
    return true;
}

std::optional<std::vector<std::string>>
NSFileManager::contentsOfDirectoryAtPath(const std::string& path) const {
    auto host = mapped(path);
    if (!host) {
        return std::nullopt;
    }
    std::error_code ec;
    fs::directory_iterator it(*host, ec);
    if (ec) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    // Incrementing with an error code means a failure partway through discards the partial list
    // instead of returning it.
    for (fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) {
            return std::nullopt;
        }
        names.push_back(it->path().filename().string());
    }
    if (ec) {
        return std::nullopt;
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool NSFileManager::createDirectoryAtPath(const std::string& path,
                                          bool withIntermediateDirectories) const {
    auto host = mapped(path);
    if (!host) {
        return false;
    }
    std::error_code ec;
    if (withIntermediateDirectories) {
        // create_directories reports no error when the directory already exists. The is_directory
        // check makes that case succeed, while a file already at the path fails.
        fs::create_directories(*host, ec);
        return !ec && fs::is_directory(*host, ec);
    }
    // create_directory answers false without an error when the directory exists.
    return fs::create_directory(*host, ec) && !ec;
}

bool NSFileManager::createFileAtPath(const std::string& path, const std::string& contents) const {
    // The short form always replaces an existing file atomically.
    return createFileAtPath(path, contents, NSDataWritingAtomic);
}

bool NSFileManager::createFileAtPath(const std::string& path, const std::string& contents,
                                     NSDataWritingOptions options) const {
    auto host = mapped(path);
    // A path ending in '/' has an empty file name, so there is nothing to name the file.
    if (!host || host->filename().empty()) {
        return false;
    }
    std::error_code ec;
    // Only a real directory at the name refuses; a link is not followed here.
    if (fs::is_directory(fs::symlink_status(*host, ec))) {
        return false;
    }
    // Options 3 (Atomic | WithoutOverwriting) give 3 & 2 = 2, so replace is false; options 1 give
    // 0, so replace is true.
    const bool replace = (options & NSDataWritingWithoutOverwriting) == 0;
    // This early check only avoids writing a temporary file for a name already taken; the final
    // step decides.
    if (!replace && somethingAt(*host)) {
        return false;
    }
    // For "/d/notes.txt" this is "/d/.notes.txt.XXXXXX": same folder, so the rename stays on one
    // file system. mkstemp replaces the six X's in place.
    std::string temp =
        (host->parent_path() / ("." + host->filename().string() + ".XXXXXX")).string();
    int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        return false;
    }
    // mkstemp makes the file private; give it the mode of an ordinary new file.
    ::fchmod(fd, 0644);
    bool ok = platform::writeToDevice(fd, temp, contents);
    // close runs even after a failed write, so the descriptor is released, and an error reported
    // only at close still fails the call.
    ok = ::close(fd) == 0 && ok;
    bool linked = false;
    if (ok && replace) {
        fs::rename(temp, *host, ec);
        ok = !ec;
    } else if (ok) {
        // Decided in the step that puts the file in place: of two writers of one name, the
        // first stays and the second fails.
        ok = ::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, host->c_str(), RENAME_NOREPLACE) == 0;
        if (!ok && (errno == EINVAL || errno == ENOSYS)) {
            // The link leaves the temporary name in place as well, so linked marks that it must
            // still be removed.
            ok = linked = ::link(temp.c_str(), host->c_str()) == 0; // refuses an existing name
        }
    }
    // After a rename the temporary name is gone; after a link or any failure it is removed here.
    if (!ok || linked) {
        fs::remove(temp, ec);
    }
    return ok;
}

std::optional<std::string> NSFileManager::contentsAtPath(const std::string& path) const {
    auto host = mapped(path);
    std::error_code ec;
    // is_regular_file follows links; directories, missing paths and errors all answer absent.
    if (!host || !fs::is_regular_file(*host, ec)) {
        return std::nullopt;
    }
    std::ifstream in(*host, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream buffer;
    // Copies the whole stream. Only a read error (bad) fails, so an empty file gives an empty
    // string.
    buffer << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return buffer.str();
}

bool NSFileManager::copyItemAtPath(const std::string& source,
                                   const std::string& destination) const {
    auto from = mapped(source);
    auto to = mapped(destination);
    // The destination check uses symlink_status, so even a dangling link there blocks the copy.
    if (!from || !to || !somethingAt(*from) || somethingAt(*to)) {
        return false;
    }
    return copyTree(*from, *to);
}

bool NSFileManager::moveItemAtPath(const std::string& source,
                                   const std::string& destination) const {
    auto from = mapped(source);
    auto to = mapped(destination);
    if (!from || !to || !somethingAt(*from) || somethingAt(*to)) {
        return false;
    }
    // RENAME_NOREPLACE keeps a writer that got there first from being overwritten.
    if (::renameat2(AT_FDCWD, from->c_str(), AT_FDCWD, to->c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    // EINVAL or ENOSYS mean the kernel or file system lacks RENAME_NOREPLACE, so a plain rename is
    // used.
    if (errno == EINVAL || errno == ENOSYS) {
        std::error_code ec;
        fs::rename(*from, *to, ec);
        return !ec;
    }
    // EXDEV means source and destination lie on different file systems, so the item is copied and
    // the source removed. Any other error, such as EEXIST from another writer, fails.
    if (errno != EXDEV || !copyTree(*from, *to)) {
        return false;
    }
    std::error_code ec;
    // A failure to remove the source is ignored; the move reports success once the copy exists.
    fs::remove_all(*from, ec);
    return true;
}

bool NSFileManager::replaceItemAtPath(const std::string& destination,
                                      const std::string& withItemAtPath) const {
    auto to = mapped(destination);
    auto from = mapped(withItemAtPath);
    // The destination need not exist; rename then simply creates the name.
    if (!from || !to || !somethingAt(*from)) {
        return false;
    }
    // rename(2) swaps the name over in one step; it refuses a file over a folder.
    return ::rename(from->c_str(), to->c_str()) == 0;
}

bool NSFileManager::removeItemAtPath(const std::string& path) const {
    auto host = mapped(path);
    // somethingAt lets a dangling link be found and removed.
    if (!host || !somethingAt(*host)) {
        return false;
    }
    std::error_code ec;
    fs::remove_all(*host, ec);
    return !ec;
}

std::optional<uint64_t> NSFileManager::fileSizeAtPath(const std::string& path) const {
    auto host = mapped(path);
    if (!host) {
        return std::nullopt;
    }
    std::error_code ec;
    // file_size follows links and reports an error for directories, which therefore answer absent.
    uintmax_t size = fs::file_size(*host, ec);
    if (ec) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(size);
}
