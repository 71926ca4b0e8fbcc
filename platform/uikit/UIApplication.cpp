/*
 * Runs the shared application's lifecycle and the process entry point. sharedApplication builds
 * one instance under call_once. launch stores the delegate, tells it launching finished, then
 * calls becomeActive, which tells the delegate, posts the notification and lays out the key
 * window. UIApplicationMain checks the class names and adopts the calling thread as main. It then
 * builds a launch closure and hands it to the runner installed through setApplicationRunner, or,
 * when none is installed, to a default that needs a device host and runs the main run loop.
 */
#include "platform/uikit/UIApplication.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/DeviceHost.h"
#include "platform/foundation/LoadRegistry.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/uikit/UIWindow.h"

#include <cstdio>
#include <mutex>

std::shared_ptr<UIApplication> UIApplication::sharedApplication() {
    static std::shared_ptr<UIApplication> app;
    static std::once_flag once;
    // call_once makes the first construction race-free; every later call returns the same pointer.
    std::call_once(once, [] { app = std::make_shared<UIApplication>(); });
    return app;
}

void UIApplication::setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
    return UIWindow::keyWindow();
}

bool UIApplication::openURL(const std::optional<NSURL>& url) {
    // Fails without touching the host when the URL is absent, its absolute string is empty, or no
    // device host is installed.
    if (!url || url->absoluteString().empty() || !platform::hasDeviceHost()) {
        return false;
    }
    platform::deviceHost().openURL(url->absoluteString());
    return true;
}

bool UIApplication::canOpenURL(const std::optional<NSURL>& url) const {
    // Only the scheme is checked; no host is asked.
    return url && !url->scheme().empty();
}

void UIApplication::launch(std::shared_ptr<UIApplicationDelegate> delegate) {
    setDelegate(std::move(delegate));
    // shared_from_this needs the application to be owned by a shared_ptr, as the one from
    // sharedApplication is.
    auto self = shared_from_this();
    if (delegate_) {
        delegate_->didFinishLaunchingWithOptions(self, Json::null());
    }
    becomeActive();
}

void UIApplication::becomeActive() {
    // Repeated calls do nothing, so the delegate and observers hear each transition once.
    if (state_ == UIApplicationStateActive) {
        return;
    }
    // The state is set before the delegate call, so the delegate already reads active.
    state_ = UIApplicationStateActive;
    auto self = shared_from_this();
    if (delegate_) {
        delegate_->applicationDidBecomeActive(self);
    }
    NSNotificationCenter::defaultCenter().postNotificationName(
        UIApplicationDidBecomeActiveNotification, self);
    // Layout runs after the notification, so changes made by observers are laid out in the same
    // pass.
    if (auto window = keyWindow()) {
        window->layoutIfNeeded();
    }
}

void UIApplication::resignActive() {
    // Only an active application resigns; inactive or background calls return without notifying
    // anyone.
    if (state_ != UIApplicationStateActive) {
        return;
    }
    state_ = UIApplicationStateInactive;
    auto self = shared_from_this();
    if (delegate_) {
        delegate_->applicationWillResignActive(self);
    }
    NSNotificationCenter::defaultCenter().postNotificationName(
        UIApplicationWillResignActiveNotification, self);
}

void UIApplication::resetForTesting() {
    delegate_.reset();
    state_ = UIApplicationStateInactive;
}

namespace {

// The runner is written by setApplicationRunner and read by UIApplicationMain, always under this
// mutex.
struct RunnerSlot {
    std::mutex mutex;
    platform::ApplicationRunner runner;
};

// Built on first use: the host installs its runner from a static initialiser.
RunnerSlot& runnerSlot() {
    // A function-local pointer is built on first call, so a host's static initialiser can use it
    // whatever the initialisation order; it is never deleted.
    static auto* slot = new RunnerSlot;
    return *slot;
}

// Default runner: answers 1 with a message when there is no device host, otherwise launches and
// blocks in the main run loop; argc and argv are unused.
int runOnInstalledHost(int, char**, const std::function<void()>& launch) {
    if (!platform::hasDeviceHost()) {
        std::fprintf(stderr, "UIApplicationMain: no device to run on\n");
        return 1;
    }
    launch();
    RunLoop::main().run();
    return 0;
}

} // namespace

void platform::setApplicationRunner(ApplicationRunner runner) {
    std::lock_guard lock(runnerSlot().mutex);
    runnerSlot().runner = std::move(runner);
}

int UIApplicationMain(int argc, char** argv, const std::optional<std::string>& principalClassName,
                      const std::optional<std::string>& delegateClassName) {
    // Differs from the device: the application class itself cannot be replaced.
    if (principalClassName && *principalClassName != "UIApplication") {
        std::fprintf(stderr, "UIApplicationMain: no application class named \"%s\"\n",
                     principalClassName->c_str());
        return 1;
    }
    // Both names are checked before anything runs, so an unknown class fails with 1 and nothing
    // launched.
    if (delegateClassName && !ClassRegistry::canMake<UIApplicationDelegate>(*delegateClassName)) {
        std::fprintf(stderr, "UIApplicationMain: no application delegate class named \"%s\"\n",
                     delegateClassName->c_str());
        return 1;
    }
    // The thread that enters here is the main thread, for the runner's set-up too.
    RunLoop::main().adoptCurrentThreadAsMain();
    // The delegate is made only when the runner calls launch, after the registered loads have run.
    auto launch = [delegateClassName] {
        runRegisteredLoads();
        auto delegate = delegateClassName
                            ? ClassRegistry::make<UIApplicationDelegate>(*delegateClassName)
                            : nullptr;
        UIApplication::sharedApplication()->launch(std::move(delegate));
    };
    // The runner is copied under the lock and called outside it, so a runner that calls
    // setApplicationRunner does not block on the held mutex.
    platform::ApplicationRunner runner;
    {
        std::lock_guard lock(runnerSlot().mutex);
        runner = runnerSlot().runner;
    }
    // The runner's return value becomes the exit status.
    return runner ? runner(argc, argv, launch) : runOnInstalledHost(argc, argv, launch);
}
