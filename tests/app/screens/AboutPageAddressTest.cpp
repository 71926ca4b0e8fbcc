#include "BuildConfig.h"
#include "app/catalogue/ServiceConfig.h"
#include "tests/app/support/ScopedBaseURL.h"
#include "tests/support/TestDevice.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// By default the build names the service root as the maker's page, so the page follows the
// service the run was started with; an address configured apart stays as configured.
TEST(AboutPageAddressTest, TheServiceRootOfTheRun) {
    testsupport::TestDevice dev;
    if (std::string(BuildConfig::kAboutURL) != BuildConfig::kServiceBaseURL) {
        ScopedBaseURL url(dev, "http://127.0.0.1:9/svc");
        EXPECT_EQ(ServiceConfig::aboutURL(), BuildConfig::kAboutURL);
        return;
    }
    EXPECT_EQ(ServiceConfig::aboutURL(), BuildConfig::kServiceBaseURL);
    {
        ScopedBaseURL url(dev, "http://127.0.0.1:9/svc");
        EXPECT_EQ(ServiceConfig::aboutURL(), "http://127.0.0.1:9/svc/");
    }
    EXPECT_EQ(ServiceConfig::aboutURL(), BuildConfig::kServiceBaseURL);
}

} // namespace
