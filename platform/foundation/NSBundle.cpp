/*
 * Answers resources, Info.plist entries and localized strings for an app bundle directory, with
 * one main bundle shared per process. Localizations are the bundle's ".lproj" folders.
 * preferredLocalization matches the device's preferred languages against them and falls back to
 * "en". Resource paths and string tables are both found through that choice. The folder list, the
 * info dictionary and each strings table are read once and cached under mutex_.
 */
#include "platform/foundation/NSBundle.h"

#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/SearchPaths.h"
#include "platform/foundation/SharedInstance.h"
#include "platform/foundation/StringsFile.h"

#include <algorithm>

namespace {

SharedInstance<NSBundle>& sharedBundle() {
    static SharedInstance<NSBundle> bundle;
    return bundle;
}

bool startsWith(const std::string& s, const std::string& prefix) {
    return s.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

std::shared_ptr<NSBundle> NSBundle::mainBundle() {
    // The first caller creates the bundle at the fixed app path; later callers get that same
    // instance until resetMainBundleForTesting.
    return sharedBundle().get(
        [] { return std::make_shared<NSBundle>("/Applications/Chimora.app"); });
}

void NSBundle::resetMainBundleForTesting() {
    sharedBundle().resetForTesting();
}

NSBundle::NSBundle(std::string bundlePath) : bundlePath_(std::move(bundlePath)) {}

std::vector<std::string> NSBundle::localizations() const {
    std::lock_guard lock(mutex_);
    if (localizations_) {
        return *localizations_;
    }
    std::vector<std::string> out;
    auto entries = NSFileManager::defaultManager()->contentsOfDirectoryAtPath(bundlePath_);
    for (const auto& entry : entries.value_or(std::vector<std::string>{})) {
        // Requiring a size above 6 skips an entry named just ".lproj"; "de.lproj" yields "de".
        if (entry.size() > 6 && entry.compare(entry.size() - 6, 6, ".lproj") == 0) {
            out.push_back(entry.substr(0, entry.size() - 6));
        }
    }
    // A missing bundle directory caches an empty list as well, so it is never read again.
    localizations_ = out;
    return out;
}

std::string NSBundle::preferredLocalization() const {
    const auto available = localizations();
    auto has = [&](const std::string& name) {
        return std::find(available.begin(), available.end(), name) != available.end();
    };
    // Tries languages in the device's order; the first that resolves in any of the three ways
    // below wins.
    for (const auto& language : platform::deviceHost().settings().preferredLanguages) {
        if (has(language)) {
            return language;
        }
        // Longest bundle localization that the language tag extends ("zh-Hans-CN").
        std::string best;
        for (const auto& candidate : available) {
            // Matching candidate plus "-" keeps "zh" from matching "zhx". Example: "zh-Hans-CN"
            // against "zh" and "zh-Hans" picks the longer "zh-Hans".
            if (startsWith(language, candidate + "-") && candidate.size() > best.size()) {
                best = candidate;
            }
        }
        if (!best.empty()) {
            return best;
        }
        // Region-only Chinese tags name the script by the region's custom.
        if (startsWith(language, "zh")) {
            // Example: "zh-TW" extends no "zh-Hant" folder name, so it maps here to "zh-Hant",
            // while "zh-CN" maps to "zh-Hans". Either applies only if that folder exists.
            const bool traditional = language == "zh-TW" || language == "zh-HK" ||
                                     language == "zh-MO" || startsWith(language, "zh-Hant");
            const std::string script = traditional ? "zh-Hant" : "zh-Hans";
            if (has(script)) {
                return script;
            }
        }
    }
    return "en";
}

std::optional<std::string> NSBundle::pathForResource(const std::string& name,
                                                     const std::string& type) const {
    if (name.empty()) {
        return std::nullopt;
    }
    const std::string file = type.empty() ? name : name + "." + type;
    auto fm = NSFileManager::defaultManager();
    // Search order is the bundle root, then the chosen localization, then "en.lproj". The first
    // regular file found wins, so a file at the root shadows its localized copies.
    std::vector<std::string> folders = {bundlePath_};
    const std::string localization = preferredLocalization();
    folders.push_back(stringByAppendingPathComponent(bundlePath_, localization + ".lproj"));
    if (localization != "en") {
        folders.push_back(stringByAppendingPathComponent(bundlePath_, "en.lproj"));
    }
    for (const auto& folder : folders) {
        const std::string path = stringByAppendingPathComponent(folder, file);
        bool isDirectory = false;
        if (fm->fileExistsAtPath(path, &isDirectory) && !isDirectory) {
            return path;
        }
    }
    return std::nullopt;
}

// Callers hold mutex_, as objectForInfoDictionaryKey does.
void NSBundle::loadInfoDictionary() const {
    if (infoLoaded_) {
        return;
    }
    // Set before reading, so a missing or unreadable Info.plist is tried only once and then
    // answers nothing.
    infoLoaded_ = true;
    auto bytes = NSFileManager::defaultManager()->contentsAtPath(
        stringByAppendingPathComponent(bundlePath_, "Info.plist"));
    if (bytes) {
        info_ = PropertyList::dictionaryFromBytes(*bytes);
    }
}

std::optional<std::string> NSBundle::objectForInfoDictionaryKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    loadInfoDictionary();
    if (!info_) {
        return std::nullopt;
    }
    if (auto text = info_->textForKey(key)) {
        return text;
    }
    if (auto flag = info_->booleanForKey(key)) {
        // Booleans come back as "1" or "0", so the answer is always text.
        return *flag ? "1" : "0";
    }
    return std::nullopt;
}

std::optional<std::string> NSBundle::bundleIdentifier() const {
    return objectForInfoDictionaryKey("CFBundleIdentifier");
}

// Runs with mutex_ held. A missing strings file caches an empty table, so its lookups fall back to
// the default or the key.
const NSBundle::Table& NSBundle::table(const std::string& localization,
                                       const std::string& name) const {
    auto key = std::make_pair(localization, name);
    auto it = tables_.find(key);
    if (it != tables_.end()) {
        return it->second;
    }
    Table entries;
    const std::string folder = stringByAppendingPathComponent(bundlePath_, localization + ".lproj");
    auto bytes = NSFileManager::defaultManager()->contentsAtPath(
        stringByAppendingPathComponent(folder, name + ".strings"));
    if (bytes) {
        entries = StringsFile::parse(*bytes).entries;
    }
    return tables_.emplace(std::move(key), std::move(entries)).first->second;
}

std::string NSBundle::localizedStringForKey(const std::string& key, const std::string& value,
                                            const std::string& tableName) const {
    // Computed before taking the lock, because localizations() locks mutex_ itself.
    const std::string localization = preferredLocalization();
    std::lock_guard lock(mutex_);
    const Table& entries = table(localization, tableName.empty() ? "Localizable" : tableName);
    auto it = entries.find(key);
    if (it != entries.end()) {
        return it->second;
    }
    // Example: a missing "Title" with an empty default answers "Title".
    return value.empty() ? key : value;
}
