// Linked into a program as an object of its own (a library member nobody calls would be left
// out), so that this runs before main: the program's UIApplicationMain then runs the app on
// the simulated device.
#include "host/Chimora.h"
#include "platform/uikit/UIApplication.h"

namespace {

const bool installed = [] {
    platform::setApplicationRunner(&runChimora);
    return true;
}();

} // namespace
