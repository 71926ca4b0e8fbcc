/*
 * Defines the SDL functions the window and audio code call, each as a forwarder that looks its
 * real function up by name in the lazily opened SDL library the first time it runs and then calls
 * through it. The looked-up pointer is kept in a static local of each forwarder, so each name is
 * resolved once. When the library or the name is missing, the forwarder returns the fallback it
 * was given instead of calling. SDL_GetError and SDL_getenv are written out by hand because their
 * fallbacks are the library's load error and the C library's environment.
 */
#include "platform/sdl/SDLLibrary.h"
#include "platform/foundation/LazyLibrary.h"

#include <SDL.h>
#include <cstdlib>

namespace {

// Every forwarder and sdlLibraryAvailable go through this one object, so they all see the same
// open library or the same failure.
platform::LazyLibrary& library() {
    // Never destroyed: forwarders may run while the program exits.
    static auto* lib = new platform::LazyLibrary("libSDL2-2.0.so.0", "the SDL library");
    return *lib;
}

// The found symbol is cast to the forwarder's own function-pointer type; callers treat a null
// result as the function being unavailable.
template <class F> F resolve(const char* name) {
    return reinterpret_cast<F>(library().symbol(name));
}

} // namespace

namespace platform {

bool sdlLibraryAvailable() {
    return library().available();
}

} // namespace platform

