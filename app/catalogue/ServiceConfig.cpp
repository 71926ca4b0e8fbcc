/*
 * Builds the catalogue service's base URL, preferring the device host's setting when a host exists
 * and has one, else the build's value, and always ending it in a slash. The about URL falls back
 * to that base.
 */
#include "app/catalogue/ServiceConfig.h"

#include "BuildConfig.h"
#include "platform/foundation/DeviceHost.h"

namespace {

// Request paths are appended as they stand.
std::string withTrailingSlash(std::string url) {
    // An empty string becomes "/", and "api" becomes "api/".
    if (url.empty() || url.back() != '/') {
        url += '/';
    }
    return url;
}

} // namespace

std::string ServiceConfig::baseURL() {
    if (platform::hasDeviceHost()) {
        if (const auto& fromDevice = platform::deviceHost().settings().serviceBaseURL) {
            return withTrailingSlash(*fromDevice);
        }
    }
    return withTrailingSlash(BuildConfig::kServiceBaseURL);
}

std::string ServiceConfig::aboutURL() {
    const std::string configured = BuildConfig::kAboutURL;
    // Both sides get a slash first, so a configured about URL of "x" and a base of "x/" still
    // count as the build's own root.
    if (configured.empty() ||
        withTrailingSlash(configured) == withTrailingSlash(BuildConfig::kServiceBaseURL)) {
        return baseURL();
    }
    return configured;
}
