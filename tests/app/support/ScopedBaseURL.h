#pragma once
// Points the app at a test server for one scope, as `chimora --base-url` does: a setting of
// the device the test runs on.
#include "tests/support/TestDevice.h"

#include <optional>
#include <string>

class ScopedBaseURL {
public:
    ScopedBaseURL(testsupport::TestDevice& device, const std::string& url)
        : device_(device), saved_(device.device().settings().serviceBaseURL) {
        setURL(url);
    }
    ~ScopedBaseURL() { setURL(saved_); }
    ScopedBaseURL(const ScopedBaseURL&) = delete;
    ScopedBaseURL& operator=(const ScopedBaseURL&) = delete;

private:
    void setURL(std::optional<std::string> url) {
        auto settings = device_.device().settings();
        settings.serviceBaseURL = std::move(url);
        device_.device().setSettings(std::move(settings));
    }

    testsupport::TestDevice& device_;
    std::optional<std::string> saved_;
};
