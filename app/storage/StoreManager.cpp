/*
 * Keeps tone files in three user directories: downloaded tones and pretones under Documents, and a
 * tone cache under Library/Caches. load, handed to LoadRegistry, creates any of them that is
 * missing. Previews are written into pretones without overwriting, moved into tones by
 * movePretoneToTones and wiped by clearCache. Downloaded tones are listed by their .caf suffix and
 * removed by name. Names given by callers pass isSafeFileName before they become paths, and the
 * methods that delete or move files assert the main thread.
 */
#include "app/storage/StoreManager.h"

#include "platform/foundation/LoadRegistry.h"
#include "platform/foundation/MainThread.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/SearchPaths.h"

namespace {

// Hands load to the registry at static initialisation; the directories exist only once the
// registry has run it.
const LoadRegistrar storeManagerLoad(&StoreManager::load);

const std::string kCafSuffix = ".caf";

// Case-sensitive: "bell.caf" and ".caf" match, "bell.CAF" and "caf" do not.
bool hasCafSuffix(const std::string& name) {
    return name.size() >= kCafSuffix.size() &&
           name.compare(name.size() - kCafSuffix.size(), kCafSuffix.size(), kCafSuffix) == 0;
}

// Gives an empty string when the platform names no directory; load, entryPath and
// getDownloadedFileNames take empty to mean there is no store.
std::string userDirectory(NSSearchPathDirectory directory, const std::string& component) {
    auto paths = NSSearchPathForDirectoriesInDomains(directory, NSUserDomainMask, true);
    if (paths.empty()) {
        return {};
    }
    return stringByAppendingPathComponent(paths.front(), component);
}

// The path of `name` inside `dir`; absent when either cannot make a path of the store.
std::optional<std::string> entryPath(const std::string& dir, const std::string& name) {
    // Example: "../x" is refused for its '/', so no name reaches outside `dir`.
    if (dir.empty() || !StoreManager::isSafeFileName(name)) {
        return std::nullopt;
    }
    return stringByAppendingPathComponent(dir, name);
}

} // namespace

void StoreManager::load() {
    auto fm = NSFileManager::defaultManager();
    for (const auto& dir : {getPathForDocumentsTonesDir(), getPathForDocumentsPretonesDir(),
                            getPathForTonesCacheDir()}) {
        // Directories already there are left as they are, and a failed creation is not reported.
        if (!dir.empty() && !fm->fileExistsAtPath(dir)) {
            fm->createDirectoryAtPath(dir, false);
        }
    }
}

std::string StoreManager::getPathForDocumentsTonesDir() {
    return userDirectory(NSDocumentDirectory, "tones/");
}

std::string StoreManager::getPathForDocumentsPretonesDir() {
    return userDirectory(NSDocumentDirectory, "pretones/");
}

std::string StoreManager::getPathForTonesCacheDir() {
    return userDirectory(NSLibraryDirectory, "Caches/tones/");
}

// Compares only the first kToneFileMagic.size() bytes; shorter data gives a shorter substring,
// which compares unequal instead of reading past the end.
bool StoreManager::isToneFileData(std::string_view bytes) {
    return bytes.substr(0, kToneFileMagic.size()) == kToneFileMagic;
}

// Example: "ring.caf" passes; "", ".", "..", "a/b" and a name holding a NUL byte do not.
bool StoreManager::isSafeFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// Example: "bell" gives "bell.caf", "bell.caf" stays, and "bell.CAF" gives "bell.CAF.caf".
std::optional<std::string> StoreManager::fullToneFileName(const std::string& name) {
    if (!isSafeFileName(name)) {
        return std::nullopt;
    }
    return hasCafSuffix(name) ? name : name + kCafSuffix;
}

std::vector<std::string> StoreManager::getDownloadedFileNames() {
    std::vector<std::string> names;
    const std::string dir = getPathForDocumentsTonesDir();
    if (dir.empty()) {
        return names;
    }
    auto entries = NSFileManager::defaultManager()->contentsOfDirectoryAtPath(dir);
    // A directory that cannot be listed gives the same empty result as an empty one.
    if (!entries) {
        return names;
    }
    for (auto& entry : *entries) {
        if (hasCafSuffix(entry)) {
            names.push_back(std::move(entry));
        }
    }
    return names;
}

int StoreManager::getDownloadedFileCount() {
    // Lists the directory again on each call.
    return static_cast<int>(getDownloadedFileNames().size());
}

bool StoreManager::removeFile(const std::string& name) {
    CHIMORA_ASSERT_MAIN_THREAD();
    auto file = fullToneFileName(name);
    // The name may come with or without its .caf suffix.
    auto path = file ? entryPath(getPathForDocumentsTonesDir(), *file) : std::nullopt;
    return path && NSFileManager::defaultManager()->removeItemAtPath(*path);
}

// Unlike getDownloadedFileNames, there is no suffix filter, and a failed listing is absent rather
// than empty.
std::optional<std::vector<std::string>> StoreManager::getPretonedFileNames() {
    return NSFileManager::defaultManager()->contentsOfDirectoryAtPath(
        getPathForDocumentsPretonesDir());
}

bool StoreManager::clearCache() {
    CHIMORA_ASSERT_MAIN_THREAD();
    const std::string dir = getPathForDocumentsPretonesDir();
    auto fm = NSFileManager::defaultManager();
    auto entries = fm->contentsOfDirectoryAtPath(dir);
    if (!entries) {
        // Nothing to list counts as cleared.
        return true;
    }
    for (const auto& entry : *entries) {
        if (!fm->removeItemAtPath(stringByAppendingPathComponent(dir, entry))) {
            // Stops at the first entry it cannot remove; entries removed before it stay removed,
            // and later ones are not tried.
            return false;
        }
    }
    return true;
}

bool StoreManager::storePretones(const std::optional<std::string>& data,
                                 const std::string& fileName) {
    auto path = entryPath(getPathForDocumentsPretonesDir(), fileName);
    // False for no data, an unsafe name or an unknown directory.
    if (!data || !path) {
        return false;
    }
    // The only guard against two previews writing one name: the first one stays, decided
    // where the file is put in place, so two writers at once cannot both pass.
    return NSFileManager::defaultManager()->createFileAtPath(*path, *data,
                                                             NSDataWritingWithoutOverwriting);
}

bool StoreManager::movePretoneToTones(const std::string& fileName) {
    CHIMORA_ASSERT_MAIN_THREAD();
    auto source = entryPath(getPathForDocumentsPretonesDir(), fileName);
    auto destination = entryPath(getPathForDocumentsTonesDir(), fileName);
    if (!source || !destination) {
        return false;
    }
    auto fm = NSFileManager::defaultManager();
    // A preview that was never stored, or was cleared, is refused before the move is tried.
    if (!fm->fileExistsAtPath(*source)) {
        return false;
    }
    // Fails when the tones directory already holds the name: a tone is never replaced.
    return fm->moveItemAtPath(*source, *destination);
}
