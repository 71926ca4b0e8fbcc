#pragma once
// The user's region format and languages, as the device settings give them.
#include <string>
#include <vector>

class NSLocale {
public:
    explicit NSLocale(std::string identifier) : identifier_(std::move(identifier)) {}
    static NSLocale localeWithLocaleIdentifier(std::string identifier) {
        return NSLocale(std::move(identifier));
    }
    // The region format of the device ("en_US" when no device is set up).
    static NSLocale currentLocale();

    const std::string& localeIdentifier() const { return identifier_; }
    bool operator==(const NSLocale&) const = default;

    // The user's languages, most preferred first ("zh-Hans", "en", ...).
    static std::vector<std::string> preferredLanguages();

private:
    std::string identifier_;
};
