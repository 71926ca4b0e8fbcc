/*
 * Opens a shared library once, under a once-flag, on first use. Later calls answer from the stored
 * handle and error.
 */
#include "platform/foundation/LazyLibrary.h"

#include <dlfcn.h>

namespace platform {

LazyLibrary::LazyLibrary(const char* soname, const char* what) : soname_(soname), what_(what) {}

void LazyLibrary::open() {
    std::call_once(once_, [this] {
        // RTLD_NOW resolves every symbol here rather than at first call; RTLD_LOCAL keeps its
        // symbols private.
        handle_ = ::dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
        if (!handle_) {
            const char* why = ::dlerror();
            error_ = std::string(what_) + " cannot be opened: " + (why ? why : "");
        }
    });
}

bool LazyLibrary::available() {
    open();
    return handle_ != nullptr;
}

void* LazyLibrary::symbol(const char* name) {
    return available() ? ::dlsym(handle_, name) : nullptr;
}

const std::string& LazyLibrary::error() {
    open();
    return error_;
}

} // namespace platform
