/*
 * Entry point of the chimora program. It handles `device init` on its own. Otherwise it parses the
 * run options, prepares the device root and finds the app bundle from the running program's place.
 * It then installs a DeviceRoot as the platform's device host, opens a window unless headless, and
 * calls launch. After launch it drives the app with a script, the window's own loop or the bare
 * main run loop, and leaves only through endProcess.
 */
#include "host/Chimora.h"

#include "host/AppBundleLocation.h"
#include "host/Automation.h"
#include "host/ScreenRenderer.h"
#include "host/Window.h"
#include "host/device/DeviceInit.h"
#include "host/device/DeviceOptions.h"
#include "host/device/DeviceRoot.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIApplication.h"
#include "tools/cli/CommandLine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Asked for a window, given no script, and there is no display to show it on.
constexpr int kExitNoDisplay = 3;

// Answers 2 with the usage text for bad options, 0 for help and 1 when initialising fails. On
// success it prints the root and each messenger bundle the init reports.
int deviceInit(const std::vector<std::string>& args) {
    auto parsed = host::parseDeviceOptions(args, host::OptionSet::DeviceInit);
    if (!parsed.options) {
        std::cerr << "chimora: " << parsed.error << "\n\n" << host::usageText();
        return 2;
    }
    if (parsed.options->help) {
        std::cout << host::usageText();
        return 0;
    }
    const auto& o = *parsed.options;
    auto result = host::initDevice(o.deviceRoot, {o.messenger, o.legacyMessenger});
    if (!result.ok) {
        std::cerr << "chimora: device init: " << result.error << "\n";
        return 1;
    }
    std::cout << "device root " << o.deviceRoot.string() << "\n";
    for (const auto& bundle : result.messengerBundles) {
        std::cout << "messenger " << bundle << "\n";
    }
    return 0;
}

// Nothing is torn down, as on the device: once the app has run, the process simply ends,
// whatever its transfers and operations are still doing.
[[noreturn]] void endProcess(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    // _Exit skips destructors and atexit handlers, so the streams are flushed first or buffered
    // output would be lost.
    std::_Exit(status);
}

// "-" reads the script from standard input. A file that cannot be opened answers 2, the same
// status as a line that cannot be read.
int runScript(const std::string& source, host::Automation& automation) {
    if (source == "-") {
        return automation.run(std::cin, std::cout, std::cerr);
    }
    std::ifstream file(source);
    if (!file) {
        std::cerr << "chimora: cannot read the script " << source << "\n";
        return 2;
    }
    return automation.run(file, std::cout, std::cerr);
}

} // namespace

int runChimora(int argc, char** argv, const std::function<void()>& launch) {
    // Drops argv[0] when there is one.
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (!args.empty() && args[0] == "device") {
        if (args.size() < 2 || args[1] != "init") {
            std::cerr << "chimora: unknown device command\n\n" << host::usageText();
            return 2;
        }
        // Only the words after "device init" go to that option set.
        return deviceInit(std::vector<std::string>(args.begin() + 2, args.end()));
    }

    auto parsed = host::parseDeviceOptions(args, host::OptionSet::Run);
    if (!parsed.options) {
        std::cerr << "chimora: " << parsed.error << "\n\n" << host::usageText();
        return 2;
    }
    const host::DeviceOptions& o = *parsed.options;
    if (o.help) {
        std::cout << host::usageText();
        return 0;
    }
    if (o.version) {
        std::cout << cli::versionLine("chimora");
        return 0;
    }

    // A root that was never initialised still gets the home folders a phone always has.
    auto init = host::initDevice(o.deviceRoot, {});
    if (!init.ok) {
        std::cerr << "chimora: " << init.error << "\n";
        return 1;
    }
    const auto program = host::runningProgram();
    const auto bundle = host::findAppBundle(program);
    if (!bundle) {
        std::cerr << "chimora: cannot find the app's resources (Chimora.app with its Info.plist); "
                     "looked in:\n";
        for (const auto& candidate : host::appBundleCandidates(program)) {
            std::cerr << "  " << candidate.string() << "\n";
        }
        return 1;
    }
    // Shared because the platform holds it as the device host; Automation only borrows a
    // reference.
    auto device = std::make_shared<host::DeviceRoot>(o.deviceRoot, *bundle, o.settings, o.now);
    platform::setDeviceHost(device);

    host::ScreenRenderer screen(o.settings);
    std::unique_ptr<host::Window> window;
    if (!o.headless) {
        std::string error, notice;
        window = host::Window::open(screen, {o.zoom}, error, notice);
        if (!notice.empty()) {
            std::cerr << "chimora: " << notice << "\n";
        }
        if (!window) {
            std::cerr << "chimora: no window: " << error << "\n";
            if (!o.script) {
                // Headless without a script would run unseen until killed.
                std::cerr << "chimora: nothing to show without a window; run with --headless "
                             "--script FILE to drive the app without one\n";
                // Exits with kExitNoDisplay (3) instead of returning.
                endProcess(kExitNoDisplay);
            }
            std::cerr << "chimora: running the script headless\n";
        }
    }

    launch();
    auto app = UIApplication::sharedApplication();

    if (o.script) {
        host::Automation::Hooks hooks;
        hooks.setActive = [app](bool active) {
            if (active) {
                app->becomeActive();
            } else {
                app->resignActive();
            }
        };
        if (window) {
            // These capture the unique_ptr by reference. endProcess never returns, so window
            // outlives the automation that calls them.
            hooks.afterStep = [&window] {
                window->handleEvents();
                window->present();
            };
            hooks.windowShot = [&window](const std::string& path) {
                return window->writeShot(path);
            };
        }
        host::Automation automation(screen, *device, hooks);
        endProcess(runScript(*o.script, automation));
    }
    if (window) {
        window->present();
        endProcess(window->run());
    }
    // Reached headless without a script, and runs until the main loop's run returns.
    RunLoop::main().run();
    endProcess(0);
}
