#include "app/catalogue/ServiceConfig.h"

#include "BuildConfig.h"

#include <cstdlib>

namespace {

// Request paths are appended as they stand.
std::string withTrailingSlash(std::string url) {
    if (url.empty() || url.back() != '/') {
        url += '/';
    }
    return url;
}

} // namespace

std::string ServiceConfig::baseURL() {
    const char* fromDevice = std::getenv("CHIMORA_BASE_URL");
    return withTrailingSlash(fromDevice && *fromDevice ? fromDevice : BuildConfig::kServiceBaseURL);
}

std::string ServiceConfig::aboutURL() {
    const std::string configured = BuildConfig::kAboutURL;
    if (configured.empty() ||
        withTrailingSlash(configured) == withTrailingSlash(BuildConfig::kServiceBaseURL)) {
        return baseURL();
    }
    return configured;
}
