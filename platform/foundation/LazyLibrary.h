#pragma once
// A shared library opened the first time something asks for one of its functions, not when
// the program starts: what a run never uses is never loaded, nor the libraries it brings.
// Opening is attempted once; safe to use from any thread.
#include <mutex>
#include <string>

namespace platform {

class LazyLibrary {
public:
    // `soname` is the file dlopen looks for; `what` names the library in the error text.
    LazyLibrary(const char* soname, const char* what);
    LazyLibrary(const LazyLibrary&) = delete;
    LazyLibrary& operator=(const LazyLibrary&) = delete;

    // Opens the library if it is not open yet; false when it cannot be.
    bool available();
    // The library's own definition of `name`, null when it or the library is missing.
    void* symbol(const char* name);
    // Why the library could not be opened; empty while it could.
    const std::string& error();

private:
    void open();

    const char* soname_;
    const char* what_;
    void* handle_ = nullptr;
    std::string error_;
    std::once_flag once_;
};

} // namespace platform
