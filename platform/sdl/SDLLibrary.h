#pragma once
// The SDL library is opened the first time one of its functions is called, not when the
// program starts: a headless run that plays no sound never loads it, nor the window-system
// and sound-server libraries it brings. The functions the window and the audio output use
// are defined here and forward to the library; when it cannot be opened they fail the way
// SDL reports failures (an error code, no object), and SDL_GetError says why.
namespace platform {

// Opens the library if it is not open yet; false when it cannot be.
bool sdlLibraryAvailable();

} // namespace platform
