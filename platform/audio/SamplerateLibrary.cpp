// The resampler's library is opened the first time a sound needs another rate, not when the
// program starts: a launch that plays nothing neither loads nor resolves it. The functions the
// resampler uses are defined here and forward to the library; when it cannot be opened a
// conversion fails, and src_strerror says why.
#include "platform/foundation/LazyLibrary.h"

#include <samplerate.h>

namespace {

platform::LazyLibrary& library() {
    // Never destroyed: a conversion may still run on a worker while the program exits.
    static auto* lib = new platform::LazyLibrary("libsamplerate.so.0", "the resampling library");
    return *lib;
}

template <class F> F resolve(const char* name) {
    return reinterpret_cast<F>(library().symbol(name));
}

// What src_simple answers without the library: any code but 0 is a failure.
constexpr int kNoLibrary = -1;

} // namespace

extern "C" {

int src_simple(SRC_DATA* data, int converter, int channels) {
    static const auto real = resolve<decltype(&src_simple)>("src_simple");
    return real ? real(data, converter, channels) : kNoLibrary;
}

const char* src_strerror(int error) {
    static const auto real = resolve<decltype(&src_strerror)>("src_strerror");
    if (error == kNoLibrary || !real) {
        return library().error().c_str();
    }
    return real(error);
}

// Without the library every ratio is let through, so that the conversion itself fails and
// says the library is missing rather than blaming the rate.
int src_is_valid_ratio(double ratio) {
    static const auto real = resolve<decltype(&src_is_valid_ratio)>("src_is_valid_ratio");
    return real ? real(ratio) : 1;
}

} // extern "C"
