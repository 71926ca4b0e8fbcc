/*
 * Aborts, naming the caller's file, line and function, unless the main run loop reports the
 * current thread as its own.
 */
#include "platform/foundation/MainThread.h"

#include "platform/foundation/RunLoop.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

void assertMainThread(const char* function, const char* file, int line) {
    if (RunLoop::main().isMainThread()) {
        return;
    }
    std::fprintf(stderr, "%s:%d: %s called off the main thread\n", file, line, function);
    std::abort();
}

} // namespace platform
