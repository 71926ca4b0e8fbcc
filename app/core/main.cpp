// The process entry: the platform's application loop with our delegate, named by its class.
#include "app/core/AppDelegate.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/uikit/UIApplication.h"

#include <optional>

int main(int argc, char** argv) {
    return UIApplicationMain(argc, argv, std::nullopt, NSStringFromClass<AppDelegate>());
}
