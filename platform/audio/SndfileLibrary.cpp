// The sound file library is opened the first time a sound is decoded, not when the program
// starts: with it come the FLAC, Vorbis, Opus and MP3 libraries, which a launch that plays
// nothing would otherwise load and resolve. The functions the decoder uses are defined here
// and forward to the library; when it cannot be opened they fail as it reports failures (no
// file, an error code), and sf_strerror says why.
#include "platform/foundation/LazyLibrary.h"

#include <sndfile.h>

namespace {

platform::LazyLibrary& library() {
    // Never destroyed: a decode may still run on a worker while the program exits.
    static auto* lib = new platform::LazyLibrary("libsndfile.so.1", "the sound file library");
    return *lib;
}

template <class F> F resolve(const char* name) {
    return reinterpret_cast<F>(library().symbol(name));
}

} // namespace

// Each forwarder finds its function once; `fallback` is what it answers without one.
#define CHIMORA_SNDFILE_CALL(name, fallback, ...)                                                  \
    static const auto real = resolve<decltype(&name)>(#name);                                      \
    if (!real) {                                                                                   \
        return fallback;                                                                           \
    }                                                                                              \
    return real(__VA_ARGS__)

extern "C" {

SNDFILE* sf_open(const char* path, int mode, SF_INFO* info) {
    CHIMORA_SNDFILE_CALL(sf_open, nullptr, path, mode, info);
}

SNDFILE* sf_open_virtual(SF_VIRTUAL_IO* io, int mode, SF_INFO* info, void* user) {
    CHIMORA_SNDFILE_CALL(sf_open_virtual, nullptr, io, mode, info, user);
}

sf_count_t sf_readf_float(SNDFILE* file, float* frames, sf_count_t count) {
    CHIMORA_SNDFILE_CALL(sf_readf_float, 0, file, frames, count);
}

int sf_error(SNDFILE* file) {
    CHIMORA_SNDFILE_CALL(sf_error, SF_ERR_UNRECOGNISED_FORMAT, file);
}

const char* sf_strerror(SNDFILE* file) {
    static const auto real = resolve<decltype(&sf_strerror)>("sf_strerror");
    return real ? real(file) : library().error().c_str();
}

int sf_close(SNDFILE* file) {
    CHIMORA_SNDFILE_CALL(sf_close, 0, file);
}

} // extern "C"