// Each forwarder finds its function once; `fallback` is what it answers without one.
#define CHIMORA_SDL_CALL(name, fallback, ...)                                                      \
    static const auto real = resolve<decltype(&name)>(#name);                                      \
    if (!real) {                                                                                   \
        return fallback;                                                                           \
    }                                                                                              \
    return real(__VA_ARGS__)

// For functions returning void: with nothing found the call does nothing, so there is no fallback
// argument. As with CHIMORA_SDL_CALL, the static it declares belongs to the forwarder it expands
// in.
#define CHIMORA_SDL_VOID_CALL(name, ...)                                                           \
    static const auto real = resolve<decltype(&name)>(#name);                                      \
    if (real) {                                                                                    \
        real(__VA_ARGS__);                                                                         \
    }

extern "C" {

// Without the library there is no SDL error string, so the reason the library could not be opened
// is reported instead.
const char* SDL_GetError(void) {
    static const auto real = resolve<decltype(&SDL_GetError)>("SDL_GetError");
    return real ? real() : library().error().c_str();
}

// Falls back to the process environment, so settings read through SDL_getenv still work when SDL
// is absent.
char* SDL_getenv(const char* name) {
    static const auto real = resolve<decltype(&SDL_getenv)>("SDL_getenv");
    return real ? real(name) : std::getenv(name);
}

SDL_bool SDL_SetHint(const char* name, const char* value) {
    CHIMORA_SDL_CALL(SDL_SetHint, SDL_FALSE, name, value);
}

int SDL_InitSubSystem(Uint32 flags) {
    // -1 is SDL's failure code here; a caller that then asks SDL_GetError gets the reason the
    // library failed to load.
    CHIMORA_SDL_CALL(SDL_InitSubSystem, -1, flags);
}

void SDL_QuitSubSystem(Uint32 flags) {
    CHIMORA_SDL_VOID_CALL(SDL_QuitSubSystem, flags);
}

int SDL_GetDisplayUsableBounds(int displayIndex, SDL_Rect* rect) {
    CHIMORA_SDL_CALL(SDL_GetDisplayUsableBounds, -1, displayIndex, rect);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
    CHIMORA_SDL_CALL(SDL_CreateWindow, nullptr, title, x, y, w, h, flags);
}

SDL_Window* SDL_GetWindowFromID(Uint32 id) {
    CHIMORA_SDL_CALL(SDL_GetWindowFromID, nullptr, id);
}

void SDL_DestroyWindow(SDL_Window* window) {
    CHIMORA_SDL_VOID_CALL(SDL_DestroyWindow, window);
}

SDL_Renderer* SDL_CreateRenderer(SDL_Window* window, int index, Uint32 flags) {
    CHIMORA_SDL_CALL(SDL_CreateRenderer, nullptr, window, index, flags);
}

void SDL_DestroyRenderer(SDL_Renderer* renderer) {
    CHIMORA_SDL_VOID_CALL(SDL_DestroyRenderer, renderer);
}

int SDL_GetRendererOutputSize(SDL_Renderer* renderer, int* w, int* h) {
    // On the fallback path `w` and `h` are left unwritten, so callers must check the -1 before
    // reading them.
    CHIMORA_SDL_CALL(SDL_GetRendererOutputSize, -1, renderer, w, h);
}

int SDL_RenderSetLogicalSize(SDL_Renderer* renderer, int w, int h) {
    CHIMORA_SDL_CALL(SDL_RenderSetLogicalSize, -1, renderer, w, h);
}

void SDL_RenderWindowToLogical(SDL_Renderer* renderer, int windowX, int windowY, float* logicalX,
                               float* logicalY) {
    CHIMORA_SDL_VOID_CALL(SDL_RenderWindowToLogical, renderer, windowX, windowY, logicalX,
                          logicalY);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
    CHIMORA_SDL_CALL(SDL_RenderClear, -1, renderer);
}

int SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                   const SDL_Rect* destination) {
    CHIMORA_SDL_CALL(SDL_RenderCopy, -1, renderer, texture, source, destination);
}

void SDL_RenderPresent(SDL_Renderer* renderer) {
    CHIMORA_SDL_VOID_CALL(SDL_RenderPresent, renderer);
}

int SDL_RenderReadPixels(SDL_Renderer* renderer, const SDL_Rect* rect, Uint32 format, void* pixels,
                         int pitch) {
    CHIMORA_SDL_CALL(SDL_RenderReadPixels, -1, renderer, rect, format, pixels, pitch);
}

SDL_Texture* SDL_CreateTexture(SDL_Renderer* renderer, Uint32 format, int access, int w, int h) {
    CHIMORA_SDL_CALL(SDL_CreateTexture, nullptr, renderer, format, access, w, h);
}

int SDL_UpdateTexture(SDL_Texture* texture, const SDL_Rect* rect, const void* pixels, int pitch) {
    CHIMORA_SDL_CALL(SDL_UpdateTexture, -1, texture, rect, pixels, pitch);
}

void SDL_DestroyTexture(SDL_Texture* texture) {
    CHIMORA_SDL_VOID_CALL(SDL_DestroyTexture, texture);
}

int SDL_PollEvent(SDL_Event* event) {
    // 0 means no event is pending, so an event loop without the library just sees an empty queue.
    CHIMORA_SDL_CALL(SDL_PollEvent, 0, event);
}

int SDL_WaitEventTimeout(SDL_Event* event, int timeout) {
    CHIMORA_SDL_CALL(SDL_WaitEventTimeout, 0, event, timeout);
}

int SDL_PushEvent(SDL_Event* event) {
    CHIMORA_SDL_CALL(SDL_PushEvent, -1, event);
}

Uint32 SDL_GetMouseState(int* x, int* y) {
    // 0 is no buttons held; `x` and `y` are not written when the function is missing.
    CHIMORA_SDL_CALL(SDL_GetMouseState, 0, x, y);
}

SDL_AudioDeviceID SDL_OpenAudioDevice(const char* device, int isCapture,
                                      const SDL_AudioSpec* desired, SDL_AudioSpec* obtained,
                                      int allowedChanges) {
    // 0 is SDL's failure value for a device id, and `obtained` is left untouched.
    CHIMORA_SDL_CALL(SDL_OpenAudioDevice, 0, device, isCapture, desired, obtained, allowedChanges);
}

void SDL_PauseAudioDevice(SDL_AudioDeviceID device, int pauseOn) {
    CHIMORA_SDL_VOID_CALL(SDL_PauseAudioDevice, device, pauseOn);
}

void SDL_CloseAudioDevice(SDL_AudioDeviceID device) {
    CHIMORA_SDL_VOID_CALL(SDL_CloseAudioDevice, device);
}

} // extern "C"
