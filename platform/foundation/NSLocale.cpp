/*
 * Reads the locale and preferred languages from the device host's settings; the locale falls back
 * to en_US without a host.
 */
#include "platform/foundation/NSLocale.h"

#include "platform/foundation/DeviceHost.h"

NSLocale NSLocale::currentLocale() {
    if (!platform::hasDeviceHost()) {
        return NSLocale("en_US");
    }
    return NSLocale(platform::deviceHost().settings().localeIdentifier);
}

std::vector<std::string> NSLocale::preferredLanguages() {
    return platform::deviceHost().settings().preferredLanguages;
}
