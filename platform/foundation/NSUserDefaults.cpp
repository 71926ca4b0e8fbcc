/*
 * Holds the settings in memory as a property list, loaded from one file by the first call that
 * takes the mutex, and writes the whole list back after every change. Each public method locks and
 * calls loadLocked() before touching values_. Changes end in synchronizeLocked(), which records in
 * unsaved_ whether the write failed so that synchronize() can try again later.
 */
#include "platform/foundation/NSUserDefaults.h"

#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/SharedInstance.h"

#include <charconv>

namespace {

// Used when the bundle names no identifier (a bundle without Info.plist).
constexpr const char* kFallbackIdentifier = "com.chimora.Chimora";

SharedInstance<NSUserDefaults>& sharedDefaults() {
    static SharedInstance<NSUserDefaults> defaults;
    return defaults;
}

} // namespace

std::shared_ptr<NSUserDefaults> NSUserDefaults::standardUserDefaults() {
    return sharedDefaults().get([] {
        const std::string identifier =
            NSBundle::mainBundle()->bundleIdentifier().value_or(kFallbackIdentifier);
        // The path is <first Library directory>/Preferences/<identifier>.plist.
        const std::string library =
            NSSearchPathForDirectoriesInDomains(NSLibraryDirectory, NSUserDomainMask, true).front();
        return std::make_shared<NSUserDefaults>(
            stringByAppendingPathComponent(library, "Preferences/" + identifier + ".plist"));
    });
}

void NSUserDefaults::resetStandardUserDefaultsForTesting() {
    sharedDefaults().resetForTesting();
}

NSUserDefaults::NSUserDefaults(std::string devicePath) : devicePath_(std::move(devicePath)) {}

void NSUserDefaults::loadLocked() const {
    if (loaded_) {
        return;
    }
    // Set before reading, so a missing or unreadable file is not tried again on later calls and
    // the defaults stay empty.
    loaded_ = true;
    auto fm = NSFileManager::defaultManager();
    if (!fm->fileExistsAtPath(devicePath_)) {
        return;
    }
    auto bytes = fm->contentsAtPath(devicePath_);
    if (auto read = bytes ? PropertyList::dictionaryFromBytes(*bytes) : std::nullopt) {
        values_ = std::move(*read);
        return;
    }
    // Keep the bad file for whoever wants to look at it, out of the way of the next write.
    const std::string aside = devicePath_ + ".corrupt";
    // Any earlier .corrupt copy is deleted first, so only the latest bad file is kept.
    fm->removeItemAtPath(aside);
    fm->moveItemAtPath(devicePath_, aside);
}

bool NSUserDefaults::boolForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    // Typed values are tried in this order: boolean, then integer, then real, then a string read
    // as text.
    if (auto flag = values_.booleanForKey(key)) {
        return *flag;
    }
    if (auto number = values_.integerForKey(key)) {
        return *number != 0;
    }
    if (auto number = values_.realForKey(key)) {
        return *number != 0;
    }
    const std::string text = values_.stringForKey(key).value_or("");
    const size_t start = text.find_first_not_of(" \t\n");
    if (start == std::string::npos) {
        return false;
    }
    // Only the first non-blank character decides, so "yes", "True" and "t" all give true.
    const char c = text[start];
    if (c == 'Y' || c == 'y' || c == 'T' || c == 't') {
        return true;
    }
    // The number the text starts with, as the device reads one.
    long long number = 0;
    // A leading "+" is skipped because from_chars rejects it. When there are no digits the number
    // stays 0, so "no", "-" or "abc" give false, while "12abc" and "-3" give true.
    std::from_chars(text.data() + start + (c == '+' ? 1 : 0), text.data() + text.size(), number);
    return number != 0;
}

std::optional<std::string> NSUserDefaults::stringForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    // textForKey turns integers and reals into decimal text, so a number stored under the key
    // comes back as a string.
    return values_.textForKey(key);
}

bool NSUserDefaults::hasObjectForKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadLocked();
    return values_.hasKey(key);
}

void NSUserDefaults::setBool(bool value, const std::string& key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    values_.setBoolean(key, value);
    // The write happens while the lock is held, so a failed write leaves unsaved_ set for
    // synchronize() to retry.
    synchronizeLocked();
}

void NSUserDefaults::setObject(const std::string& value, const std::string& key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    values_.setString(key, value);
    synchronizeLocked();
}

void NSUserDefaults::removeObjectForKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    loadLocked();
    values_.remove(key);
    synchronizeLocked();
}

bool NSUserDefaults::synchronize() {
    std::lock_guard lock(mutex_);
    loadLocked();
    // Nothing is written when the last write succeeded; otherwise it writes again and answers
    // whether that worked.
    return !unsaved_ || synchronizeLocked();
}

bool NSUserDefaults::synchronizeLocked() {
    unsaved_ = !writeLocked();
    return !unsaved_;
}

bool NSUserDefaults::writeLocked() {
    auto bytes = values_.xmlData();
    if (!bytes) {
        return false;
    }
    auto fm = NSFileManager::defaultManager();
    // Creates the Preferences directory with its parents before the file is written.
    fm->createDirectoryAtPath(stringByDeletingLastPathComponent(devicePath_), true);
    return fm->createFileAtPath(devicePath_, *bytes);
}
