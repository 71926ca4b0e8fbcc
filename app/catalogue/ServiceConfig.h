#pragma once
// Where the catalogue service and the maker's pages answer.
#include <string>

namespace ServiceConfig {

// The service base URL, ending in "/": the one this build was configured with, unless the
// device was started with another (a development device's setting).
std::string baseURL();

// The maker's about page: the address this build was configured with; when that is the
// build's own service root (the default), the root of the service the run uses instead, so
// a device started with another service shows that service's page.
std::string aboutURL();

} // namespace ServiceConfig
